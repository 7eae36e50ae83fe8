// A script library is untrusted input: file names read from it must not
// reach outside the program folder, nor replace the program's own files, and
// what Export reports must be what it did.
#include "WizardFixture.h"

#include "editor/SynEdit.h"
#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/tests/ScopedEnvironment.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "rx/ToolEdit.h"
#include "unicode/TntStdCtrls.h"

#include <filesystem>
#include <set>

#include <sys/stat.h>

namespace {

// A failed stat leaves info zeroed, so a missing file gives mode 0.
mode_t modeOf(const std::string& Path) {
    struct stat info {};
    ::stat(Path.c_str(), &info);
    return info.st_mode & 0777;
}

// umask can only be read by setting it, so it is set to 0 and put back at once. A new file's mode
// is 0666 without the mask bits, so a mask of 022 gives 0644.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class UntrustedLibraryTest : public WizardFixture {
protected:
    // The export folder ends in a slash so that file names can be appended directly.
    std::string folder = scratch / "export/";
    // Beside the program folder, where "..\" from it leads.
    std::string outsideName = "quorvane-outside-" + std::to_string(::getpid()) + ".txt";
    std::string outside = ProgramFolder() + "/../" + outsideName;

    // outside and secret.txt are what an escaping file name would reach: one beside the program
    // folder and one given by an absolute path.
    void SetUp() override {
        WizardFixture::SetUp();
        ForceDirectories(folder);
        WriteFile(outside, "outside secret");
        WriteFile(scratch / "secret.txt", "absolute secret");
    }
    // outside lies beyond the scratch folder, so it must be removed here by hand.
    void TearDown() override {
        std::remove(outside.c_str());
        WizardFixture::TearDown();
    }

    // The library opened through the open dialog, its scripts in one category.
    void openLibrary(const std::vector<LibraryScript>& Scripts) {
        WizardFixture::openLibrary(Scripts);
        // Each case is chosen by its index, so every script must reach the title box.
        ASSERT_EQ(form->TitleBox->Items()->Count(), static_cast<Integer>(Scripts.size()));
    }
    // The next file dialog is answered with Page, then Export runs as a click on the button would.
    void exportTo(const std::string& Page) {
        backend.AnswerFileDialog({AnsiToWide(Page)});
        form->MenuExport1Click(form->ExportButton);
    }
    std::set<std::string> namesIn(const std::string& Folder) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Text of the file-name box in the given wizard row, found by control name and row.
    AnsiString fileRowText(Integer Row) const { return control<TFilenameEdit>("WFilenameEdit", Row)->Text(); }
};

// Rows 2 to 6 put their default into the page as written. Row 1 shows the
// name after the default's last backslash and copies that name from the
// program folder, whatever folder the default names.
TEST_F(UntrustedLibraryTest, AFileDefaultReachesThePageAsWrittenAndRowOneCopiesOnlyFromTheProgramFolder) {
    // The name carries the process id so that it cannot meet a real file of the program folder.
    const std::string inside = "quorvane-inside-" + std::to_string(::getpid()) + ".gif";
    WriteFile(ProgramFolder() + "/" + inside, "inside picture");
    // Each case gives the default, the text row 1 shows, and whether the inside file was copied.
    // Defaults that climb out, are absolute, or start with a plain slash copy nothing. "NUL" and
    // "Att.lst" leave row 1 empty.
    const struct {
        std::string defaultName;
        std::string rowOne;
        bool copied;
    } cases[] = {
        {"/img/tile.gif", "/img/tile.gif", false},
        {"\\Scripts\\Images\\" + inside, inside, true},
        {"..\\pics\\" + inside, inside, true},
        {"..\\" + outsideName, outsideName, false},
        {"Scripts\\..\\..\\" + outsideName, outsideName, false},
        {scratch / "secret.txt", scratch / "secret.txt", false},
        {"NUL", "", false},
        {"Att.lst", "", false},
    };
    std::vector<LibraryScript> scripts;
    // One script per case, titled by its default, with two file rows sharing that default and a
    // head holding one image per row.
    for (const auto& c : cases)
        scripts.push_back({c.defaultName,
                           "#File1#" + c.defaultName + "$*.*%One\r\n#File2#" + c.defaultName + "$*.*%Two",
                           "<img src=\"#File1#\"><img src=\"#File2#\">", ""});
    openLibrary(scripts);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        SCOPED_TRACE(c.defaultName);
        chooseTitle(static_cast<Integer>(index));
        EXPECT_EQ(fileRowText(1), c.rowOne);
        EXPECT_EQ(fileRowText(2), c.defaultName);
        EXPECT_NE(page().find("<img src=\"" + c.rowOne + "\"><img src=\"" + c.defaultName + "\">"),
                  std::string::npos);
        // A missing file reads as empty here. Choosing the next title removes the previous copies:
        // case four expects "" right after case three copied the file.
        EXPECT_EQ(ReadFile(tempDir + inside), c.copied ? "inside picture" : "");
        EXPECT_FALSE(Exists(tempDir + outsideName));
        EXPECT_FALSE(Exists(tempDir + "secret.txt"));
        EXPECT_FALSE(Exists(tempDir + "tile.gif"));
    }
    std::remove((ProgramFolder() + "/" + inside).c_str());
}

// Entries naming the list file, a page under Lang, or a device are dropped before the memo and the
// list, leaving three names. The missing one stays listed.
TEST_F(UntrustedLibraryTest, TheExportNoticeNamesOnlyTheFilesCopiedAndWhyOthersWereNot) {
    openLibrary(
        {{"pictures", "", "",
          "\\Scripts\\Images\\tile.gif\r\n\\Scripts\\Images\\sun.gif\r\n\\Scripts\\Images\\missing.gif\r\n"
          "\\Att.lst\r\n\\Lang\\marrowind.htm\r\n\\Scripts\\NUL"}});
    chooseTitle(0);
    EXPECT_EQ(form->FilesMemo->Lines()->Text(), "tile.gif\r\nsun.gif\r\nmissing.gif\r\n");
    EXPECT_EQ(attachedList(), "tile.gif\r\nsun.gif\r\nmissing.gif\r\n");

    // The user's own read-only file is not replaced.
    WriteFile(folder + "sun.gif", "mine");
    ASSERT_TRUE(FileSetAttr(folder + "sun.gif", faReadOnly));
    exportTo(folder + "page.htm");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Export");
    // The notice names the copied files and the folder, then each refusal with its reason, in
    // entry order, each ending in CRLF.
    EXPECT_EQ(WideToAnsi(boxes[0].text), "Following files: \n\ntile.gif\r\n\n\nalso exported in: \n\n" +
                                             folder +
                                             "\n\nThese files could not be exported:\n"
                                             "sun.gif: Access is denied.\r\n"
                                             "missing.gif: The system cannot find the file specified.\r\n");
    EXPECT_EQ(ReadFile(folder + "sun.gif"), "mine");
    // Nothing but the page and the one successful copy was written, and the user's sun.gif is
    // unchanged.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"page.htm", "sun.gif", "tile.gif"}));
}

// A picture of the program folder that the installation made read-only.
class ReadOnlyPicture {
public:
    // Mode 0444 makes the source unwritable, so a copy that kept this mode could not be
    // overwritten by a later export.
    ReadOnlyPicture() {
        WriteFile(path, "GIF89a");
        ::chmod(path.c_str(), 0444);
    }
    ~ReadOnlyPicture() { std::remove(path.c_str()); }
    const std::string name = "read-only-" + std::to_string(::getpid()) + ".gif";
    const std::string path = ProgramFolder() + "/Scripts/Images/" + name;
};

// Copies and the page get a new file's mode, not the source's 0444, which is why the second export
// below can replace the copy.
TEST_F(UntrustedLibraryTest, ExportedFilesAreTheUsersOwnAndAReadOnlyPageIsRefused) {
    const ReadOnlyPicture picture;
    ASSERT_EQ(modeOf(picture.path), 0444u);
    openLibrary({{"picture", "", "", "\\Scripts\\Images\\" + picture.name}});
    chooseTitle(0);
    EXPECT_EQ(modeOf(tempDir + picture.name), newFileMode());
    exportTo(folder + "page.htm");
    EXPECT_EQ(modeOf(folder + picture.name), newFileMode());
    EXPECT_EQ(modeOf(folder + "page.htm"), newFileMode());

    // A second export replaces the files it wrote before.
    WriteFile(tempDir + picture.name, "changed");
    exportTo(folder + "page.htm");
    EXPECT_EQ(ReadFile(folder + picture.name), "changed");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text.find(u"could not"), WideString::npos);

    // A page the user made read-only is refused, and says why.
    ASSERT_TRUE(FileSetAttr(folder + "page.htm", faReadOnly));
    WriteFile(folder + "before.htm", ReadFile(folder + "page.htm"));
    backend.AnswerFileDialog({AnsiToWide(folder + "page.htm")});
    // Exporting onto a read-only page throws EFCreateError with the reason. The page keeps its
    // bytes, as the comparison with the copy taken before shows.
    try {
        form->MenuExport1Click(form->ExportButton);
        ADD_FAILURE() << "the read-only page was replaced";
    } catch (const EFCreateError& Failure) {
        EXPECT_NE(Failure.Message.find("Access is denied."), AnsiString::npos) << Failure.Message;
    }
    EXPECT_EQ(ReadFile(folder + "page.htm"), ReadFile(folder + "before.htm"));
    // Even when Export throws, the current folder is back at the program folder.
    EXPECT_EQ(GetCurrentDir(), ProgramFolder());
}

// Every place for the temporary folder refuses: a file where a folder is
// expected, a missing folder.
class NoTemporaryPlace {
public:
    // TMPDIR and XDG_RUNTIME_DIR name a regular file, XDG_CACHE_HOME a path under that file, and
    // the system base a missing folder. The destructor restores the system base, and the
    // ScopedEnvironment members restore their variables.
    explicit NoTemporaryPlace(const ScratchFolder& Scratch)
        : file(Scratch / "file"), missing(Scratch / "missing") {
        WriteFile(file, "not a folder");
        SetSystemTempBase(missing);
    }
    ~NoTemporaryPlace() { SetSystemTempBase(systemBase); }
    const std::string file, missing;

private:
    // Member initialisers run before the constructor body, so this keeps the base from before
    // SetSystemTempBase changes it.
    const std::string systemBase = SystemTempBase();
    // These read file, which is declared earlier and so already built.
    ScopedEnvironment tmpdir{"TMPDIR", file};
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", file};
    ScopedEnvironment cache{"XDG_CACHE_HOME", file + "/cache"};
};

// Without a temporary folder the program works in its own folder, where the
// clean-up after a script whose files name the program's own would delete them.
TEST_F(UntrustedLibraryTest, WithoutATemporaryFolderTheProgramSaysWhyAndLeavesItsFolderAlone) {
    // The library lies in the program folder under a per-process name. A script that attaches it
    // must never lead to its deletion.
    const std::string library = "untrusted-" + std::to_string(::getpid()) + ".zelk";
    WriteFile(ProgramFolder() + "/" + library, "the user's library");
    const NoTemporaryPlace nowhere(scratch);
    form.reset();
    start("[Form]\nTop=0\nLeft=0\nWidth=1000\nHeight=760\n");
    form->Show();
    HeadlessBackend::ProcessMessages();
    // Only the temporary-folder notice appears, listing four places in the order tried: the file,
    // the missing base, the file again, and the cache path under the file.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(WideToAnsi(boxes[0].text),
              "No folder for temporary files could be made in any of these places:\n\n" + nowhere.file +
                  ": The system cannot find the path specified.\n" + nowhere.missing +
                  ": The system cannot find the file specified.\n" + nowhere.file +
                  ": The system cannot find the path specified.\n" + nowhere.file +
                  "/cache: The system cannot find the path specified.\n\n"
                  "The preview, and the copying and export of attached files, are switched off.");

    // The first script attaches the library itself. The memo still shows it, but with copying off,
    // the export writes only the page.
    openLibrary({{"own library", "", "<b>own</b>", "\\" + library}, {"next", "", "", ""}});
    chooseTitle(0);
    EXPECT_EQ(form->FilesMemo->Lines()->Text(), library + "\r\n");
    EXPECT_NE(form->SummaryEdit->Text().find("<b>own</b>"), AnsiString::npos);
    exportTo(folder + "page.htm");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"page.htm"});
    // Choosing another title and closing the window both run the clean-up that would delete the
    // attached names from the working folder.
    chooseTitle(1);
    form.reset();

    // The library survives, no preview page or list was left in the program folder, and no second
    // box appeared.
    EXPECT_EQ(ReadFile(ProgramFolder() + "/" + library), "the user's library");
    std::remove((ProgramFolder() + "/" + library).c_str());
    for (const char* temporaryFile : {PreviewPageFile, AttachedListFile})
        EXPECT_FALSE(Exists(ProgramFolder() + "/" + temporaryFile)) << temporaryFile;
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
