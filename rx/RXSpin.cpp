// The spin button draws its three faces (up half pressed, down half pressed,
// nothing pressed) once into bitmaps and repeats a held half's click on a
// timer; the spin edit reads and writes its value as its text.
#include "rx/RXSpin.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/EditControl.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemInfo.h"
#include "rx/RXCtrls.h"

#include <cmath>
#include <limits>

namespace {

// The spin button is a graphic control that keeps three pre-drawn faces and, on each paint, shows
// the one matching state_. Pressing it picks the half under the pointer by the diagonal and clicks
// that half at once. A timer then keeps clicking the held half while the pointer stays on it and
// the mouse is captured. TRxUpDown wraps the standard up-down control, keeping its position at 0
// so each arrow press becomes one Click. TRxSpinEdit hosts either kind as a child and sends every
// click through step, which reads Value from the text, adds the increment, clamps the result and
// writes the text back.
const char* const UpGlyphName = "RXSPINUP";
const char* const DownGlyphName = "RXSPINDOWN";
constexpr Integer DefaultSpinButtonSize = 20;
// Timer intervals in milliseconds: the first repeat waits 400, every later one 100.
constexpr UINT FirstRepeatPause = 400;
constexpr UINT RepeatPause = 100;
// Caps the up-down width at 15 pixels even when the system scroll bar is wider.
constexpr Integer MaxDefaultButtonWidth = 15;
// Character codes compared in KeyPress and IsValidChar.
constexpr char Backspace = 8;
constexpr char Enter = 13;
constexpr char Escape = 27;

// The nearest integer, a half going to the even neighbour.
Integer nearest(double Value) {
    return static_cast<Integer>(std::nearbyint(Value));
}

// Values at or beyond the Int64 limits are clamped to them, because llrint has no defined result
// outside that range; for example 1e20 gives the Int64 maximum.
Int64 nearestInt64(TSpinValue Value) {
    constexpr auto lowest = static_cast<TSpinValue>(std::numeric_limits<Int64>::min());
    constexpr auto highest = static_cast<TSpinValue>(std::numeric_limits<Int64>::max());
    if (Value <= lowest) return std::numeric_limits<Int64>::min();
    if (Value >= highest) return std::numeric_limits<Int64>::max();
    return std::llrint(Value);
}

// Hexadecimal text holds a negative number as its 32-bit pattern
// ("FFFFFFFF" for -1), and text of up to eight digits reads back that way;
// longer text and numbers beyond 32 bits keep all their digits.
constexpr std::size_t Int32HexDigits = 8;
// Subtracting 2^32 turns a 32-bit pattern back into its negative value: "FFFFFFFF" parses to
// 4294967295, and 4294967295 - 4294967296 = -1.
constexpr Int64 Int32Span = Int64{1} << 32;

// Negative values that fit in 32 bits go through the Integer overload, so their text is the 32-bit
// pattern; every other value goes through the 64-bit overload.
AnsiString hexText(Int64 Value) {
    if (Value < 0 && Value >= std::numeric_limits<Integer>::min())
        return IntToHex(static_cast<Integer>(Value), 1);
    return IntToHex(Value, 1);
}

// Value is what Text parsed to. Only text of at most 8 digits that parsed above the Integer
// maximum is shifted down: "80000000" gives 2147483648 and becomes -2147483648, while the 9-digit
// "080000000" stays 2147483648.
Int64 hexTextValue(const AnsiString& Text, Int64 Value) {
    const bool int32Text = Text.size() <= Int32HexDigits;
    return int32Text && Value > std::numeric_limits<Integer>::max() ? Value - Int32Span : Value;
}

// Both glyph setters also use this to put back the built-in picture when they are given null.
void loadGlyph(TBitmap* Glyph, const char* Name) {
    Glyph->LoadFromResourceName(nullptr, Name);
}

// The vertical scroll bar width, capped by MaxDefaultButtonWidth.
Integer DefaultButtonWidth() {
    return Min(GetSystemMetrics(SM_CXVSCROLL), MaxDefaultButtonWidth);
}

} // namespace

// ---- TRxSpinButton --------------------------------------------------------------------

TRxSpinButton::TRxSpinButton(TComponent* AOwner)
    : TGraphicControl(AOwner), upGlyph_(std::make_unique<TBitmap>()), downGlyph_(std::make_unique<TBitmap>()),
      upFace_(std::make_unique<TBitmap>()), downFace_(std::make_unique<TBitmap>()),
      notDownFace_(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, DefaultSpinButtonSize, DefaultSpinButtonSize);
    loadGlyph(upGlyph_.get(), UpGlyphName);
    loadGlyph(downGlyph_.get(), DownGlyphName);
    // The handlers are hooked after the initial loads; from then on, any change to either glyph
    // marks the faces stale.
    upGlyph_->OnChange = TNotifyEvent(this, &TRxSpinButton::GlyphChanged);
    downGlyph_->OnChange = TNotifyEvent(this, &TRxSpinButton::GlyphChanged);
}

TRxSpinButton::~TRxSpinButton() {
    // Cleared so that no later change of the glyph bitmaps calls back into this object while it is
    // being torn down.
    upGlyph_->OnChange = nullptr;
    downGlyph_->OnChange = nullptr;
}

void TRxSpinButton::GlyphChanged(TObject*) {
    // The faces are not redrawn here; Paint rebuilds all three the next time it runs.
    facesStale_ = true;
    Invalidate();
}

void TRxSpinButton::SetUpGlyph(TBitmap* Value) {
    // Both paths change the existing bitmap in place, so the OnChange hook set in the constructor
    // stays attached.
    if (Value)
        upGlyph_->Assign(Value);
    else
        loadGlyph(upGlyph_.get(), UpGlyphName);
}

void TRxSpinButton::SetDownGlyph(TBitmap* Value) {
    if (Value)
        downGlyph_->Assign(Value);
    else
        loadGlyph(downGlyph_.get(), DownGlyphName);
}

void TRxSpinButton::SetFocusControl(TWinControl* Value) {
    focusControl_ = Value;
    // With free notification, Notification clears focusControl_ when that control is destroyed.
    if (Value) Value->FreeNotification(this);
}

void TRxSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

// The face is split by the diagonal from bottom-left to top-right. The bevel colours swap on the
// pressed half, and each glyph is centred in the quarter of its half: with w = h = 20 and an 8×8
// up glyph, x = nearest(5 - 4) + 1 = 2, or 3 when the up half is pressed.
void TRxSpinButton::DrawBitmap(TBitmap* Bitmap, TSpinButtonState ForState) {
    const Integer w = Width();
    const Integer h = Height();
    Bitmap->SetSize(w, h);
    TCanvas* canvas = Bitmap->Canvas();
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect({0, 0, w, h});
    canvas->Pen()->SetColor(clWindowFrame);
    canvas->Rectangle(0, 0, w, h);
    // The frame line along the diagonal that separates the two halves.
    canvas->Polyline({{-1, h}, {w, -1}});
    const bool upPressed = ForState == sbTopDown;
    canvas->Pen()->SetColor(upPressed ? clBtnShadow : clBtnHighlight);
    canvas->Polyline({{1, h - 4}, {1, 1}, {w - 3, 1}});
    canvas->Pen()->SetColor(upPressed ? clBtnHighlight : clBtnShadow);
    // The lower bevel edge of the up half is drawn only while that half is raised.
    if (!upPressed) canvas->Polyline({{1, h - 3}, {w - 2, 0}});
    const bool downPressed = ForState == sbBottomDown;
    canvas->Pen()->SetColor(downPressed ? clBtnHighlight : clBtnShadow);
    canvas->Polyline({{2, h - 2}, {w - 2, h - 2}, {w - 2, 1}});
    canvas->Pen()->SetColor(downPressed ? clBtnShadow : clBtnHighlight);
    canvas->Polyline({{2, h - 2}, {w - 1, 1}});
    auto drawGlyph = [&](TBitmap* Glyph, Integer X, Integer Y) {
        // BrushCopy replaces the glyph's transparent colour with the current brush, which is the
        // button face colour.
        canvas->BrushCopy({X, Y, X + Glyph->Width(), Y + Glyph->Height()}, Glyph,
                          {0, 0, Glyph->Width(), Glyph->Height()}, Glyph->TransparentColor());
    };
    const Integer gw = upGlyph_->Width();
    const Integer gh = upGlyph_->Height();
    // A pressed up half moves its glyph one extra pixel down and right so it looks pushed in; the
    // down glyph always sits at -1.
    const Integer shift = upPressed ? 2 : 1;
    drawGlyph(upGlyph_.get(), nearest(w / 4.0 - gw / 2.0) + shift, nearest(h / 4.0 - gh / 2.0) + shift);
    const Integer dw = downGlyph_->Width();
    const Integer dh = downGlyph_->Height();
    drawGlyph(downGlyph_.get(), nearest(3.0 * w / 4.0 - dw / 2.0) - 1, nearest(3.0 * h / 4.0 - dh / 2.0) - 1);
    // A pressed down half gets an extra shadow line just inside the diagonal.
    if (downPressed) {
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->Polyline({{3, h - 2}, {w - 1, 2}});
    }
}

void TRxSpinButton::DrawAllBitmap() {
    // All three faces are rebuilt together at the current size, so any stale state is cleared for
    // every one of them.
    DrawBitmap(upFace_.get(), sbTopDown);
    DrawBitmap(downFace_.get(), sbBottomDown);
    DrawBitmap(notDownFace_.get(), sbNotDown);
    facesStale_ = false;
}

void TRxSpinButton::Paint() {
    // At run time, a disabled button drops any drag in progress.
    if (!Enabled() && !ComponentState().Contains(csDesigning)) dragging_ = false;
    // Faces are also rebuilt when the control's size no longer matches them; checking notDownFace_
    // is enough, because all three are always drawn together.
    if (facesStale_ || notDownFace_->Width() != Width() || notDownFace_->Height() != Height()) DrawAllBitmap();
    TBitmap* face = state_ == sbTopDown ? upFace_.get() : state_ == sbBottomDown ? downFace_.get() : notDownFace_.get();
    Canvas()->Draw(0, 0, face);
}

// Points on the diagonal belong to the up half.
TSpinButtonState TRxSpinButton::halfAt(Integer X, Integer Y) const {
    // The diagonal's y at column X is h - h/w·X. With w = h = 20 and X = 5 it is 15, so Y = 16 is
    // the bottom half and Y = 15 is the top half.
    const double diagonal = Height() - static_cast<double>(Height()) / Width() * X;
    return Y > diagonal ? sbBottomDown : sbTopDown;
}

void TRxSpinButton::setState(TSpinButtonState Value) {
    // Repaints only on a real change, so repeated mouse moves over the same half cost nothing.
    if (state_ == Value) return;
    state_ = Value;
    Repaint();
}

void TRxSpinButton::clickHalf(TSpinButtonState Half) {
    if (Half == sbTopDown)
        TopClick();
    else
        BottomClick();
}

void TRxSpinButton::TopClick() {
    if (OnTopClick) OnTopClick(this);
    // Unless the control records the left button as down, the click leaves the button in
    // sbNotDown.
    if (!ControlState().Contains(csLButtonDown)) state_ = sbNotDown;
}

void TRxSpinButton::BottomClick() {
    if (OnBottomClick) OnBottomClick(this);
    if (!ControlState().Contains(csLButtonDown)) state_ = sbNotDown;
}

void TRxSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled()) return;
    // The focus control is focused first, so the value it shows is the one the click handlers
    // change.
    if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() &&
        GetFocus() != focusControl_->Handle())
        focusControl_->SetFocus();
    // A press while a half already shows as down does not click again; it only restarts the timer.
    if (state_ == sbNotDown) {
        lastState_ = halfAt(X, Y);
        const TSpinButtonState before = state_;
        state_ = lastState_;
        clickHalf(lastState_);
        // Compared against the state before the press: if the click handler reset state_ to
        // sbNotDown, no repaint is needed.
        if (state_ != before) Repaint();
    }
    // The timer is made on the first press and reused. Each press restarts it with the longer
    // first pause.
    if (!repeatTimer_) repeatTimer_ = std::make_unique<TTimer>(nullptr);
    repeatTimer_->SetOnTimer(TNotifyEvent(this, &TRxSpinButton::TimerExpired));
    repeatTimer_->SetInterval(FirstRepeatPause);
    repeatTimer_->SetEnabled(true);
    dragging_ = true;
}

void TRxSpinButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    const bool inside = X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
    // The held half shows as pressed only while the pointer is inside and over that same half.
    // Otherwise it shows unpressed, and TimerExpired then skips its click, which pauses
    // repetition.
    setState(inside && halfAt(X, Y) == lastState_ ? lastState_ : sbNotDown);
}

void TRxSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // The timer stops on any button release. state_ and lastState_ are reset only when the release
    // is inside the control; after a release outside, they stay as MouseMove last set them.
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    if (!dragging_) return;
    dragging_ = false;
    if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height()) {
        lastState_ = sbNotDown;
        setState(sbNotDown);
    }
}

void TRxSpinButton::TimerExpired(TObject*) {
    // After the first tick the interval drops to the shorter repeat pause, even when this tick
    // does not click.
    repeatTimer_->SetInterval(RepeatPause);
    if (state_ == sbNotDown || !MouseCapture()) return;
    try {
        clickHalf(state_);
    } catch (...) {
        repeatTimer_->SetEnabled(false);
        throw;
    }
}

void TRxSpinButton::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_ENABLEDCHANGED) {
        TGraphicControl::Dispatch(Message);
        // Forwarded first, then the faces are marked stale and redrawn.
        facesStale_ = true;
        Invalidate();
        return;
    }
    TGraphicControl::Dispatch(Message);
}

// ---- TRxUpDown ---------------------------------------------------------------------------

TRxUpDown::TRxUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {
    SetOrientation(udVertical);
    // A range of -1 to 1 with position 0 means either arrow moves the position off 0, and scroll
    // reads its sign.
    SetMin(-1);
    SetMax(1);
    SetPosition(0);
}

TRxUpDown::~TRxUpDown() {
    // Cleared so no click reaches the spin edit while this control is being destroyed.
    OnClick = nullptr;
}

// Every arrow press is one step: the position goes back to 0 after each.
void TRxUpDown::scroll(TMessage& Message) {
    // Only SB_THUMBPOSITION is acted on, and scrolling_ drops any scroll notification that arrives
    // while one is still being handled.
    if (LOWORD(Message.WParam) != SB_THUMBPOSITION || scrolling_) return;
    scrolling_ = true;
    try {
        // The high word is sign-extended through SmallInt, so a position of -1 arriving as 0xFFFF
        // reads as -1.
        const auto position = static_cast<SmallInt>(HIWORD(Message.WParam));
        if (position > 0) Click(btNext);
        if (position < 0) Click(btPrev);
        // The position goes back to 0 so that the next press in either direction moves it again.
        if (HandleAllocated()) SendMessageA(Handle(), UDM_SETPOS, 0, 0);
    } catch (...) {
        scrolling_ = false;
        throw;
    }
    scrolling_ = false;
}

void TRxUpDown::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
        scroll(Message);
        break;
    case WM_SIZE:
        TCustomUpDown::Dispatch(Message);
        // Whatever size is asked for, the width is set back to the default button width.
        if (Width() != DefaultButtonWidth()) SetWidth(DefaultButtonWidth());
        break;
    default:
        TCustomUpDown::Dispatch(Message);
    }
}

// ---- TRxSpinEdit -------------------------------------------------------------------------

TRxSpinEdit::TRxSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    RegisterRxResources();
    // Starting text "0", so Value reads 0 before anything is set.
    SetText("0");
    // Without csSetCaption, the component's name is not copied into its text at design time.
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
    RecreateButton();
}

TRxSpinEdit::~TRxSpinEdit() {
    // With changing_ set, no text change during teardown reaches TCustomEdit::Change.
    changing_ = true;
}

// Unreadable text reads as MinValue, truncated for whole-number types. Hex text is parsed with a
// "$" prefix, so "1A" reads as 26.
TSpinValue TRxSpinEdit::Value() {
    const AnsiString text = Text();
    if (valueType_ == vtFloat) {
        double value = 0;
        return TryStrToFloat(text, value) ? value : minValue_;
    }
    // Whole numbers are read in 64 bits: a step past 2147483647 writes a text
    // that a 32-bit reading would take for MinValue, and the next step would
    // silently start again from there.
    Int64 value = 0;
    // The minimum is truncated because it can be fractional while the text cannot.
    if (!TryStrToInt64(valueType_ == vtHex ? "$" + text : text, value)) return std::trunc(minValue_);
    if (valueType_ == vtHex) value = hexTextValue(text, value);
    return static_cast<TSpinValue>(value);
}

// The value is clamped first. Float text is fixed-point with decimal_ places, so 3.14159 with
// Decimal 2 gives "3.14". Whole-number types round half to even, so 2.5 gives "2".
void TRxSpinEdit::SetValue(TSpinValue NewValue) {
    const TSpinValue value = CheckValue(NewValue);
    switch (valueType_) {
    case vtFloat:
        SetText(FloatToStrF(static_cast<double>(value), ffFixed, 15, decimal_));
        break;
    case vtHex:
        SetText(hexText(nearestInt64(value)));
        break;
    case vtInt:
        SetText(IntToStr(nearestInt64(value)));
        break;
    }
}

TSpinValue TRxSpinEdit::CheckValue(TSpinValue NewValue) const {
    // Equal minimum and maximum mean no limits, so any value passes unchanged.
    if (minValue_ == maxValue_) return NewValue;
    if (NewValue < minValue_) return minValue_;
    if (NewValue > maxValue_) return maxValue_;
    return NewValue;
}

void TRxSpinEdit::SetDecimal(Byte Value) {
    if (decimal_ == Value) return;
    decimal_ = Value;
    // Rewrites the current value with the new number of places.
    SetValue(this->Value());
}

// The text is rewritten in the new type. For whole-number types the increment is rounded, and a
// zero result becomes 1 so that a step always moves: 0.4 becomes 0 and then 1.
void TRxSpinEdit::SetValueType(TValueType Value) {
    if (valueType_ == Value) return;
    valueType_ = Value;
    SetValue(this->Value());
    if (Value == vtInt || Value == vtHex) {
        increment_ = std::nearbyint(increment_);
        if (increment_ == 0) increment_ = 1;
    }
}

void TRxSpinEdit::SetArrowKeys(bool Value) {
    arrowKeys_ = Value;
    // The up-down's alignment and the diagonal button's rectangle both depend on this refresh.
    ResizeButton();
}

void TRxSpinEdit::SetButtonKind(TSpinButtonKind Value) {
    const TSpinButtonKind previous = buttonKind_;
    buttonKind_ = Value;
    // Compares the effective kind with the previously stored one. When they differ, the button is
    // rebuilt, then sized, and then the edit rectangle is set from the new button width.
    if (GetButtonKind() == previous) return;
    RecreateButton();
    ResizeButton();
    SetEditRect();
}

void TRxSpinEdit::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    // Alignment is a window style, so only a new window made through CreateParams can apply it.
    RecreateWnd();
}

TSpinButtonKind TRxSpinEdit::GetButtonKind() const {
    // Without new-style controls, the diagonal button is always used, whatever ButtonKind holds.
    return NewStyleControls ? buttonKind_ : bkDiagonal;
}

Integer TRxSpinEdit::GetButtonWidth() const {
    if (upDown_) return upDown_->Width();
    if (button_) return button_->Width();
    // Before any button exists, the default width stands in.
    return DefaultButtonWidth();
}

void TRxSpinEdit::RecreateButton() {
    // Skipped during destruction. Otherwise the old button, its host and the up-down are all
    // deleted before one new kind is made.
    if (ComponentState().Contains(csDestroying)) return;
    delete button_;
    button_ = nullptr;
    delete buttonHost_;
    buttonHost_ = nullptr;
    delete upDown_;
    upDown_ = nullptr;
    if (GetButtonKind() == bkStandard) {
        upDown_ = new TRxUpDown(this);
        upDown_->SetVisible(true);
        // Full edit height, docked right, or left for right-to-left.
        upDown_->SetBounds(0, 0, DefaultButtonWidth(), Height());
        upDown_->SetAlign(upDown_->UseRightToLeftAlignment() ? alLeft : alRight);
        upDown_->SetParent(this);
        upDown_->OnClick = TUDClickEvent(this, &TRxSpinEdit::UpDownClick);
        return;
    }
    // The spin button is a graphic control, so it sits on a windowed host that places it over the
    // edit's text area.
    buttonHost_ = new TWinControl(this);
    buttonHost_->SetVisible(true);
    buttonHost_->SetParent(this);
    buttonHost_->SetBounds(0, 0, Height(), Height());
    button_ = new TRxSpinButton(this);
    button_->SetVisible(true);
    button_->SetParent(buttonHost_);
    // Pressing the diagonal button focuses this edit first.
    button_->SetFocusControl(this);
    button_->OnTopClick = TNotifyEvent(this, &TRxSpinEdit::UpClick);
    button_->OnBottomClick = TNotifyEvent(this, &TRxSpinEdit::DownClick);
    button_->SetBounds(0, 0, buttonHost_->Width(), buttonHost_->Height());
}

void TRxSpinEdit::ResizeButton() {
    if (upDown_) {
        upDown_->SetWidth(DefaultButtonWidth());
        upDown_->SetAlign(UseRightToLeftAlignment() ? alLeft : alRight);
        return;
    }
    if (!button_) return;
    const Integer w = Width();
    const Integer h = Height();
    const bool framed = NewStyleControls && Ctl3D() && BorderStyle() == bsSingle;
    // A framed 3D edit keeps the square inside its border. With w = 100 and h = 24, framed gives
    // {75, -1, 96, 20}, a 21×21 square; unframed gives {76, 0, 100, 24}.
    TRect r = framed ? TRect{w - h - 1, -1, w - 4, h - 4} : TRect{w - h, 0, w, h};
    // In right-to-left mode the same square moves to the left edge.
    if (UseRightToLeftAlignment()) r = framed ? TRect{-1, r.Top, h - 4, r.Bottom} : TRect{0, r.Top, h, r.Bottom};
    buttonHost_->SetBoundsRect(r);
    button_->SetBounds(0, 0, buttonHost_->Width(), buttonHost_->Height());
}

void TRxSpinEdit::SetEditRect() {
    // Needs a window; CreateWnd calls this again once the handle exists.
    if (!HandleAllocated()) return;
    const Integer buttonWidth = GetButtonWidth();
    // The formatting rectangle stops 2 pixels short of the button, so typed text never runs under
    // it.
    RECT rect = UseRightToLeftAlignment() ? RECT{buttonWidth + 1, 0, ClientWidth() - 1, ClientHeight() + 1}
                                          : RECT{0, 0, ClientWidth() - buttonWidth - 2, ClientHeight() + 1};
    // EM_SETRECTNP sets the rectangle without a redraw, and it takes effect only on the multiline
    // edit that CreateParams makes.
    SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
}

Integer TRxSpinEdit::GetMinHeight() {
    // Font character height plus four border widths plus one pixel.
    return ScreenCharacterHeight(Font()->Handle()) + 4 * GetSystemMetrics(SM_CYBORDER) + 1;
}

void TRxSpinEdit::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    // Indexed by alignment_ in the order left-justify, right-justify, centre; right-to-left swaps
    // the first two.
    static constexpr DWORD leftToRight[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    static constexpr DWORD rightToLeft[] = {ES_RIGHT, ES_LEFT, ES_CENTER};
    // ES_MULTILINE lets EM_SETRECTNP work, and WS_CLIPCHILDREN keeps the edit's painting off its
    // button child.
    Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN |
                    (UseRightToLeftAlignment() ? rightToLeft : leftToRight)[alignment_];
}

void TRxSpinEdit::CreateWnd() {
    TCustomEdit::CreateWnd();
    SetEditRect();
}

void TRxSpinEdit::wmSize(TMessage& Message) {
    TCustomEdit::Dispatch(Message);
    const Integer least = GetMinHeight();
    // Too short: the height is raised and layout waits for the resize that the raise causes.
    if (Height() < least) {
        SetHeight(least);
        return;
    }
    ResizeButton();
    SetEditRect();
}

bool TRxSpinEdit::IsValidChar(char Key) {
    AnsiString allowed = "+-0123456789";
    const AnsiString text = Text();
    if (valueType_ == vtFloat) {
        // A decimal separator and an exponent letter may each be typed only while the text does
        // not already hold one; the check for E ignores case.
        if (text.find(DecimalSeparator) == AnsiString::npos) allowed += DecimalSeparator;
        if (UpperCase(text).find('E') == AnsiString::npos) allowed += "eE";
    } else if (valueType_ == vtHex) {
        allowed += "ABCDEFabcdef";
    }
    // Control characters (codes below 32) always count as valid here.
    const bool control = static_cast<unsigned char>(Key) < 32;
    const bool valid = allowed.find(Key) != AnsiString::npos || control;
    // With the editor disabled, only control keys other than Backspace get through, so text can be
    // neither typed nor deleted, while Enter and Escape still work.
    if (!editorEnabled_ && valid) return control && Key != Backspace;
    return valid;
}

void TRxSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
    TCustomEdit::KeyDown(Key, Shift);
    if (!arrowKeys_ || (Key != VK_UP && Key != VK_DOWN)) return;
    if (Key == VK_UP)
        UpClick(this);
    else
        DownClick(this);
    // Zeroed so the edit does not also move the caret.
    Key = 0;
}

void TRxSpinEdit::KeyPress(char& Key) {
    if (!IsValidChar(Key)) {
        Key = 0;
        MessageBeep(0);
    }
    if (Key == 0) return;
    TCustomEdit::KeyPress(Key);
    if (Key != Enter && Key != Escape) return;
    // The form's default and cancel buttons hear Enter and Escape.
    if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, static_cast<Byte>(Key), 0);
    // Enter is then swallowed so the multiline edit does not insert a line break; Escape is left
    // as it is.
    if (Key == Enter) Key = 0;
}

void TRxSpinEdit::Change() {
    // step writes the text with changing_ set, then calls Change itself once, and only if the text
    // differs.
    if (!changing_) TCustomEdit::Change();
}

void TRxSpinEdit::step(TSpinValue Delta, const TNotifyEvent& Event) {
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    changing_ = true;
    const AnsiString before = Text();
    try {
        SetValue(Value() + Delta);
    } catch (...) {
        changing_ = false;
        throw;
    }
    changing_ = false;
    // Compared without case, so hex text going from "ff" to "FF" counts as no change. The click
    // event still fires when clamping leaves the text as it was.
    if (CompareText(Text(), before) != 0) {
        SetModified(true);
        Change();
    }
    if (Event) Event(this);
}

void TRxSpinEdit::UpClick(TObject*) {
    step(increment_, OnTopClick);
}

void TRxSpinEdit::DownClick(TObject*) {
    step(-increment_, OnBottomClick);
}

void TRxSpinEdit::UpDownClick(TObject*, TUDBtnType Button) {
    // The standard up-down has no focus control, so the edit takes focus here before stepping.
    if (TabStop() && CanFocus()) SetFocus();
    if (Button == btNext)
        UpClick(this);
    else
        DownClick(this);
}

void TRxSpinEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SIZE:
        wmSize(Message);
        break;
    case WM_PASTE:
    case WM_CUT:
        // Paste and cut are dropped while the editor is disabled or read-only.
        if (editorEnabled_ && !ReadOnly()) TCustomEdit::Dispatch(Message);
        break;
    case CM_ENTER:
        // Selects all only when focus does not come from a mouse click, so a click can still place
        // the caret.
        if (AutoSelect() && !ControlState().Contains(csLButtonDown)) SelectAll();
        TCustomEdit::Dispatch(Message);
        break;
    case CM_EXIT: {
        TCustomEdit::Dispatch(Message);
        const TSpinValue value = Value();
        // Leaving the edit clamps an out-of-range value: with MinValue 0 and MaxValue 10, "25"
        // becomes "10". Unreadable text reads as MinValue, which passes CheckValue, so it is left
        // as it is.
        if (CheckValue(value) != value) SetValue(value);
        break;
    }
    case CM_ENABLEDCHANGED:
        TCustomEdit::Dispatch(Message);
        if (upDown_) {
            // The up-down follows the edit's enabled state and is re-laid out; the diagonal button
            // only follows the state.
            upDown_->SetEnabled(Enabled());
            ResizeButton();
        } else if (button_) {
            button_->SetEnabled(Enabled());
        }
        break;
    case CM_FONTCHANGED:
    case CM_CTL3DCHANGED:
    case CM_BIDIMODECHANGED:
        TCustomEdit::Dispatch(Message);
        // Font, 3D and reading-direction changes all move or resize the button, so the layout and
        // the text rectangle are redone.
        ResizeButton();
        SetEditRect();
        break;
    default:
        TCustomEdit::Dispatch(Message);
    }
}

// ---- Published properties ------------------------------------------------------------------

namespace {

// Names are given in the order of the enum values, so each name streams as the value at its
// position.
const TTypeInfo* const valueTypeType = DefineEnum<TRxSpinEdit::TValueType>("TValueType", {"vtInt", "vtFloat", "vtHex"});
const TTypeInfo* const buttonKindType = DefineEnum<TSpinButtonKind>("TSpinButtonKind", {"bkStandard", "bkDiagonal"});

const TClass spinButtonClass = DescribeClass<TRxSpinButton, TGraphicControl>([](TClassBuilder<TRxSpinButton>& c) {
    c.Property("DownGlyph", &TRxSpinButton::DownGlyph, &TRxSpinButton::SetDownGlyph);
    c.Property("UpGlyph", &TRxSpinButton::UpGlyph, &TRxSpinButton::SetUpGlyph);
    c.Property("FocusControl", &TRxSpinButton::FocusControl, &TRxSpinButton::SetFocusControl);
    c.Property("OnTopClick", &TRxSpinButton::OnTopClick, &TRxSpinButton::OnTopClick);
    c.Property("OnBottomClick", &TRxSpinButton::OnBottomClick, &TRxSpinButton::OnBottomClick);
});

const TClass upDownClass = DescribeClass<TRxUpDown, TCustomUpDown>([](TClassBuilder<TRxUpDown>& c) {
    c.Property("OnClick", &TRxUpDown::OnClick, &TRxUpDown::OnClick);
});

const TClass spinEditClass = DescribeClass<TRxSpinEdit, TCustomEdit>([](TClassBuilder<TRxSpinEdit>& c) {
    using T = TRxSpinEdit;
    // A property equal to its Default is not written when the form is saved.
    c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
    c.Property("ArrowKeys", &T::ArrowKeys, &T::SetArrowKeys).Default(true);
    c.Property("ButtonKind", &T::ButtonKind, &T::SetButtonKind).Default(bkDiagonal);
    c.Property("Decimal", &T::Decimal, &T::SetDecimal).Default(Byte{2});
    c.Property("EditorEnabled", &T::EditorEnabled, &T::SetEditorEnabled).Default(true);
    c.Property("Increment", &T::Increment, &T::SetIncrement).Stored(&T::IsIncrementStored);
    c.Property("MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
    c.Property("MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
    c.Property("ValueType", &T::ValueType, &T::SetValueType).Default(TRxSpinEdit::vtInt);
    // Value is streamed through the getter and SetValue, so a loaded value is clamped and written
    // as text.
    c.Property("Value", &T::Value, &T::SetValue).Stored(&T::IsValueStored);
    c.Property("OnTopClick", &T::OnTopClick, &T::OnTopClick);
    c.Property("OnBottomClick", &T::OnBottomClick, &T::OnBottomClick);
});

struct RegisterSpinClasses {
    // Runs at static initialisation, so streaming can find all three classes by name before any
    // form loads.
    RegisterSpinClasses() {
        RegisterClasses({ClassOf<TRxSpinButton>(), ClassOf<TRxUpDown>(), ClassOf<TRxSpinEdit>()});
    }
} registerSpinClasses;

} // namespace
