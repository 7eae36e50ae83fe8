// The floating-point spin edit: reading and writing the value as text, the
// arrows and the arrow keys, the drop-down track bar dragged from its
// button, and the gauge along the bottom edge.
#include "components/VellSpinEdit.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Pictures.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cmath>

namespace {

// Posted after each step: the arrows go back to the middle of their range,
// so that both stay usable.
constexpr UINT ResetUpDownMessage = 0x0D00;
// The arrows' range is 0 to 100, so 50 leaves room to step either way before the next reset.
constexpr SmallInt UpDownMiddle = 50;
// The track bar's resolution: the value's range maps onto positions 0 to this many.
constexpr Integer TrackBarSteps = 1000;
constexpr Integer TrackBarTickFrequency = 50;
constexpr Integer TrackBarThumbLength = 15;
constexpr Integer TrackBarPanelBorder = 4;
// The popup form is the track bar's default breadth less this.
constexpr Integer TrackBarBreadthTrim = 10;
constexpr Integer ButtonWidth = 13;
constexpr Integer MinPrecision = 0;
constexpr Integer MaxPrecision = 6;
constexpr Integer MinTrackBarWidth = 50;
constexpr Integer MaxTrackBarWidth = 300;
// The blend factor that gives the whole end colour; 0 gives the whole begin colour.
constexpr Integer BlendScale = 256;
// Stands in for an empty or inverted range, so the divisions that use it never divide by zero.
constexpr double EmptyRange = 100;
// The button becomes the only member of this group while it is held down.
constexpr Integer HeldButtonGroup = 1;

// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
Integer roundAway(double Value) {
    return static_cast<Integer>(std::round(Value));
}

// Rounds to the nearest multiple of Step, e.g. 7.4 with Step 0.5 gives round(14.8) * 0.5 = 7.5; a
// Step of 0 or less leaves the value as it is.
double snapped(double Value, double Step) {
    return Step > 0 ? std::round(Value / Step) * Step : Value;
}

double rangeOrDefault(double Min, double Max) {
    return Max - Min > 0 ? Max - Min : EmptyRange;
}

// Interpolates each of the three 8-bit channels on its own, e.g. a channel going from 0 to 255
// with Factor 128 gives 0 + 255 * 128 / 256 = 127.
TColor blend(TColor Begin, TColor End, Integer Factor) {
    const Integer from = ColorToRGB(Begin);
    const Integer to = ColorToRGB(End);
    Integer result = 0;
    for (int shift : {0, 8, 16}) {
        const Integer a = (from >> shift) & 0xFF;
        const Integer b = (to >> shift) & 0xFF;
        result |= ((a + (b - a) * Factor / BlendScale) & 0xFF) << shift;
    }
    return result;
}

} // namespace

// ---- TAGauge -----------------------------------------------------------------------------------------

TAGauge::TAGauge(TComponent* AOwner, TVellSpinEdit* Edit)
    : TCustomControl(AOwner), edit_(Edit), beginColor_(clHighlight) {}

// Each gauge setter repaints only when the value really changes.
void TAGauge::SetGaugeBeginColor(TColor Value) {
    if (Value == beginColor_) return;
    beginColor_ = Value;
    Invalidate();
}

void TAGauge::SetGaugeEndColor(TColor Value) {
    if (Value == endColor_) return;
    endColor_ = Value;
    Invalidate();
}

void TAGauge::SetGaugeAroundCenter(double Value) {
    if (Value == aroundCenter_) return;
    aroundCenter_ = Value;
    Invalidate();
}

// Presses and the bar both use the gauge's own range.
TAGauge::TBar TAGauge::BarIn(const TRect& R) const {
    double min, max;
    edit_->GaugeRange(min, max);
    const double range = rangeOrDefault(min, max);
    const double value = edit_->ShownValue();
    // W is the width less one. For R 101 wide, min 0, max 100 and value 25, X = round(25 * 100 /
    // 100 + 1) = 26, capped at W.
    const Integer W = R.Width() - 1;
    const Integer X = std::min(roundAway((value - min) * W / range + 1), W);
    const double centre = aroundCenter_;
    TBar bar;
    // With the centre inside, the bar runs between the centre and the value. For centre 50 in the
    // example, CX = 51, so it covers R.Left + 26 to R.Left + 51. At the value itself nothing is
    // drawn.
    if (min <= centre && centre < max) {
        const Integer CX = std::min(roundAway((centre - min) * W / range + 1), W);
        bar.Left = R.Left + std::min(CX, X);
        bar.Right = R.Left + std::max(CX, X);
        bar.Drawn = value != centre;
    } else {
        bar.Left = R.Left;
        bar.Right = R.Left + X;
        bar.Drawn = X > 0;
    }
    // This test is stricter than the one above: a centre equal to min still draws the bar from CX,
    // but it gets no centre mark and its colour follows the plain range.
    const bool centreInside = min < centre && centre < max;
    double factor;
    if (centreInside) {
        // The colour grows with the distance from the centre towards the nearer bound: a value of
        // 25 with centre 50 and min 0 gives 25 * 256 / 50 + 1 = 129, about half way.
        factor = value <= centre ? (centre - value) * BlendScale / (centre - min) + 1
                                 : (value - centre) * BlendScale / (max - centre) + 1;
        bar.CenterX = R.Left + std::min(roundAway((centre - min) * W / range + 1), W);
    } else {
        // Without a centre the colour follows the whole range: value 25 of 0 to 100 gives 25 * 256
        // / 100 + 1 = 65.
        factor = (value - min) * BlendScale / range + 1;
    }
    // Values beyond the bounds keep the end colours.
    bar.Color = blend(beginColor_, endColor_, std::clamp(roundAway(factor), 0, BlendScale));
    return bar;
}

// A gauge too narrow to divide by sets nothing.
bool TAGauge::ValueAt(Integer X, double& Value) const {
    double min, max;
    edit_->GaugeRange(min, max);
    // One pixel of frame on each side is not part of the scale.
    const Integer usable = Width() - 2;
    if (max - min <= 0 || usable <= 0) return false;
    // For width 102, usable is 100. In the range 0 to 100, X 37 gives 37, or 35 when
    // IncrementGauge is 5. X at or left of 0 gives min. SetValue still clamps the result to
    // MinValue and MaxValue.
    Value = X > 0 ? snapped(X * (max - min) / usable + min, incrementGauge_) : min;
    return true;
}

void TAGauge::applyPosition(Integer X) {
    double value;
    if (ValueAt(X, value)) edit_->SetValue(value);
}

void TAGauge::paintAsBar(TCanvas* Canvas, const TRect& R) {
    // The edit's own colour fills the part the bar leaves empty.
    Canvas->Brush()->SetColor(edit_->Color());
    Canvas->FillRect(R);
    const TBar bar = BarIn(R);
    if (bar.Drawn) {
        Canvas->Brush()->SetColor(bar.Color);
        Canvas->FillRect({bar.Left, R.Top, bar.Right, R.Bottom});
    }
    if (bar.CenterX >= 0) {
        Canvas->Pen()->SetColor(clWindowFrame);
        Canvas->MoveTo(bar.CenterX, R.Top);
        // The mark is drawn one pixel past the rectangle's height.
        Canvas->LineTo(bar.CenterX, R.Top + R.Height() + 1);
    }
}

// Drawn off screen in a button-face frame and copied in one piece.
void TAGauge::Paint() {
    TBitmap buffer;
    buffer.SetSize(Width(), Height());
    TCanvas* canvas = buffer.Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect({0, 0, Width(), Height()});
    // The one-pixel inset leaves a button-face frame round the bar.
    paintAsBar(canvas, {1, 1, Width() - 1, Height() - 1});
    Canvas()->Draw(0, 0, &buffer);
}

void TAGauge::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // Only a left press starts tracking; other buttons reach the base class and nothing more.
    if (Button != mbLeft) return;
    tracking_ = true;
    applyPosition(X);
    // Focus goes back to the edit, with nothing selected, so the keys keep working on the value.
    if (edit_->CanFocus()) edit_->SetFocus();
    edit_->SetSelLength(0);
}

void TAGauge::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (tracking_) applyPosition(X);
}

void TAGauge::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !tracking_) return;
    tracking_ = false;
    // The release point is applied too, so the value always ends where the button went up.
    applyPosition(X);
    if (edit_->AutoSelect()) edit_->SelectAll();
}

void TAGauge::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_ERASEBKGND) {
        // A result of 1 reports the background as erased. Paint covers every pixel from its
        // buffer, so Windows erasing first would only add flicker.
        Message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(Message);
}

// ---- TVellPopupForm ----------------------------------------------------------------------------------

void TVellPopupForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    // The form loses its frame and caption and becomes a child window. The tool-window and topmost
    // styles keep it off the taskbar and above other windows.
    Params.Style &= ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME);
    Params.Style |= WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_WINDOWEDGE;
}

void TVellPopupForm::CreateWnd() {
    TForm::CreateWnd();
    ::SetParent(WindowHandle(), GetDesktopWindow());
}

// ---- TVellSpinEdit: construction and layout ----------------------------------------------------------

TVellSpinEdit::TVellSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    buttonPanel_ = new TPanel(this);
    buttonPanel_->SetBevelOuter(bvNone);
    buttonPanel_->SetColor(clBtnFace);
    buttonPanel_->SetParent(this);
    gauge_ = new TAGauge(this, this);
    gauge_->SetParent(this);

    upDown_ = new TUpDown(this);
    // The button below starts at x 15, one pixel past these 13-pixel-wide arrows.
    upDown_->SetBounds(1, 1, 13, 17);
    upDown_->SetArrowKeys(true);
    upDown_->SetMin(0);
    upDown_->SetMax(100);
    upDown_->SetPosition(1);
    upDown_->SetIncrement(1);
    // Each arrow click goes through UpDownClick, the same path the Up and Down keys take.
    upDown_->OnClick = TUDClickEvent(this, &TVellSpinEdit::UpDownClick);
    upDown_->SetParent(buttonPanel_);

    button_ = new TSpeedButton(this);
    button_->SetBounds(15, 1, ButtonWidth, button_->Height());
    button_->SetNumGlyphs(1);
    // The whole track bar session runs in these three handlers. A press drops the form down, a
    // move sets the value from the pointer, and the release closes it.
    button_->OnMouseDown = TMouseEvent(this, &TVellSpinEdit::SpeedButtonMouseDown);
    button_->OnMouseMove = TMouseMoveEvent(this, &TVellSpinEdit::SpeedButtonMouseMove);
    button_->OnMouseUp = TMouseEvent(this, &TVellSpinEdit::SpeedButtonMouseUp);
    button_->SetParent(buttonPanel_);

    popupForm_ = new TVellPopupForm(this);
    popupForm_->SetFormStyle(fsStayOnTop);
    popupForm_->OnShow = TNotifyEvent(this, &TVellSpinEdit::OnFormShow);
    auto* trackPanel = new TPanel(popupForm_);
    trackPanel->SetBorderWidth(TrackBarPanelBorder);
    trackPanel->SetAlign(alClient);
    trackPanel->SetParent(popupForm_);
    trackBar_ = new TTrackBar(popupForm_);
    // The popup form's breadth across the track bar; SetButtonHandle gives it this size, turned to
    // match the orientation.
    trackBarBreadth_ = trackBar_->Height() - TrackBarBreadthTrim;
    trackBar_->SetMin(0);
    trackBar_->SetMax(TrackBarSteps);
    trackBar_->SetFrequency(TrackBarTickFrequency);
    trackBar_->SetTabStop(false);
    trackBar_->SetAlign(alClient);
    trackBar_->SetThumbLength(TrackBarThumbLength);
    trackBar_->SetTickMarks(tmTopLeft);
    trackBar_->SetParent(trackPanel);

    // Loads the glyph and sizes the popup form for the starting orientation; the track bar must
    // exist by now.
    SetButtonHandle();
    SetCursor(crArrow);
    SetValue(0);
    increment_ = 1.0;
}

TVellSpinEdit::~TVellSpinEdit() = default;

void TVellSpinEdit::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    // Clipping the children keeps the edit from painting over the arrows, the button and the
    // gauge.
    Params.Style |= WS_CLIPCHILDREN;
}

void TVellSpinEdit::CreateWnd() {
    TCustomEdit::CreateWnd();
    SetEditRect();
}

void TVellSpinEdit::SetEditRect() {
    if (!HandleAllocated()) return;
    // The text area is set to the whole client area with no redraw, and only once a window handle
    // exists.
    RECT R{0, 0, ClientWidth(), ClientHeight() + 1};
    SendMessageA(WindowHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&R));
}

Integer TVellSpinEdit::GetMinHeight() {
    HDC dc = GetDC(nullptr);
    TEXTMETRICA system{};
    GetTextMetricsA(dc, &system);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The quarter of the smaller of the system and font heights leaves room above and below the
    // text. With both 16, a one-pixel SM_CYBORDER and gauge height 5, this gives 16 + 4 + 4 + 2 +
    // 5 + 1 = 32.
    const Integer smaller = std::min(system.tmHeight, metrics.tmHeight);
    return metrics.tmHeight + smaller / 4 + 4 * GetSystemMetrics(SM_CYBORDER) + 2 + gaugeHeight_ + 1;
}

// The arrows and the button sit at the right end above the gauge.
void TVellSpinEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // The layout is skipped while any child is still null, as it is before the constructor has
    // created them all.
    if (buttonPanel_ && upDown_ && button_ && gauge_) {
        const Integer buttonWidth = button_->Visible() ? button_->Width() : 0;
        // For a height of 32 and gauge height 5, the panel is 23 high, the arrows and button 21,
        // and the gauge starts at y 22 with height 7.
        const Integer panelHeight = AHeight - 3 - gaugeHeight_ - 1;
        // With the arrows and button both 13 wide, the panel is 29 wide and sits 33 pixels in from
        // the right edge. A hidden button takes up no width.
        buttonPanel_->SetBounds(AWidth - 4 - upDown_->Width() - buttonWidth - 3, 0,
                                upDown_->Width() + buttonWidth + 3, panelHeight);
        upDown_->SetHeight(panelHeight - 2);
        button_->SetHeight(panelHeight - 2);
        gauge_->SetBounds(0, AHeight - 4 - gaugeHeight_ - 1, AWidth - 4, gaugeHeight_ + 2);
    }
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TVellSpinEdit::wmSize(TMessage& Message) {
    TCustomEdit::Dispatch(Message);
    const Integer minHeight = GetMinHeight();
    // A height below the minimum is raised to it; otherwise the text area follows the new size.
    if (Height() < minHeight)
        SetHeight(minHeight);
    else if (upDown_ && button_)
        SetEditRect();
}

// ---- Value -------------------------------------------------------------------------------------------

double TVellSpinEdit::Value() {
    const AnsiString text = Text();
    // An empty text or a lone minus sign, as seen while typing a negative number, reads as 0.
    if (text.empty() || text == "-") {
        SetText("0");
        return 0;
    }
    double value;
    if (TryStrToFloat(text, value)) return value;
    // Text that is not a number is replaced, so reading the value can change the text.
    SetText(FloatToStr(minValue_));
    return minValue_;
}

double TVellSpinEdit::ShownValue() {
    const AnsiString text = Text();
    if (text.empty() || text == "-") return 0;
    double value;
    // Reads as Value does but writes nothing, so painting never changes what the user is typing.
    return TryStrToFloat(text, value) ? value : minValue_;
}

double TVellSpinEdit::CheckValue(double V) const {
    // Equal bounds, 0 to 0 for example, turn clamping off.
    if (maxValue_ == minValue_) return V;
    if (V < minValue_) return minValue_;
    if (V > maxValue_) return maxValue_;
    return V;
}

AnsiString TVellSpinEdit::valuePattern() const {
    // Precision 2 gives the pattern "0.00", which shows 3.14159 as "3.14".
    return "0." + AnsiString(precision_, '0');
}

void TVellSpinEdit::SetValue(double V) {
    // Value() may itself rewrite an unreadable text before the comparison. An equal value changes
    // nothing and fires no OnChange.
    if (Value() == V) return;
    showValue(V);
}

void TVellSpinEdit::showValue(double V) {
    SetText(FormatFloat(valuePattern(), CheckValue(V)));
    gauge_->Invalidate();
    // An open track bar follows values set from anywhere else.
    if (popupForm_->Visible()) UpdateFormView();
    // OnChange stays silent while the component is being loaded.
    if (!loading() && OnChange) OnChange(this);
}

void TVellSpinEdit::SetMinValue(double Value) {
    if (Value == minValue_) return;
    minValue_ = Value;
    // this-> is needed because the parameter Value hides the member function. A current value now
    // below the new bound is raised to it.
    if (this->Value() < minValue_) SetValue(minValue_);
    gauge_->Invalidate();
}

void TVellSpinEdit::SetMaxValue(double Value) {
    if (Value == maxValue_) return;
    maxValue_ = Value;
    if (this->Value() > maxValue_) SetValue(maxValue_);
    gauge_->Invalidate();
}

void TVellSpinEdit::SetGaugeMinValue(double Value) {
    if (Value == gaugeMinValue_) return;
    gaugeMinValue_ = Value;
    gauge_->Invalidate();
}

void TVellSpinEdit::SetGaugeMaxValue(double Value) {
    if (Value == gaugeMaxValue_) return;
    gaugeMaxValue_ = Value;
    gauge_->Invalidate();
}

void TVellSpinEdit::GaugeRange(double& Min, double& Max) const {
    // The gauge has its own bounds only when either of them is non-zero: 0 and 10 give a gauge of
    // 0 to 10, while 0 and 0 fall back to MinValue and MaxValue.
    const bool ownBounds = gaugeMinValue_ != 0 || gaugeMaxValue_ != 0;
    Min = ownBounds ? gaugeMinValue_ : minValue_;
    Max = ownBounds ? gaugeMaxValue_ : maxValue_;
}

double TVellSpinEdit::GaugeAroundCenter() const {
    return gauge_->GaugeAroundCenter();
}
void TVellSpinEdit::SetGaugeAroundCenter(double Value) {
    gauge_->SetGaugeAroundCenter(Value);
}
double TVellSpinEdit::IncrementGauge() const {
    return gauge_->IncrementGauge();
}
void TVellSpinEdit::SetIncrementGauge(double Value) {
    gauge_->SetIncrementGauge(Value);
}
TColor TVellSpinEdit::GaugeBeginColor() const {
    return gauge_->GaugeBeginColor();
}
void TVellSpinEdit::SetGaugeBeginColor(TColor Value) {
    gauge_->SetGaugeBeginColor(Value);
}
TColor TVellSpinEdit::GaugeEndColor() const {
    return gauge_->GaugeEndColor();
}
void TVellSpinEdit::SetGaugeEndColor(TColor Value) {
    gauge_->SetGaugeEndColor(Value);
}

void TVellSpinEdit::SetPrecision(Integer Value) {
    // Values outside 0 to 6 are clamped, not rejected.
    Value = std::clamp(Value, MinPrecision, MaxPrecision);
    if (Value == precision_) return;
    precision_ = Value;
    // The current value is rewritten with the new pattern, e.g. "1.50" becomes "1.5000" at
    // precision 4.
    SetText(FormatFloat(valuePattern(), this->Value()));
}

void TVellSpinEdit::SetGaugeHeight(Integer Value) {
    if (Value == gaugeHeight_) return;
    gaugeHeight_ = Value;
    // Running SetBounds again with the same bounds lays the panel and the gauge out for the new
    // gauge height.
    SetBounds(Left(), Top(), Width(), Height());
}

void TVellSpinEdit::SetTrackBarWidth(Integer Value) {
    // The new length is only stored; the form takes it the next time it opens or the orientation
    // changes.
    trackBarWidth_ = std::clamp(Value, MinTrackBarWidth, MaxTrackBarWidth);
}

void TVellSpinEdit::SetTrackBarOrientation(TTrackBarOrientation Value) {
    if (Value == trackBarOrientation_) return;
    trackBarOrientation_ = Value;
    SetButtonHandle();
}

void TVellSpinEdit::SetTrackBarEnabled(bool Value) {
    if (Value == trackBarEnabled_) return;
    trackBarEnabled_ = Value;
    button_->SetVisible(Value);
    // The panel is laid out again without the hidden button's width, and the text area is reset to
    // match.
    SetBounds(Left(), Top(), Width(), Height());
    SetEditRect();
    Invalidate();
}

void TVellSpinEdit::SetButtonHandle() {
    const bool horizontal = trackBarOrientation_ == trHorizontal;
    trackBar_->SetOrientation(trackBarOrientation_);
    TBitmap glyph;
    // The glyph is loaded by resource name from the module's own resources.
    glyph.LoadFromResourceName(HInstance(), horizontal ? "DropDown" : "DropLeft");
    button_->SetGlyph(&glyph);
    if (horizontal)
        popupForm_->SetBounds(popupForm_->Left(), popupForm_->Top(), trackBarWidth_, trackBarBreadth_);
    else
        popupForm_->SetBounds(popupForm_->Left(), popupForm_->Top(), trackBarBreadth_, trackBarWidth_);
}

// ---- Arrows and keys ---------------------------------------------------------------------------------

void TVellSpinEdit::UpDownClick(TObject*, TUDBtnType Button) {
    const double value = Value();
    if (Button == btNext) {
        // A step that would reach or pass the bound lands on it, or with wrap_ jumps to the other
        // bound. With 0 to 100 and Increment 1, 98 steps to 99, but 99.5 goes straight to 100.
        if (maxValue_ - increment_ > value)
            SetValue(value + increment_);
        else
            SetValue(wrap_ ? minValue_ : maxValue_);
    } else {
        if (minValue_ + increment_ < value)
            SetValue(value - increment_);
        else
            SetValue(wrap_ ? maxValue_ : minValue_);
    }
    // Posted rather than done at once, so the arrows are re-centred after the control has finished
    // handling this click.
    if (HandleAllocated()) PostMessageA(WindowHandle(), ResetUpDownMessage, 0, 0);
    selectAllUnlessPressed();
    gauge_->Invalidate();
}

void TVellSpinEdit::selectAllUnlessPressed() {
    // A negative key state means the left button is held, so nothing is selected in the middle of
    // a mouse press.
    if (AutoSelect() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
}

void TVellSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
    if (Key == VK_UP || Key == VK_DOWN) {
        // Up steps as the upper arrow does, and Down as the lower one.
        UpDownClick(upDown_, Key == VK_UP ? btNext : btPrev);
        // A key set to 0 is not handled again by the base class.
        Key = 0;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TVellSpinEdit::Change() {
    // Every edit of the text repaints the gauge, which reads ShownValue.
    gauge_->Invalidate();
    if (!loading() && OnChange) OnChange(this);
}

// Leaving the field clamps the value; reading it has already replaced a text that was not a number.
void TVellSpinEdit::cmExit(TMessage& Message) {
    // The base class handles the exit first; Value() then turns the text into a number, and
    // out-of-range values are pulled in, e.g. 150 becomes 100 when MaxValue is 100.
    TCustomEdit::Dispatch(Message);
    const double value = Value();
    const double checked = CheckValue(value);
    if (checked != value) SetValue(checked);
}

void TVellSpinEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_EXIT:
        cmExit(Message);
        break;
    case WM_SIZE:
        wmSize(Message);
        break;
    case WM_PASTE:
    case WM_CUT:
        // Paste and cut are dropped when EditorEnabled is off or the edit is read-only.
        if (editorEnabled_ && !ReadOnly()) TCustomEdit::Dispatch(Message);
        break;
    case ResetUpDownMessage:
        upDown_->SetPosition(UpDownMiddle);
        break;
    default:
        TCustomEdit::Dispatch(Message);
    }
}

// ---- The drop-down track bar -------------------------------------------------------------------------

void TVellSpinEdit::SpeedButtonMouseDown(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
    if (Button != mbLeft) return;
    // The press point is kept in screen coordinates for OnFormShow.
    pressPoint_ = button_->ClientToScreen({X, Y});
    const TPoint origin = button_->ClientToScreen({0, 0});
    // A horizontal bar drops below the button's left edge, and a vertical one below and to the
    // right of it.
    const Integer left = trackBarOrientation_ == trHorizontal ? origin.x : origin.x + button_->Width();
    popupForm_->SetBounds(left, origin.y + button_->Height(), popupForm_->Width(), popupForm_->Height());
    UpdateFormView();
}

void TVellSpinEdit::UpdateFormView() {
    const double range = rangeOrDefault(minValue_, maxValue_);
    // With 0 to 100 and value 25, the position is trunc(25 * 1000 / 100) = 250, capped at 1000.
    Integer position = std::min(static_cast<Integer>(std::trunc((Value() - minValue_) * TrackBarSteps / range)),
                                TrackBarSteps);
    // A vertical track bar has its minimum at the top, so the position is turned round (250
    // becomes 750) to put large values higher up.
    if (trackBarOrientation_ == trVertical) position = trackBar_->Max() - position;
    trackBar_->SetPosition(position);
    if (trackBarOrientation_ == trHorizontal)
        popupForm_->SetWidth(trackBarWidth_);
    else
        popupForm_->SetHeight(trackBarWidth_);
    // Focus stays in the edit so the keys keep working while the form is open.
    if (CanFocus()) SetFocus();
    SetSelLength(0);
    popupForm_->Show();
}

// The form moves so that the thumb lies under the pointer.
void TVellSpinEdit::OnFormShow(TObject*) {
    RECT thumb{};
    // The thumb's rectangle is in the track bar's client coordinates.
    SendMessageA(trackBar_->Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    if (trackBarOrientation_ == trHorizontal)
        popupForm_->SetLeft(pressPoint_.x - thumb.Left - thumb.Width() / 2 - 4);
    else
        popupForm_->SetTop(pressPoint_.y - thumb.Top - thumb.Height() / 2 - 4);
    // Alone in its group with all-up allowed, the button can stay drawn down for the whole drag
    // and still be raised again.
    button_->SetGroupIndex(HeldButtonGroup);
    button_->SetAllowAllUp(true);
    button_->SetDown(true);
}

// The pointer's place along the channel sets the value; a channel no longer
// than the thumb sets nothing.
void TVellSpinEdit::SpeedButtonMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
    // The button keeps getting moves while it is held; they count only while the form is open.
    if (!popupForm_->Visible()) return;
    RECT channel{}, thumb{};
    SendMessageA(trackBar_->Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageA(trackBar_->Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const TPoint origin = trackBar_->ClientToScreen({0, 0});
    const TPoint pointer = button_->ClientToScreen({X, Y});
    Integer length, offset;
    if (trackBarOrientation_ == trHorizontal) {
        // The thumb's centre moves through the channel less one thumb. With a channel of 120 and a
        // thumb of 10, length is 110, and a pointer 55 pixels past its start gives 55 * (100 - 0)
        // / 110 + 0 = 50.
        length = channel.Width() - thumb.Width();
        offset = pointer.x - (origin.x + channel.Left + thumb.Width() / 2);
    } else {
        // A vertical track bar reports its channel turned on its side.
        channel = {channel.Top, channel.Left, channel.Bottom, channel.Right};
        length = channel.Height() - thumb.Height();
        // The offset is counted from the bottom, so the top of a vertical bar means MaxValue.
        offset = length - (pointer.y - (origin.y + channel.Top + thumb.Height() / 2));
    }
    if (length <= 0) return;
    offset = std::clamp(offset, 0, length);
    // The drag uses MinValue and MaxValue, not the gauge's range, and snaps to IncrementGauge.
    SetValue(snapped(offset * (maxValue_ - minValue_) / length + minValue_, IncrementGauge()));
}

void TVellSpinEdit::SpeedButtonMouseUp(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
    if (Button != mbLeft) return;
    // The form closes only on a left release, the same button that opened it.
    popupForm_->Hide();
    button_->SetDown(false);
    // Group index 0 lets the button come back up on its own again.
    button_->SetGroupIndex(0);
    selectAllUnlessPressed();
}

// ---- Published properties ----------------------------------------------------------------------------

namespace {

const TClass vellSpinEditClass = DescribeClass<TVellSpinEdit, TCustomEdit>([](TClassBuilder<TVellSpinEdit>& c) {
    using E = TVellSpinEdit;
    // Each property ties a published name to its getter and setter. The defaults given for
    // GaugeHeight, Precision, TrackBarEnabled, TrackBarOrientation and TrackBarWidth match the
    // member initialisers.
    c.Property("AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(true);
    c.Property("EditorEnabled", &E::EditorEnabled, &E::SetEditorEnabled).Default(true);
    c.Property("GaugeAroundCenter", &E::GaugeAroundCenter, &E::SetGaugeAroundCenter);
    c.Property("GaugeBeginColor", &E::GaugeBeginColor, &E::SetGaugeBeginColor).Type(TypeInfoColor());
    c.Property("GaugeEndColor", &E::GaugeEndColor, &E::SetGaugeEndColor).Type(TypeInfoColor());
    c.Property("GaugeHeight", &E::GaugeHeight, &E::SetGaugeHeight).Default(5);
    c.Property("GaugeMaxValue", &E::GaugeMaxValue, &E::SetGaugeMaxValue);
    c.Property("GaugeMinValue", &E::GaugeMinValue, &E::SetGaugeMinValue);
    c.Property("Increment", &E::Increment, &E::SetIncrement);
    c.Property("IncrementGauge", &E::IncrementGauge, &E::SetIncrementGauge);
    c.Property("MaxValue", &E::MaxValue, &E::SetMaxValue);
    c.Property("MinValue", &E::MinValue, &E::SetMinValue);
    c.Property("Precision", &E::Precision, &E::SetPrecision).Default(2);
    c.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
    c.Property("TrackBarEnabled", &E::TrackBarEnabled, &E::SetTrackBarEnabled).Default(true);
    c.Property("TrackBarOrientation", &E::TrackBarOrientation, &E::SetTrackBarOrientation).Default(trHorizontal);
    c.Property("TrackBarWidth", &E::TrackBarWidth, &E::SetTrackBarWidth).Default(150);
    c.Property("Value", &E::Value, &E::SetValue);
    c.Property("OnChange", &E::OnChange, &E::OnChange);
});

struct RegisterVellSpinEdit {
    // The class is registered when this static object is constructed, before any code in the
    // program uses it by name.
    RegisterVellSpinEdit() { RegisterClass(vellSpinEditClass); }
} registerVellSpinEdit;

} // namespace
