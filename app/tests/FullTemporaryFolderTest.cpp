// A temporary folder that takes no more bytes: what the user is told when
// the attached files of a chosen script, and their list, cannot be written
// there.
#include "WizardFixture.h"

#include "gl/glGrBox.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "platform/win/Messages.h"
#include "rx/ToolEdit.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

// While it is held no file grows past Limit bytes, for root too: a write past
// it fails as one into a full folder does. The signal that would end the
// process then is ignored, so that the write reports its error instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Limit) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = Limit;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*previousHandler_)(int);
    rlimit previous_{};
};

class FullTemporaryFolderTest : public WizardFixture {
protected:
    // A library of one script with a picture of the program folder and a
    // file that is not there.
    void openLibraryWithAttachedFiles() {
        openLibrary({{.Title = "Tiles",
                      .Files = "\\Scripts\\Images\\tile.gif\r\n\\Scripts\\Images\\missing.gif",
                      .Body = "<img src=\"tile.gif\">",
                      .Effect = "Pictures"}});
    }
};

// The copy of the picture and the list are named, each with the reason; the
// missing file, which is simply not shown, is not. The page, composed all the
// same, is refused too, and told in a box of its own.
TEST_F(FullTemporaryFolderTest, AttachedFilesThatCannotBeWrittenAreToldByFileAndReason) {
    openLibraryWithAttachedFiles();
    ASSERT_EQ(form->TitleBox->Items()->Count(), 1);
    boxes.clear();
    {
        const FileSizeLimit full(0);
        clickTitle(0);
    }
    const std::string reason = SysErrorMessage(OSErrorFromErrno(EFBIG));
    ASSERT_FALSE(reason.empty());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(WideToAnsi(boxes[0].text), "These files could not be written to the temporary folder:\n" +
                                             tempDir + "tile.gif: " + reason + "\n" + tempDir +
                                             "Att.lst: " + reason + ".");
    EXPECT_EQ(WideToAnsi(boxes[1].text),
              "Cannot write the page \"" + tempDir + "marrowind.htm\". " + reason + ".");

    // With room again the same choice copies and lists the files without a word.
    boxes.clear();
    backend.AdvanceTime(GetDoubleClickTime() + 1);
    clickTitle(0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(attachedList(), "tile.gif\r\nmissing.gif\r\n");
}

// A copy the folder refuses while the list and the page are written: the
// page shows without the picture, and the user is told which file is
// missing and why.
TEST_F(FullTemporaryFolderTest, ACopyTheFolderRefusesIsToldThoughTheListAndThePageAreWritten) {
    openLibraryWithAttachedFiles();
    std::filesystem::create_directory(tempDir + "tile.gif");
    boxes.clear();
    clickTitle(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(WideToAnsi(boxes[0].text), "These files could not be written to the temporary folder:\n" +
                                             tempDir + "tile.gif: Access is denied.");
    EXPECT_EQ(attachedList(), "tile.gif\r\nmissing.gif\r\n");
    EXPECT_EQ(form->FilesMemo->Lines()->Text(), "tile.gif\r\nmissing.gif\r\n");
    EXPECT_NE(page().find("<img src=\"tile.gif\">"), std::string::npos);
}

// The same for a file chosen in the wizard's file row: its copy and the
// list are named, each with the reason.
TEST_F(FullTemporaryFolderTest, AFileChosenInTheWizardThatCannotBeWrittenIsToldByFileAndReason) {
    showScript("#File1#a.gif$*.gif%Picture", "<img src=\"#File1#\">");
    WriteFile(scratch / "b.gif", "GIF b");
    // As a title's choice shows it.
    form->WizGroupBox->SetVisible(true);
    form->WizGroupBox->Collapse(false);
    HeadlessBackend::ProcessMessages();
    boxes.clear();
    {
        const FileSizeLimit full(0);
        backend.AnswerFileDialog({AnsiToWide(scratch / "b.gif")});
        TControl* button = control<TFilenameEdit>("WFilenameEdit", 1)->Button();
        const TRect bounds = button->BoundsRect();
        backend.Click(button->Parent()->Handle(),
                      POINT{(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2});
        HeadlessBackend::ProcessMessages();
    }
    const std::string reason = SysErrorMessage(OSErrorFromErrno(EFBIG));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(WideToAnsi(boxes[0].text), "These files could not be written to the temporary folder:\n" +
                                             tempDir + "b.gif: " + reason + "\n" + tempDir +
                                             "Att.lst: " + reason + ".");
}

} // namespace
