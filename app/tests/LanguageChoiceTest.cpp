// Language files that can't be used: one that can't be read must neither
// stop the start nor become the stored choice, and a stored name is looked
// for in the language folder only. The program's own notices speak the
// language in force.
#include "WizardFixture.h"

#include "app/TempFiles.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "platform/win/Messages.h"
#include "unicode/TntMenus.h"
#include "unicode/TntStdCtrls.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string languageFolder = ProgramFolder() + "/Lang/";
// Longer than a memo line may be.
const std::string tooLongLine = "mOpen=" + std::string(70000, 'x') + "\r\n";

class LanguageChoiceTest : public WizardFixture {
protected:
    std::vector<std::string> written;

    void TearDown() override {
        WizardFixture::TearDown();
        for (const std::string& file : written)
            std::remove(file.c_str());
    }
    void writeFile(const std::string& File, const std::string& Text) {
        WriteFile(File, Text);
        written.push_back(File);
    }
    // A FIFO nobody writes to: reading it would wait for ever.
    void makeFifo(const std::string& File) {
        ASSERT_EQ(::mkfifo(File.c_str(), 0600), 0);
        written.push_back(File);
    }
    WideString fileMenu() const { return WideStripHotkey(form->MenuFile->Caption()); }
    void restartWith(const std::string& LangFile) {
        boxes.clear();
        start("[Form]\nLangFile=" + LangFile + "\n");
    }
    // The window shown over the language folder as it is now, on its settings page.
    void showWith(const std::string& LangFile) {
        restartWith(LangFile);
        form->Show();
        form->SettButtonClick(form->SettButton);
        HeadlessBackend::ProcessMessages();
    }
    // Chosen on the settings page as the user chooses it.
    void choose(const AnsiString& Name) {
        const Integer index = form->LangListBox->Items()->IndexOf(Name);
        ASSERT_GE(index, 0) << Name;
        const TRect item = form->LangListBox->ItemRect(index);
        backend.Click(form->LangListBox->Handle(), {item.Left + 5, (item.Top + item.Bottom) / 2});
        HeadlessBackend::ProcessMessages();
    }
    AnsiString chosenInTheList() const {
        const Integer index = form->LangListBox->ItemIndex();
        return index < 0 ? AnsiString() : form->LangListBox->Items()->Strings(index);
    }
    void closeWindow() {
        PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        HeadlessBackend::ProcessMessages();
    }
};

TEST_F(LanguageChoiceTest, AFileThatCannotBeReadAtStartIsNamedAndTheProgramGoesOnAndStaysInEnglish) {
    writeFile(languageFolder + "Broken.lng", "mFile=Datei\r\n" + tooLongLine);
    makeFifo(languageFolder + "Fifo.lng");
    const struct {
        const char* name;
        const char16_t* reason;
    } cases[] = {{"Broken.lng", u"Line too long"}, {"Fifo.lng", u"The request is not supported."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showWith(c.name);
        ASSERT_EQ(boxes.size(), 1u);
        const WideString& text = boxes[0].text;
        EXPECT_TRUE(text.starts_with(u"This language file could not be read:\n" + AnsiToWide(c.name) + u"\n"))
            << WideToAnsi(text);
        EXPECT_NE(text.find(c.reason), WideString::npos) << WideToAnsi(text);
        EXPECT_TRUE(text.ends_with(u"\nThe program goes on in English.")) << WideToAnsi(text);
        EXPECT_EQ(fileMenu(), u"File");
        EXPECT_GT(form->TypeComboBox->Items()->Count(), 0);
        closeWindow();
        EXPECT_EQ(settingsFile()["Form.LangFile"], "English.lng");
    }
}

TEST_F(LanguageChoiceTest, AChosenFileThatCannotBeReadIsNamedNotStoredAndTheListShowsTheLanguageInForce) {
    writeFile(languageFolder + "Broken.lng", tooLongLine);
    makeFifo(languageFolder + "Fifo.lng");
    showWith("German.lng");
    for (const char* name : {"Broken.lng", "Fifo.lng"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        choose(name);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.starts_with(u"Diese Sprachdatei konnte nicht gelesen werden:\n" +
                                              AnsiToWide(name) + u"\n"))
            << UTF8Encode(boxes[0].text);
        EXPECT_TRUE(boxes[0].text.ends_with(u"\nDie bisherige Sprache bleibt eingestellt."))
            << UTF8Encode(boxes[0].text);
        EXPECT_EQ(LangFile, "German.lng");
        EXPECT_EQ(chosenInTheList(), "German.lng");
        EXPECT_EQ(settingsFile()["Form.LangFile"], "German.lng");
        EXPECT_EQ(fileMenu(), u"Datei");
    }
    // The failed choice is not taken for the one in force: choosing it again tells again.
    boxes.clear();
    choose("Broken.lng");
    EXPECT_EQ(boxes.size(), 1u);
}

// With German chosen, every box of the program's own says its part in German.
TEST_F(LanguageChoiceTest, WithGermanChosenTheProgramsOwnBoxesSpeakGerman) {
    writeFile(languageFolder + "Broken.lng", tooLongLine);
    showWith("German.lng");
    const std::string exportFolder = scratch / "export/";
    ForceDirectories(exportFolder);
    const struct {
        const char* box;
        std::function<void()> raise;
        const char16_t* opening;
    } cases[] = {
        {"export",
         [&] {
             WriteFile(tempDir + AttachedListFile, "missing.gif\r\n");
             backend.AnswerFileDialog({AnsiToWide(exportFolder + "page.htm")});
             form->MenuExport1Click(form->ExportButton);
         },
         u"Diese Dateien konnten nicht exportiert werden:\nmissing.gif: "},
        {"language", [&] { choose("Broken.lng"); }, u"Diese Sprachdatei konnte nicht gelesen werden:\n"},
        {"settings",
         [&] {
             std::remove(iniName.c_str());
             std::filesystem::create_directory(iniName);
             closeWindow();
         },
         u"Die Einstellungen konnten nicht gespeichert werden.\n"},
        {"start",
         [&] {
             std::filesystem::remove(iniName);
             WriteFile(iniName, "[Form]\nLangFile=German.lng\n");
             form.reset();
             ResetLanguageTexts();
             ShowStartFailure(EFCreateError("Cannot create file \"marrowind.htm\"."));
         },
         u"Das Programm konnte nicht gestartet werden:\nCannot create file \"marrowind.htm\"."},
        {"page",
         [&] {
             const std::string page = tempDir + PreviewPageFile;
             std::remove(page.c_str());
             ASSERT_EQ(::symlink("/dev/full", page.c_str()), 0);
             written.push_back(page);
             showWith("German.lng");
         },
         u"Die Seite kann nicht geschrieben werden: \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.clear();
        c.raise();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.opening), WideString::npos) << UTF8Encode(boxes[0].text);
    }
}

// A file of the test's own beside the program folder holds a text for the
// File menu: any name that reached it would show.
TEST_F(LanguageChoiceTest, AStoredNameIsLookedForInTheLanguageFolderOnly) {
    const std::string outside = ExpandFileName(ProgramFolder() + "/../outside.lng");
    const std::string inProgramFolder = ProgramFolder() + "/outside.lng";
    writeFile(outside, "mFile=Outside\r\n");
    writeFile(inProgramFolder, "mFile=Outside\r\n");
    // As many steps up as reach the root, then down to the file.
    std::string fromTheRoot;
    for (std::size_t depth = std::count(languageFolder.begin(), languageFolder.end(), '/'); depth > 0;
         --depth)
        fromTheRoot += "../";
    fromTheRoot += outside.substr(1);
    const struct {
        std::string stored;
        const char16_t* fileMenu;
    } cases[] = {
        {"../../outside.lng", u"File"},
        {"../outside.lng", u"File"},
        {fromTheRoot, u"File"},
        {outside, u"File"},
        {"../elsewhere/German.lng", u"Datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ResetLanguageTexts();
        restartWith(c.stored);
        EXPECT_EQ(fileMenu(), c.fileMenu);
        EXPECT_TRUE(boxes.empty());
    }
}

} // namespace
