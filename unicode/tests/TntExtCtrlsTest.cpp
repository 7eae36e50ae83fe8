// The wide radio group: its column and index limits, where its buttons go,
// and the wide captions of its buttons; and, for the framework's radio group
// and the wide one alike, where the buttons stand before showing and after flipping.
#include "platform/vcl/tests/VisualTestSupport.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filers.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "unicode/TntExtCtrls.h"
#include "unicode/TntSystem.h"

#include <string_view>
#include <type_traits>
#include <vector>

namespace {

class RadioGroupTest : public VisualTest {
protected:
    std::unique_ptr<TForm> form = plainForm(400, 300);
    TTntRadioGroup* group = child<TTntRadioGroup>(form.get(), alNone, {10, 10, 250, 130});

    void addItems(std::initializer_list<WideString> Items) {
        for (const WideString& item : Items)
            group->Items()->Add(item);
    }
    // Measures the group's font on a screen DC, selecting the previous object back before
    // releasing the DC.
    Integer textHeight() {
        HDC dc = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, group->Font()->Handle());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        return metrics.tmHeight;
    }
};

// Columns are clamped to 1..16.
TEST_F(RadioGroupTest, ColumnsAndTheIndexStayWithinTheirLimits) {
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
    group->SetColumns(40);
    EXPECT_EQ(group->Columns(), 16);
    addItems({u"один", u"два", u"три", u"четыре", u"пять", u"шесть"});
    group->SetItemIndex(5);
    TTntStringList three;
    for (const char16_t* item : {u"α", u"β", u"γ"})
        three.Add(item);
    group->SetItems(&three);
    // Six items with index 5 are replaced by three, and the index is pulled back to the last, 2.
    // An out-of-range index is then ignored.
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_TRUE(group->Buttons(2)->Checked());
    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), 2);
}

// The wide items and the index must survive writing and reading a text form resource, and must
// rebuild three buttons.
TEST_F(RadioGroupTest, TheWideItemsGoThroughAFormResource) {
    group->SetName("Choice");
    addItems({u"один", u"二", u"τρία"});
    group->SetItemIndex(1);
    const AnsiString text = WriteComponentText(group);
    TTntRadioGroup copy(nullptr);
    ReadComponentText(text, &copy);
    ASSERT_EQ(copy.Items()->Count(), 3) << text;
    EXPECT_EQ(copy.Items()->Text(), u"один\r\n二\r\nτρία\r\n");
    EXPECT_EQ(copy.ItemIndex(), 1);
    ASSERT_EQ(copy.ButtonCount(), 3);
    EXPECT_EQ(copy.Buttons(2)->Caption(), u"τρία");
    EXPECT_TRUE(copy.Buttons(1)->Checked());
}

TEST_F(RadioGroupTest, ButtonsFillTheFrameColumnByColumn) {
    addItems({u"один", u"два", u"три"});
    form->Show();
    const Integer text = textHeight();
    // The frame height minus the text height minus 5 is the space the rows share.
    const Integer space = group->Height() - text - 5;
    for (Integer columns : {1, 2, 3}) {
        group->SetColumns(columns);
        // Rounds up: 3 items in 2 columns gives 2 rows, so button 2 sits in column 1, row 0, at
        // left width + 8.
        const Integer perColumn = (3 + columns - 1) / columns;
        const Integer width = (group->Width() - 10) / columns;
        const Integer height = space / perColumn;
        // Half of the pixels left over after equal rows centres them vertically.
        const Integer top = text + 1 + (space % perColumn) / 2;
        for (Integer i = 0; i < 3; ++i) {
            TTntGroupButton* button = group->Buttons(i);
            EXPECT_EQ(button->Left(), (i / perColumn) * width + 8) << columns << " columns, button " << i;
            EXPECT_EQ(button->Top(), (i % perColumn) * height + top) << columns << " columns, button " << i;
            EXPECT_EQ(button->Width(), width);
            EXPECT_EQ(button->Height(), height);
            EXPECT_TRUE(button->Visible());
        }
    }
    EXPECT_EQ(group->Buttons(1)->Caption(), u"два");
}

class TGroupClicks : public TObject {
public:
    Integer clicks = 0;
    void Clicked(TObject*) { ++clicks; }
};

TEST_F(RadioGroupTest, ClickingAButtonPicksItsItem) {
    TGroupClicks log;
    group->OnClick = TNotifyEvent(&log, &TGroupClicks::Clicked);
    addItems({u"один", u"два"});
    form->Show();
    SendMessageW(group->Buttons(1)->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(group->ItemIndex(), 1);
    // Only at least one OnClick is required for the click.
    EXPECT_GE(log.clicks, 1);
    group->SetItemIndex(0);
    EXPECT_FALSE(group->Buttons(1)->Checked());
    EXPECT_TRUE(group->Buttons(0)->Checked());
}

// ---- The framework's radio group and the wide one alike ----------------------------------------------

template <typename Group>
class RadioGroups : public VisualTest {
protected:
    std::unique_ptr<TForm> form = plainForm(400, 300);
    Group* group = child<Group>(form.get(), alNone, {10, 10, 200, 100});

    // ASCII items, in the group's own string type.
    void addItems(std::initializer_list<std::string_view> Items) {
        using Item = std::decay_t<decltype(group->Items()->Strings(0))>;
        for (std::string_view item : Items)
            group->Items()->Add(Item(item.begin(), item.end()));
    }
    std::vector<TRect> buttonBounds() const {
        std::vector<TRect> bounds;
        for (Integer i = 0; i < group->ButtonCount(); ++i)
            bounds.push_back(group->Buttons(i)->BoundsRect());
        return bounds;
    }
};

using GroupClasses = ::testing::Types<TRadioGroup, TTntRadioGroup>;
TYPED_TEST_SUITE(RadioGroups, GroupClasses);

// Bounds set before showing must equal those after. With two columns, "b" sits under "a" and "c"
// sits to its right.
TYPED_TEST(RadioGroups, ButtonsStandInTheirPlacesBeforeTheGroupIsShown) {
    this->addItems({"a", "b", "c"});
    this->group->SetColumns(2);
    const std::vector<TRect> unshown = this->buttonBounds();
    this->form->Show();
    Application->ProcessMessages();
    EXPECT_EQ(unshown, this->buttonBounds());
    EXPECT_GT(unshown[1].Top, unshown[0].Top);
    EXPECT_GT(unshown[2].Left, unshown[0].Left);
}

TYPED_TEST(RadioGroups, FlippingTheFormMovesTheGroupButNotItsButtons) {
    this->addItems({"a", "b", "c"});
    this->group->SetColumns(2);
    this->form->Show();
    Application->ProcessMessages();
    const std::vector<TRect> arranged = this->buttonBounds();
    this->form->FlipChildren(true);
    // A 200-wide group at left 10 on a 400-wide form is mirrored to 400 - 200 - 10 = 190. Its
    // buttons keep their bounds inside it.
    EXPECT_EQ(this->group->Left(), 400 - 200 - 10);
    EXPECT_EQ(this->buttonBounds(), arranged);
}

} // namespace
