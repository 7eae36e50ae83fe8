/*
 * Implements the wide-text extended controls: the panel and control bar create Unicode window
 * handles, and the panel draws its caption through the wide text call. The radio group keeps a
 * string list of items and a vector of buttons that each button joins in its constructor and
 * leaves in its destructor. Each change to the items runs updateButtons, which sets the button
 * count, the captions and the check, and then arrangeButtons lays the buttons out. While a form
 * resource is read, reading_ holds back item handling and layout, and updateButtons runs once
 * afterwards. The class descriptions at the end list each control's stored properties.
 */
#include "unicode/TntExtCtrls.h"

#include "platform/win/ButtonControl.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/Painting.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowPlacement.h"
#include "unicode/TntGraphics.h"
#include "unicode/TntSystem.h"
#include "unicode/TntWindows.h"

#include <algorithm>

void TTntCustomPanel::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle(this, Params, WideString());
}

void TTntCustomPanel::Paint() {
    // On a platform without Unicode windows, the framework's ANSI paint is used unchanged.
    if (!Win32PlatformIsUnicode) {
        TCustomPanel::Paint();
        return;
    }
    TRect rect = PaintFrame();
    TCanvas* canvas = Canvas();
    const Integer fontHeight = WideCanvasTextHeight(canvas, u"W");
    // The text band is one "W" high and centred vertically in the area PaintFrame leaves: with Top
    // 0, Bottom 50 and a height of 16, Top becomes 17 and Bottom 33.
    rect.Top = (rect.Top + rect.Bottom - fontHeight) / 2;
    rect.Bottom = rect.Top + fontHeight;
    const WideString caption = Caption();
    // The handle, font and brush are made valid first, because the raw device context goes to the
    // drawing call rather than through a canvas method.
    canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    Tnt_DrawTextW(canvas->Handle(), caption.c_str(), -1, &rect, CaptionFormat());
}

// ---- Control bar -------------------------------------------------------------------------------------

void TTntCustomControlBar::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle(this, Params, WideString());
}

// ---- Radio group ---------------------------------------------------------------------------------------

namespace {

// Where the buttons sit in the frame: indented from its left edge, and the
// frame's two sides and its bottom line kept clear.
constexpr Integer ButtonIndent = 8;
// Subtracted from the group's width before the width is split into columns.
constexpr Integer FrameSides = 10;
// Subtracted, together with the caption's text height, from the group's height to give the rows
// their space.
constexpr Integer FrameBottom = 5;
// Upper limit that SetColumns clamps to.
constexpr Integer MostColumns = 16;

// Reads the font's text height from a screen device context, putting the previously selected
// object back before the context is released.
Integer fontHeight(TFont* Font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, Font->Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

} // namespace

// The button adds itself to the group's list and stays hidden until arrangeButtons places and
// shows it; its clicks go to the group's buttonClick.
TTntGroupButton::TTntGroupButton(TTntCustomRadioGroup* Group) : TTntRadioButton(Group), group_(Group) {
    group_->buttons_.push_back(this);
    SetVisible(false);
    SetEnabled(Group->Enabled());
    SetParentShowHint(false);
    OnClick = TNotifyEvent(Group, &TTntCustomRadioGroup::buttonClick);
    SetParent(Group);
}

TTntGroupButton::~TTntGroupButton() {
    // Leaving the list here is what lets setButtonCount shrink the group by deleting the last
    // button until the count fits.
    std::erase(group_->buttons_, this);
}

// A click the window reports while one is handled, or while the group may
// not change, is not passed on.
void TTntGroupButton::Dispatch(TMessage& Message) {
    if (Message.Msg != CN_COMMAND) {
        TTntRadioButton::Dispatch(Message);
        return;
    }
    // The notification code is in the high word of WParam; only clicks and double clicks get
    // through.
    const WORD code = HIWORD(Message.WParam);
    if (inClick_ || (code != BN_CLICKED && code != BN_DOUBLECLICKED) || !group_->CanModify()) return;
    // The flag is cleared on both the normal and the exception path, so a click that throws does
    // not block every later one.
    inClick_ = true;
    try {
        TTntRadioButton::Dispatch(Message);
    } catch (...) {
        inClick_ = false;
        throw;
    }
    inClick_ = false;
}

void TTntGroupButton::KeyPress(char& Key) {
    TTntRadioButton::KeyPress(Key);
    // The group sees every key after the button does; backspace and space are then swallowed when
    // CanModify answers false, so they cannot change the choice.
    group_->KeyPress(Key);
    if ((Key == '\b' || Key == ' ') && !group_->CanModify()) Key = 0;
}

void TTntGroupButton::KeyDown(Word& Key, TShiftState Shift) {
    TTntRadioButton::KeyDown(Key, Shift);
    group_->KeyDown(Key, Shift);
}

TTntCustomRadioGroup::TTntCustomRadioGroup(TComponent* AOwner)
    : TTntCustomGroupBox(AOwner), items_(std::make_unique<TTntStringList>()) {
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    // Any edit of the item list rebuilds the buttons through itemsChange.
    items_->OnChange = TNotifyEvent(this, &TTntCustomRadioGroup::itemsChange);
}

TTntCustomRadioGroup::~TTntCustomRadioGroup() {
    // Each deleted button removes itself from buttons_; the list's change event is then cut so no
    // change from the list reaches the group after this point.
    setButtonCount(0);
    items_->OnChange = nullptr;
}

TTntGroupButton* TTntCustomRadioGroup::Buttons(Integer Index) const {
    // at() throws std::out_of_range for any index outside 0 .. ButtonCount() - 1; a negative
    // Integer also fails, since it converts to a huge size_t.
    return buttons_.at(static_cast<std::size_t>(Index));
}

void TTntCustomRadioGroup::setButtonCount(Integer Count) {
    // Each new button joins buttons_ in its constructor, so the count grows by one per pass; each
    // deleted one leaves in its destructor.
    while (ButtonCount() < Count)
        new TTntGroupButton(this);
    while (ButtonCount() > Count)
        delete buttons_.back();
}

void TTntCustomRadioGroup::updateButtons() {
    setButtonCount(items_->Count());
    for (Integer i = 0; i < ButtonCount(); ++i)
        Buttons(i)->SetCaption(items_->Strings(i));
    if (itemIndex_ >= 0) {
        // With updating_ set, buttonClick returns at once, so re-checking the stored index does
        // not count as the user's pick and fires no OnClick.
        updating_ = true;
        Buttons(itemIndex_)->SetChecked(true);
        updating_ = false;
    }
    arrangeButtons();
    Invalidate();
}

// The buttons' windows move in one batch; buttons that have no windows yet
// take their bounds now, so they stand in their places before the group is
// shown, and keep them when their windows are made.
void TTntCustomRadioGroup::arrangeButtons() {
    // There is nothing to place without buttons, and during reading the sizes are not final; the
    // updateButtons call after ReadState arranges them afterwards.
    if (buttons_.empty() || reading_) return;
    const Integer textHeight = fontHeight(Font());
    // Buttons fill each column top to bottom first, and the rows per column round up. Example: 5
    // buttons, 2 columns, Width 210, Height 100 and text height 13 give perColumn 3, buttonWidth
    // 100, space 82, buttonHeight 27 and topMargin 14, so button 4 sits in column 1 at left 108,
    // row 1 at top 41.
    const Integer perColumn = (ButtonCount() + columns_ - 1) / columns_;
    const Integer buttonWidth = (Width() - FrameSides) / columns_;
    const Integer space = Height() - textHeight - FrameBottom;
    const Integer buttonHeight = space / perColumn;
    // Pixels left over from dividing space by the rows are split, half going above the first row.
    const Integer topMargin = textHeight + 1 + (space % perColumn) / 2;
    HDWP positions = HandleAllocated() ? BeginDeferWindowPos(ButtonCount()) : nullptr;
    for (Integer i = 0; i < ButtonCount(); ++i) {
        TTntGroupButton* button = Buttons(i);
        button->SetBiDiMode(BiDiMode());
        Integer left = (i / perColumn) * buttonWidth + ButtonIndent;
        // In right-to-left layout, the column's position is mirrored across the client width.
        if (UseRightToLeftAlignment()) left = ClientWidth() - left - buttonWidth;
        const Integer top = (i % perColumn) * buttonHeight + topMargin;
        if (positions)
            positions = DeferWindowPos(positions, button->Handle(), nullptr, left, top, buttonWidth, buttonHeight,
                                       SWP_NOZORDER | SWP_NOACTIVATE);
        else
            button->SetBounds(left, top, buttonWidth, buttonHeight);
        button->SetVisible(true);
    }
    if (positions) EndDeferWindowPos(positions);
}

void TTntCustomRadioGroup::buttonClick(TObject* Sender) {
    if (updating_) return;
    const auto found = std::find(buttons_.begin(), buttons_.end(), Sender);
    // A sender that is not in the list is ignored.
    if (found == buttons_.end()) return;
    // The button's position in buttons_ is its item's index; itemIndex_ is set before Changed and
    // Click, so both see the new choice.
    itemIndex_ = static_cast<Integer>(found - buttons_.begin());
    Changed();
    Click();
}

void TTntCustomRadioGroup::itemsChange(TObject*) {
    if (reading_) return;
    // With no items left this gives -1, so nothing is checked.
    if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
    updateButtons();
}

void TTntCustomRadioGroup::SetItemIndex(Integer Value) {
    // While the resource is read, the items may not be complete yet, so the raw value is kept and
    // applied by updateButtons after ReadState.
    if (reading_) {
        itemIndex_ = Value;
        return;
    }
    // With 3 items, 7 becomes 2 and -5 becomes -1; with no items, any value becomes -1.
    Value = std::clamp(Value, -1, items_->Count() - 1);
    if (Value == itemIndex_) return;
    // The old button is unchecked before the new one is checked.
    if (itemIndex_ >= 0) Buttons(itemIndex_)->SetChecked(false);
    itemIndex_ = Value;
    if (itemIndex_ >= 0) Buttons(itemIndex_)->SetChecked(true);
}

void TTntCustomRadioGroup::SetColumns(Integer Value) {
    // 0 becomes 1 and 20 becomes 16.
    Value = std::clamp(Value, 1, MostColumns);
    if (Value == columns_) return;
    columns_ = Value;
    arrangeButtons();
    Invalidate();
}

// The buttons belong to the items, not to the form resource.
void TTntCustomRadioGroup::GetChildren(const TGetChildProc&, TComponent*) {}

void TTntCustomRadioGroup::ReadState(TReader* Reader) {
    // reading_ holds back itemsChange, SetItemIndex's clamping and arrangeButtons while the
    // inherited reader runs; it is reset even when reading throws.
    reading_ = true;
    try {
        TTntCustomGroupBox::ReadState(Reader);
    } catch (...) {
        reading_ = false;
        throw;
    }
    reading_ = false;
    // The buttons are rebuilt once, after all properties are in.
    updateButtons();
}

void TTntCustomRadioGroup::Loaded() {
    TTntCustomGroupBox::Loaded();
    // The buttons are laid out again once loading is complete.
    arrangeButtons();
}

// A group resized while it had no window had no WM_SIZE to arrange its buttons by.
void TTntCustomRadioGroup::CreateWnd() {
    TTntCustomGroupBox::CreateWnd();
    arrangeButtons();
}

void TTntCustomRadioGroup::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
        TTntCustomGroupBox::Dispatch(Message);
        // After the base class handles a resize or font change, the buttons are placed for the new
        // size or text height.
        arrangeButtons();
        break;
    case CM_ENABLEDCHANGED:
        TTntCustomGroupBox::Dispatch(Message);
        // Each button follows the group's enabled state.
        for (TTntGroupButton* button : buttons_)
            button->SetEnabled(Enabled());
        break;
    default:
        TTntCustomGroupBox::Dispatch(Message);
    }
}

// ---- Image ------------------------------------------------------------------------------------------

TTntImage::TTntImage(TComponent* AOwner) : TTntHintedGraphic(AOwner) {
    // The picture is replaced with a TTntPicture, which Picture() relies on when it casts.
    ReplacePicture(std::make_unique<TTntPicture>());
}

TTntPicture* TTntImage::Picture() const {
    return static_cast<TTntPicture*>(TImage::Picture());
}

namespace {
// Each description registers the wide Caption and Hint properties, with predicates that decide
// whether they are written to the form resource.
const TClass tntPanelClass = DescribeClass<TTntPanel, TCustomPanel>([](TClassBuilder<TTntPanel>& c) {
    c.Property("Caption", &TTntPanel::Caption, &TTntPanel::SetCaption).Stored(&TTntPanel::IsCaptionStored);
    c.Property("Hint", &TTntPanel::Hint, &TTntPanel::SetHint).Stored(&TTntPanel::IsHintStored);
});
const TClass tntControlBarClass =
    DescribeClass<TTntControlBar, TCustomControlBar>([](TClassBuilder<TTntControlBar>& c) {
        c.Property("Hint", &TTntControlBar::Hint, &TTntControlBar::SetHint)
            .Stored(&TTntControlBar::IsHintStored);
    });
const TClass tntRadioGroupClass =
    DescribeClass<TTntRadioGroup, TCustomGroupBox>([](TClassBuilder<TTntRadioGroup>& c) {
        c.Property("Caption", &TTntRadioGroup::Caption, &TTntRadioGroup::SetCaption)
            .Stored(&TTntRadioGroup::IsCaptionStored);
        c.Property("Hint", &TTntRadioGroup::Hint, &TTntRadioGroup::SetHint)
            .Stored(&TTntRadioGroup::IsHintStored);
        // Items has neither a stored predicate nor a default.
        c.Property("Items", &TTntRadioGroup::Items, &TTntRadioGroup::SetItems);
        // These defaults match the fields' initial values: one column and no checked item.
        c.Property("Columns", &TTntRadioGroup::Columns, &TTntRadioGroup::SetColumns).Default(1);
        c.Property("ItemIndex", &TTntRadioGroup::ItemIndex, &TTntRadioGroup::SetItemIndex).Default(-1);
    });
const TClass tntShapeClass = DescribeClass<TTntShape, TShape>([](TClassBuilder<TTntShape>& c) {
    c.Property("Hint", &TTntShape::Hint, &TTntShape::SetHint).Stored(&TTntShape::IsHintStored);
});
const TClass tntPaintBoxClass = DescribeClass<TTntPaintBox, TPaintBox>([](TClassBuilder<TTntPaintBox>& c) {
    c.Property("Hint", &TTntPaintBox::Hint, &TTntPaintBox::SetHint).Stored(&TTntPaintBox::IsHintStored);
});
const TClass tntBevelClass = DescribeClass<TTntBevel, TBevel>([](TClassBuilder<TTntBevel>& c) {
    c.Property("Hint", &TTntBevel::Hint, &TTntBevel::SetHint).Stored(&TTntBevel::IsHintStored);
});
const TClass tntSplitterClass = DescribeClass<TTntSplitter, TSplitter>([](TClassBuilder<TTntSplitter>& c) {
    c.Property("Hint", &TTntSplitter::Hint, &TTntSplitter::SetHint).Stored(&TTntSplitter::IsHintStored);
});
const TClass tntImageClass = DescribeClass<TTntImage, TImage>([](TClassBuilder<TTntImage>& c) {
    c.Property("Hint", &TTntImage::Hint, &TTntImage::SetHint).Stored(&TTntImage::IsHintStored);
});
} // namespace
