/*
 * Tests the copying of a script's attached files from the program folder into its temporary
 * folder, and their later deletion. CopyAttachedFiles takes backslash entries relative to the
 * program folder, copies each file, returns the bare names and writes them, one per CRLF line, to
 * Att.lst. DeleteAttachedFiles reads that list to remove the copies and then the list itself. The
 * fixture points TMPDIR at a scratch folder, and a canary file outside the program folder shows
 * what must never be touched.
 */
#include "ScratchFolder.h"

#include "app/TempFiles.h"
#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"

#include <unistd.h>

namespace {

class TempFilesTest : public ::testing::Test {
protected:
    ScratchFolder root;
    std::string appDir = root / "program";
    // tempDir is set in SetUp rather than here, because TemporaryFolder must run after TMPDIR
    // points at the scratch folder. Tests append names straight to it, so it ends in a separator.
    std::string tempDir;
    std::string canary = root / "canary.txt";

    void SetUp() override {
        std::filesystem::create_directories(root / "program");
        std::filesystem::create_directories(root / "temp");
        setenv("TMPDIR", (root / "temp").c_str(), 1);
        tempDir = TemporaryFolder();
        // The length 9 is passed because the bytes include a zero, which would end a plain C
        // string early.
        WriteFile(appDir + "/Scripts/Images/a.gif", std::string("GIF89a\0\x01\xff", 9));
        WriteFile(appDir + "/Scripts/Images/b.png", "png bytes");
        WriteFile(canary, "keep me");
    }

    // Builds the entry list one line per entry; the returned pointer owns it.
    static std::unique_ptr<TStringList> entries(std::initializer_list<const char*> Lines) {
        auto list = std::make_unique<TStringList>();
        for (const char* line : Lines)
            list->Add(line);
        return list;
    }
};

// The part after an entry's last backslash is both the copy's name in the temporary folder and its
// line in Att.lst.
TEST_F(TempFilesTest, AttachedFilesAreCopiedByteEqualAndListedWithCrLf) {
    auto files = entries({"\\Scripts\\Images\\a.gif", "\\Scripts\\Images\\b.png"});
    const std::vector<AnsiString> names = CopyAttachedFiles(appDir, tempDir, *files).Names;
    EXPECT_EQ(names, (std::vector<AnsiString>{"a.gif", "b.png"}));
    EXPECT_EQ(ReadFile(tempDir + "a.gif"), ReadFile(appDir + "/Scripts/Images/a.gif"));
    EXPECT_EQ(ReadFile(tempDir + "b.png"), "png bytes");
    EXPECT_EQ(ReadFile(tempDir + "Att.lst"), "a.gif\r\nb.png\r\n");
}

TEST_F(TempFilesTest, AMissingFileIsStillListedAndNoEntriesWriteNoList) {
    auto files = entries({"\\Scripts\\gone.gif"});
    EXPECT_EQ(CopyAttachedFiles(appDir, tempDir, *files).Names, std::vector<AnsiString>{"gone.gif"});
    EXPECT_EQ(ReadFile(tempDir + "Att.lst"), "gone.gif\r\n");
    DeleteAttachedFiles(tempDir);

    TStringList none;
    EXPECT_TRUE(CopyAttachedFiles(appDir, tempDir, none).Names.empty());
    EXPECT_FALSE(Exists(tempDir + "Att.lst"));
}

// A copy whose place a folder takes, and a list that lands on a device that
// is always full: each is named with the reason, whether or not the list was
// written; a missing file is not.
TEST_F(TempFilesTest, EveryFileTheFolderRefusedIsToldWithItsReason) {
    std::filesystem::create_directory(tempDir + "b.png");
    auto files = entries({"\\Scripts\\Images\\a.gif", "\\Scripts\\Images\\b.png", "\\Scripts\\gone.gif"});
    const std::string refusedCopy = tempDir + "b.png: Access is denied.";
    const std::string refusedList = tempDir + "Att.lst: There is not enough space on the disk.";
    // The test runs once with Att.lst written normally and once with it as a link to /dev/full,
    // where every write fails for lack of space. The refused list then follows the refused copy in
    // the message, on its own line.
    for (const bool listRefused : {false, true}) {
        SCOPED_TRACE(listRefused ? "the list refused too" : "the list written");
        // This removes the previous pass's list or link, so that symlink can create its link.
        std::filesystem::remove(tempDir + "Att.lst");
        if (listRefused) {
            ASSERT_EQ(::symlink("/dev/full", (tempDir + "Att.lst").c_str()), 0);
        }
        const TAttachedCopies copies = CopyAttachedFiles(appDir, tempDir, *files);
        EXPECT_EQ(copies.Names, (std::vector<AnsiString>{"a.gif", "b.png", "gone.gif"}));
        try {
            // TellNotWritten throws EWriteError when anything was refused; returning normally
            // means nothing was told, and the test fails.
            copies.TellNotWritten();
            FAIL() << "nothing was told";
        } catch (const EWriteError& failure) {
            EXPECT_EQ(failure.Message, "These files could not be written to the temporary folder:\n" +
                                           refusedCopy + (listRefused ? "\n" + refusedList : ""));
        }
        EXPECT_EQ(ReadFile(tempDir + "a.gif"), ReadFile(appDir + "/Scripts/Images/a.gif"));
        if (!listRefused) {
            EXPECT_EQ(ReadFile(tempDir + "Att.lst"), "a.gif\r\nb.png\r\ngone.gif\r\n");
        }
    }
}

// Entries that climb out with "..", absolute paths, drive-letter paths and empty entries are
// dropped entirely: they are not copied, not returned and not listed, so only a.gif remains.
TEST_F(TempFilesTest, EntriesLeadingOutOfTheProgramFolderAreNeitherCopiedNorListed) {
    auto files = entries(
        {"\\..\\canary.txt", "", "\\Scripts\\Images\\a.gif", "/etc/../../canary.txt", "C:\\canary.txt"});
    EXPECT_EQ(CopyAttachedFiles(appDir, tempDir, *files).Names, std::vector<AnsiString>{"a.gif"});
    EXPECT_FALSE(Exists(tempDir + "canary.txt"));
    EXPECT_EQ(ReadFile(tempDir + "Att.lst"), "a.gif\r\n");
}

// The program folder's neighbours "program-sibling" and "program....": an
// entry joined to the folder without a separator would reach them.
TEST_F(TempFilesTest, EntriesAreJoinedToTheProgramFolderWithASeparator) {
    WriteFile(root / "program-sibling/secret.txt", "secret");
    WriteFile(root / "program....", "secret too");
    // "-sibling/secret.txt" is joined as program/-sibling/secret.txt, which does not exist, so
    // nothing is copied. Its bare name is still returned, as for any missing file. An entry
    // without a leading backslash still resolves inside the program folder.
    auto files = entries({"-sibling/secret.txt", "....", "Scripts\\Images\\a.gif"});
    EXPECT_EQ(CopyAttachedFiles(appDir, tempDir, *files).Names,
              (std::vector<AnsiString>{"secret.txt", "....", "a.gif"}));
    EXPECT_FALSE(Exists(tempDir + "secret.txt"));
    EXPECT_FALSE(Exists(tempDir + "...."));
    EXPECT_EQ(ReadFile(tempDir + "a.gif"), ReadFile(appDir + "/Scripts/Images/a.gif"));
}

// The canary is reachable through three of the list's lines, yet it stays. Unlisted files stay
// too, while the listed copy and the list itself go.
TEST_F(TempFilesTest, DeletingRemovesTheListedCopiesOnlyInsideTheTemporaryFolder) {
    WriteFile(tempDir + "a.gif", "copy");
    WriteFile(tempDir + "other.txt", "not listed");
    WriteFile(tempDir + "Att.lst",
              "a.gif\r\n..\\canary.txt\r\n../canary.txt\r\n" + canary + "\r\n\r\n..\r\n.\r\n");
    DeleteAttachedFiles(tempDir);
    EXPECT_FALSE(Exists(tempDir + "a.gif"));
    EXPECT_FALSE(Exists(tempDir + "Att.lst"));
    EXPECT_TRUE(Exists(tempDir + "other.txt"));
    EXPECT_EQ(ReadFile(canary), "keep me");
}

// Without Att.lst there is nothing to go by, so even a name that was copied before stays.
TEST_F(TempFilesTest, WithoutAListNothingIsDeleted) {
    WriteFile(tempDir + "a.gif", "copy");
    DeleteAttachedFiles(tempDir);
    EXPECT_TRUE(Exists(tempDir + "a.gif"));
}

// Without a folder of its own (an empty name joins the files to the current
// folder, the program folder) nothing is copied, listed or deleted.
TEST_F(TempFilesTest, NothingIsWrittenOrDeletedOutsideTheProgramsOwnTemporaryFolder) {
    // These three files stand where Att.lst, the preview page and a library would be if the
    // program folder were used as the temporary folder.
    WriteFile(appDir + "/demo.zelk", "library");
    WriteFile(appDir + "/Att.lst", "demo.zelk\r\n");
    WriteFile(appDir + "/marrowind.htm", "page");
    const AnsiString before = GetCurrentDir();
    // With the program folder as the current folder, an empty folder name resolves there.
    ASSERT_TRUE(SetCurrentDir(appDir));
    // None of these three is the program's own temporary folder: the empty name, the program
    // folder, and the TMPDIR base itself rather than a folder made inside it. For each, copying
    // still returns the names but writes nothing, and neither delete removes anything.
    for (const std::string& folder : {std::string(), appDir + "/", root / "temp/"}) {
        SCOPED_TRACE(folder);
        DeleteAttachedFiles(folder);
        EXPECT_EQ(ReadFile(appDir + "/demo.zelk"), "library");
        EXPECT_TRUE(Exists(appDir + "/Att.lst"));
        auto files = entries({"\\Scripts\\Images\\b.png"});
        EXPECT_EQ(CopyAttachedFiles(appDir, folder, *files).Names, std::vector<AnsiString>{"b.png"});
        EXPECT_FALSE(Exists(appDir + "/b.png"));
        EXPECT_FALSE(Exists(folder + "b.png"));
        EXPECT_EQ(ReadFile(appDir + "/Att.lst"), "demo.zelk\r\n");
        DeletePreviewPage(folder);
        EXPECT_TRUE(Exists(appDir + "/marrowind.htm"));
    }
    // The current folder is restored so later tests do not resolve relative names in the program
    // folder.
    SetCurrentDir(before);
}

} // namespace
