// What the start-up meets does not keep the window from being finished.
#include "WizardFixture.h"

#include "platform/vcl/FileCtrl.h"

#include <unistd.h>

namespace {

class StartUpTest : public WizardFixture {};

// A temporary folder that takes no more bytes: there the page ends on a
// device that is always full.
TEST_F(StartUpTest, APageThatCannotBeWrittenIsToldByFileAndReasonAndTheWindowIsFinished) {
    form.reset();
    boxes.clear();
    const std::string page = tempDir + PreviewPageFile;
    std::remove(page.c_str());
    ASSERT_EQ(::symlink("/dev/full", page.c_str()), 0);
    start();
    form->Show();
    HeadlessBackend::ProcessMessages();

    const std::string told = "Cannot write the page \"" + page + "\". There is not enough space on the disk.";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(WideToAnsi(boxes[0].text), told);
    for (TControl* box : {static_cast<TControl*>(form->InfoEdit), static_cast<TControl*>(form->RemarksEdit),
                          static_cast<TControl*>(form->FilesMemo)})
        EXPECT_TRUE(box->Visible()) << box->Name();
    EXPECT_EQ(form->DBListBox->Directory(), AppDir);

    chooseTitle(0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(WideToAnsi(boxes[1].text), told);
    EXPECT_NE(form->SummaryEdit->Text().find(form->HeadEdit->Text()), AnsiString::npos);
}

} // namespace
