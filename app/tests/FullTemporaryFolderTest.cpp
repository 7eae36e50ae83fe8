// A temporary folder that takes no more bytes: what the user is told when
// the attached files of a chosen script, and their list, cannot be written
// there.
#include "WizardFixture.h"

#include "platform/core/SysUtils.h"
#include "platform/sqlite/tests/DatabaseWriter.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "platform/win/Messages.h"

#include <cerrno>
#include <csignal>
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
    // file that is not there, opened through the open dialog.
    void openLibraryWithAttachedFiles() {
        sqlite2test::DatabaseWriter writer;
        writer.addTable(
            "MarrowindScript",
            "CREATE TABLE MarrowindScript(Id, Wizard, Effect, Title, Head, BodyTag, Body, Author, "
            "Description, Files)",
            {{1,
              {"1", "", "Pictures", "Tiles", "", "", "<img src=\"tile.gif\">", "", "",
               "\\Scripts\\Images\\tile.gif\r\n\\Scripts\\Images\\missing.gif"}}});
        WriteFile(scratch / "library.zelk", writer.image());
        backend.AnswerFileDialog({AnsiToWide(scratch / "library.zelk")});
        form->MenuOpen1Click(form->OpenButton);
    }
    void clickTitle(Integer Index) {
        RECT item{};
        SendMessageA(form->TitleBox->Handle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&item));
        backend.Click(form->TitleBox->Handle(), POINT{item.Left + 5, (item.Top + item.Bottom) / 2});
        HeadlessBackend::ProcessMessages();
    }
};

// The copy of the picture and the list are named, each with the reason; the
// missing file, which is simply not shown, is not.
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
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(WideToAnsi(boxes[0].text), "These files could not be written to the temporary folder:\n" +
                                             tempDir + "tile.gif: " + reason + "\n" + tempDir +
                                             "Att.lst: " + reason + ".");

    // With room again the same choice copies and lists the files without a word.
    boxes.clear();
    backend.AdvanceTime(GetDoubleClickTime() + 1);
    clickTitle(0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(attachedList(), "tile.gif\r\nmissing.gif\r\n");
}

} // namespace
