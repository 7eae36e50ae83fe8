// Windows kept in a static to the very end of the process, as a benchmark
// keeps its main window: they go after every other static of the program,
// and what their destruction reads must still be there then.
#include "ScratchFolder.h"
#include "ScriptLibrary.h"

#include "app/About.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "app/TempFiles.h"
#include "platform/core/FileUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "unicode/TntComCtrls.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Made as the program is loaded, so destroyed after any static made later.
struct KeptWindows {
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TAboutForm> about;
} keptWindows;

// One script with a wizard of a text, a colour and a number, so that the
// window holds the wizard's controls too.
std::string libraryWithAWizard() {
    return ScriptLibrary({{.Title = "Greeting",
                           .Wizard = "#Text1#Hello|Text\r\n#Color1#336699|Colour\r\n#Int_1#5|Number",
                           .Head = "<script>var text = \"#Text1#\";</script>",
                           .Body = "<p style=\"color: #Color1\">#Int_1#</p>",
                           .Effect = "Effects"}});
}

// The main window with the script chosen and its colour page made, and the
// About box beside it, kept to the end.
void keepWindowsToTheEnd() {
    Application->SetShowHint(false);
    keptWindows.main.reset(NewForm<TMainForm>(nullptr));
    TMainForm& form = *keptWindows.main;
    form.Show();
    form.TitleBox->SetItemIndex(0);
    form.SelectTitleBox(form.TitleBox);
    form.PageControl1->SetActivePageIndex(TMainForm::ColorPage);
    form.PageControl1->OnChange(form.PageControl1);
    keptWindows.about.reset(NewForm<TAboutForm>(nullptr));
    keptWindows.about->Show();
    HeadlessBackend::ProcessMessages();
}

std::vector<std::string> entriesOf(const std::string& Folder) {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(Folder, missing))
        names.push_back(entry.path().filename().string());
    return names;
}

// The window deletes its page as it goes, and its emptied temporary folder
// goes after it.
TEST(ProcessEnd, WindowsKeptInAStaticGoLastAndTheirTemporaryFolderAfterThem) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const ProgramFolderLock lock{SettingsFileName() + ".lock"};
    const ScratchFolder scratch;
    const std::string temporary = scratch / "temp";
    std::filesystem::create_directories(temporary);
    setenv("TMPDIR", temporary.c_str(), 1);
    WriteFile(scratch / "library.zelk", libraryWithAWizard());
    WriteFile(SettingsFileName(), "[Form]\nTop=0\nLeft=0\nWidth=1000\nHeight=760\n[Database]\nLastDBase=" +
                                      scratch / "library.zelk" + "\n");
    EXPECT_EXIT(
        {
            // A walk through the freed state may run on forever.
            ::alarm(120);
            Headless();
            keepWindowsToTheEnd();
            const bool pageWritten = FileExists(TemporaryFolder() + PreviewPageFile);
            std::exit(pageWritten ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::remove(SettingsFileName().c_str());
    const std::string ownFolder = temporary + "/quorvane-" + std::to_string(::geteuid());
    EXPECT_EQ(entriesOf(ownFolder), std::vector<std::string>{});
}

} // namespace
