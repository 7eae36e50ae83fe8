// Language files that can't be used: one that can't be read must neither
// stop the start nor become the stored choice, and a stored name is looked
// for in the language folder only.
#include "WizardFixture.h"

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "unicode/TntMenus.h"
#include "unicode/TntStdCtrls.h"

#include <filesystem>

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
    WideString fileMenu() const { return WideStripHotkey(form->MenuFile->Caption()); }
    void restartWith(const std::string& LangFile) {
        boxes.clear();
        start("[Form]\nLangFile=" + LangFile + "\n");
    }
};

TEST_F(LanguageChoiceTest, AFileThatCannotBeReadAtStartIsNamedAndTheProgramStartsInEnglish) {
    writeFile(languageFolder + "Broken.lng", "mFile=Datei\r\n" + tooLongLine);
    restartWith("Broken.lng");
    ASSERT_EQ(boxes.size(), 1u);
    const AnsiString text = WideToAnsi(boxes[0].text);
    EXPECT_NE(text.find("\"Broken.lng\""), AnsiString::npos) << text;
    EXPECT_NE(text.find("Line too long"), AnsiString::npos) << text;
    EXPECT_EQ(fileMenu(), u"File");
    EXPECT_GT(form->TypeComboBox->Items()->Count(), 0);
    EXPECT_EQ(LangFile, "Broken.lng");
}

TEST_F(LanguageChoiceTest, AChosenFileThatCannotBeReadIsNotStored) {
    writeFile(languageFolder + "Broken.lng", tooLongLine);
    form->LangListBox->Items()->Add("Broken.lng");
    form->LangListBox->SetItemIndex(form->LangListBox->Items()->IndexOf("Broken.lng"));
    EXPECT_THROW(form->SelectLang(form->LangListBox), Exception);
    EXPECT_EQ(LangFile, "English.lng");
    EXPECT_EQ(settingsFile().count("Form.LangFile"), 0u);
    TCloseAction action = caHide;
    form->FormClose(form.get(), action);
    EXPECT_EQ(settingsFile()["Form.LangFile"], "English.lng");
}

TEST_F(LanguageChoiceTest, AStoredNameIsLookedForInTheLanguageFolderOnly) {
    const std::string outside = ExpandFileName(ProgramFolder() + "/../outside.lng");
    writeFile(outside, "mFile=Outside\r\n");
    const struct {
        const char* stored;
        const char16_t* fileMenu;
    } cases[] = {
        {"../../outside.lng", u"File"},
        {"../outside.lng", u"File"},
        {"../../../../etc/passwd", u"File"},
        {"/etc/passwd", u"File"},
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
