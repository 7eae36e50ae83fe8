// The scrolling containers: how a control scroll bar maps its range and
// position onto the window's bar, how the range follows the children, and
// the scroll box's border.
#include "platform/vcl/ScrollBoxes.h"

#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <type_traits>

namespace {

// The largest increment SetIncrement accepts; a value below 1 or above this one is ignored.
constexpr TScrollBarInc MaxIncrement = 32767;
constexpr Integer ScrollBoxWidth = 185;
constexpr Integer ScrollBoxHeight = 41;

// Raises a flag or count for the length of a scope, exceptions included.
template <typename T> class Raised {
public:
    // The destructor puts back the saved value rather than undoing the step, so nested scopes each
    // restore what they found.
    explicit Raised(T& Value) : value_(Value), saved_(Value) {
        if constexpr (std::is_same_v<T, bool>)
            value_ = true;
        else
            ++value_;
    }
    ~Raised() { value_ = saved_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    T& value_;
    T saved_;
};

} // namespace

// ---- TControlScrollBar ------------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind)
    : control_(Control), kind_(Kind) {}

// Range is set before Position so the position is applied with the copied range in place; SetRange
// also turns the owner's AutoScroll off. Margin and Tracking are copied without further effect.
void TControlScrollBar::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TControlScrollBar*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    SetVisible(other->visible_);
    SetRange(other->range_);
    SetPosition(other->position_);
    SetIncrement(other->increment_);
    margin_ = other->margin_;
    tracking_ = other->tracking_;
}

int TControlScrollBar::barCode() const {
    return kind_ == sbHorizontal ? SB_HORZ : SB_VERT;
}

bool TControlScrollBar::reading() const {
    return control_->ComponentState().Contains(csReading) || control_->ComponentState().Contains(csLoading);
}

void TControlScrollBar::SetIncrement(TScrollBarInc Value) {
    if (Value < 1 || Value > MaxIncrement) return;
    increment_ = Value;
}

// While the component is read from a stream the value is stored raw, as the range may not be known
// yet. Otherwise it is clamped to 0..calcRange_: with a range of 500 and a size of 200 the most is
// 300, so 400 becomes 300. Children move by old minus new, so going from 0 to 50 scrolls them by
// -50.
void TControlScrollBar::SetPosition(Integer Value) {
    if (reading()) {
        position_ = Value;
        return;
    }
    Value = std::clamp(Value, 0, calcRange_);
    if (Value != position_) {
        const Integer oldPosition = position_;
        position_ = Value;
        if (kind_ == sbHorizontal)
            control_->ScrollBy(oldPosition - Value, 0);
        else
            control_->ScrollBy(0, oldPosition - Value);
    }
    if (control_->HandleAllocated() && GetScrollPos(control_->Handle(), barCode()) != position_)
        SetScrollPos(control_->Handle(), barCode(), position_, TRUE);
}

void TControlScrollBar::SetRange(Integer Value) {
    // An explicit range turns AutoScroll off so CalcAutoRange does not overwrite it; DoSetRange is
    // the path that keeps the flag.
    control_->autoScroll_ = false;
    DoSetRange(Value);
}

void TControlScrollBar::DoSetRange(Integer Value) {
    range_ = std::max(Value, 0);
    control_->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
    visible_ = Value;
    control_->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
    // Without a window the bar is judged from the range against the uncorrected client size; with
    // one, the style bit that shows the window's bar decides.
    if (!control_->HandleAllocated()) return visible_ && range_ > ControlSize(false, false);
    const LONG style = GetWindowLongA(control_->WindowHandle(), GWL_STYLE);
    return visible_ && (style & (kind_ == sbHorizontal ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// A window with a plain border has its bars inside the border, which the
// system metrics count once already.
Integer TControlScrollBar::ControlSize(bool ControlSB, bool AssumeSB) const {
    LONG style = 0;
    if (control_->HandleAllocated()) style = GetWindowLongA(control_->WindowHandle(), GWL_STYLE);
    const Integer borderAdjust = (style & (WS_BORDER | WS_THICKFRAME)) != 0 ? 1 : 0;
    // With ControlSB the client size is taken as it is. Otherwise, with AssumeSB, the other bar's
    // thickness is taken off when it is not yet shown; without AssumeSB it is added back when it
    // is shown. A client height of 200, a shown horizontal bar, a 17-pixel metric and a plain
    // border give the vertical bar 200 + 17 - 1 = 216.
    auto adjustment = [&](DWORD otherBarStyle, int metric) {
        if (ControlSB) return 0;
        const bool otherShown = (style & otherBarStyle) != 0;
        if (AssumeSB && !otherShown) return -(GetSystemMetrics(metric) - borderAdjust);
        if (!AssumeSB && otherShown) return GetSystemMetrics(metric) - borderAdjust;
        return 0;
    };
    if (kind_ == sbVertical) return control_->ClientHeight() + adjustment(WS_HSCROLL, SM_CYHSCROLL);
    return control_->ClientWidth() + adjustment(WS_VSCROLL, SM_CXVSCROLL);
}

void TControlScrollBar::Update(bool ControlSB, bool AssumeSB) {
    const Integer size = ControlSize(ControlSB, AssumeSB);
    // calcRange_ is the largest position: a range of 500 over a size of 200 gives 300; a hidden
    // bar, or content that fits, gives 0.
    calcRange_ = visible_ ? std::max(range_ - size, 0) : 0;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // With nMax at the range and a page of size + 1, the system's largest position is nMax - nPage
    // + 1 = range - size, the same as calcRange_; nMax 0 when nothing scrolls leaves no room to
    // scroll.
    info.nMax = calcRange_ > 0 ? range_ : 0;
    info.nPage = static_cast<UINT>(size + 1);
    info.nPos = position_;
    info.nTrackPos = position_;
    SetScrollInfo(control_->Handle(), barCode(), &info, TRUE);
    // Clamps the kept position to the new calcRange_, scrolling the children back when the content
    // shrank.
    SetPosition(position_);
    // A page is nine tenths of the uncorrected client size: 200 gives 180.
    pageIncrement_ = ControlSize(true, false) * 9 / 10;
}

// Every step goes through SetPosition, so steps past either end stop at 0 or calcRange_. Dragging
// the thumb moves the content only with Tracking on; otherwise only the final SB_THUMBPOSITION
// does.
void TControlScrollBar::ScrollMessage(WORD ScrollCode, Integer ThumbPosition) {
    switch (ScrollCode) {
    case SB_LINEUP:
        SetPosition(position_ - increment_);
        break;
    case SB_LINEDOWN:
        SetPosition(position_ + increment_);
        break;
    case SB_PAGEUP:
        SetPosition(position_ - pageIncrement_);
        break;
    case SB_PAGEDOWN:
        SetPosition(position_ + pageIncrement_);
        break;
    case SB_THUMBPOSITION:
        SetPosition(ThumbPosition);
        break;
    case SB_THUMBTRACK:
        if (tracking_) SetPosition(ThumbPosition);
        break;
    case SB_TOP:
        SetPosition(0);
        break;
    case SB_BOTTOM:
        SetPosition(calcRange_);
        break;
    default:
        break;
    }
}

// ---- TScrollingWinControl ---------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), horzScrollBar_(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      vertScrollBar_(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
    if (autoScroll_ == Value) return;
    autoScroll_ = Value;
    // Turning it on recomputes both ranges from the children; turning it off zeros them through
    // DoSetRange, which leaves the flag alone.
    if (Value) {
        CalcAutoRange();
    } else {
        horzScrollBar_->DoSetRange(0);
        vertScrollBar_->DoSetRange(0);
    }
}

// A child counts towards the range when it stays at its place on the
// near edge; children aligned to the far edge add their size.
void TScrollingWinControl::CalcAutoRange() {
    // Does nothing while AutoScroll is off or while wmSize holds the counter raised.
    if (!autoScroll_ || autoRangeCount_ > 0) return;
    Integer horzRange = 0;
    Integer horzMargin = 0;
    Integer vertRange = 0;
    Integer vertMargin = 0;
    // With AutoSize on, the loop is skipped and both ranges become 0.
    const bool autoScrollEnabled = !AutoSize();
    for (Integer i = 0; autoScrollEnabled && i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (!control->Visible()) continue;
        const TAlign align = control->Align();
        const TAnchors anchors = control->Anchors();
        // Anchors narrowed to left and right being only akLeft means the child keeps its distance
        // to the left edge. Its reach is taken in content coordinates by adding the position back:
        // at position 50, a child with Left -50 and Width 100 reaches 100.
        if (align == alLeft || (align == alNone && (anchors * TAnchors{akLeft, akRight}) == TAnchors{akLeft}))
            horzRange = std::max(horzRange, horzScrollBar_->Position() + control->Left() + control->Width());
        else if (align == alRight)
            horzMargin += control->Width();
        if (align == alTop || (align == alNone && (anchors * TAnchors{akTop, akBottom}) == TAnchors{akTop}))
            vertRange = std::max(vertRange, vertScrollBar_->Position() + control->Top() + control->Height());
        else if (align == alBottom)
            vertMargin += control->Height();
    }
    // The range is the farthest reach of the near-edge children plus the summed sizes of those
    // aligned to the far edge.
    horzScrollBar_->DoSetRange(horzRange + horzMargin);
    vertScrollBar_->DoSetRange(vertRange + vertMargin);
}

// Whether one bar shows decides the room the other has.
void TScrollingWinControl::UpdateScrollBars() {
    // Calls that come back in while the bars are being set return at once; Raised clears the flag
    // on exit, exceptions included.
    if (updatingScrollBars_ || !HandleAllocated()) return;
    Raised<bool> updating(updatingScrollBars_);
    // When one bar is needed, the other is set first with the needed bar's thickness taken off its
    // room; the needed one is then set from the client size as it stands.
    if (vertScrollBar_->NeedsScrollBarVisible()) {
        horzScrollBar_->Update(false, true);
        vertScrollBar_->Update(true, false);
    } else if (horzScrollBar_->NeedsScrollBarVisible()) {
        vertScrollBar_->Update(false, true);
        horzScrollBar_->Update(true, false);
    } else {
        vertScrollBar_->Update(false, false);
        horzScrollBar_->Update(true, false);
    }
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
    if (!AControl) return;
    const Integer horzMargin = horzScrollBar_->Margin();
    const Integer vertMargin = vertScrollBar_->Margin();
    const TRect client = AControl->ClientRect();
    // The child's client rect, widened by the margins, is carried through screen coordinates into
    // this control's client coordinates.
    const TPoint topLeft =
        ScreenToClient(AControl->ClientToScreen({client.Left - horzMargin, client.Top - vertMargin}));
    const TPoint bottomRight =
        ScreenToClient(AControl->ClientToScreen({client.Right + horzMargin, client.Bottom + vertMargin}));
    // A near edge before the view scrolls back by its distance; a far edge beyond the room scrolls
    // forward just enough: near 150, far 250 and room 200 move by 50. A child larger than the room
    // is shown from its near edge: near 20, far 300 and room 200 cap far at 220 and move by 20.
    auto bringIn = [](TControlScrollBar* bar, Integer nearEdge, Integer farEdge, Integer room) {
        if (nearEdge < 0) {
            bar->SetPosition(bar->Position() + nearEdge);
        } else if (farEdge > room) {
            if (farEdge - nearEdge > room) farEdge = nearEdge + room;
            bar->SetPosition(bar->Position() + farEdge - room);
        }
    };
    bringIn(horzScrollBar_.get(), topLeft.x, bottomRight.x, ClientWidth());
    bringIn(vertScrollBar_.get(), topLeft.y, bottomRight.y, ClientHeight());
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
    // Nothing is scrolled while the child or this control is being loaded.
    if (AControl && !AControl->ComponentState().Contains(csLoading) && !ComponentState().Contains(csLoading))
        ScrollInView(AControl);
}

void TScrollingWinControl::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // CS_HREDRAW and CS_VREDRAW would repaint the whole window on each change of width or height.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TScrollingWinControl::CreateWnd() {
    TWinControl::CreateWnd();
    // UpdateScrollBars does nothing without a handle, so the bars are set once the window exists.
    UpdateScrollBars();
}

// The range spans the area the children are aligned in, so it is taken
// before they are placed; the places they end at decide it again, since a
// request to align made while they move is answered by this alignment. A
// bar that comes or goes with that range changes the room they share, and
// they are placed once more in it.
void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    CalcAutoRange();
    const TRect room = ClientRect();
    TWinControl::AlignControls(AControl, Rect);
    CalcAutoRange();
    // An unchanged client rect means no bar came or went, so the first placement stands.
    if (ClientRect() == room) return;
    Rect = ClientRect();
    TWinControl::AlignControls(AControl, Rect);
    CalcAutoRange();
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
    const Integer left = -horzScrollBar_->Position();
    const Integer top = -vertScrollBar_->Position();
    // Children are aligned in the whole content, offset by the position and never smaller than the
    // client: position 30, range 500 and a client width of 200 give left -30 and right 470.
    Rect = {left, top, left + std::max(horzScrollBar_->Range(), ClientWidth()),
            top + std::max(vertScrollBar_->Range(), ClientHeight())};
    TWinControl::AdjustClientRect(Rect);
}

// A notch of the wheel the handlers leave alone scrolls a line of the arrows
// per wheel line; Shift turns it sideways.
bool TScrollingWinControl::wheelScroll(TShiftState Shift, Integer Notches) {
    TControlScrollBar* bar = Shift.Contains(ssShift) ? horzScrollBar_.get() : vertScrollBar_.get();
    // A hidden bar reports the wheel as not handled. One notch down with an increment of 8 and 3
    // wheel lines moves by 24.
    if (!bar->IsScrollBarVisible()) return false;
    bar->SetPosition(bar->Position() + Notches * bar->Increment() * Mouse->WheelScrollLines());
    return true;
}

bool TScrollingWinControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // The base handler goes first; the bar scrolls only when it declines. Down moves forward, up
    // back.
    return TWinControl::DoMouseWheelDown(Shift, MousePos) || wheelScroll(Shift, 1);
}

bool TScrollingWinControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    return TWinControl::DoMouseWheelUp(Shift, MousePos) || wheelScroll(Shift, -1);
}

void TScrollingWinControl::scrollMessage(TMessage& Message, TControlScrollBar* Bar) {
    // A non-zero LParam is the handle of a scroll bar control that sent the message, not this
    // window's own bar; it goes to the base handling, as does a message for a hidden bar.
    if (Message.LParam != 0 || !Bar->Visible()) {
        TWinControl::Dispatch(Message);
        return;
    }
    // The thumb position in the high word is read as signed 16 bits.
    Bar->ScrollMessage(LOWORD(Message.WParam), static_cast<SHORT>(HIWORD(Message.WParam)));
}

// The realignment of the resize computes no range; the range is computed
// once afterwards, and the bars updated once.
void TScrollingWinControl::wmSize(TMessage& Message) {
    {
        Raised<Integer> suppressed(autoRangeCount_);
        TWinControl::Dispatch(Message);
    }
    {
        // The raised flag keeps DoSetRange from updating the bars while the range is computed;
        // they are updated once below, only when either bar is visible.
        Raised<bool> updating(updatingScrollBars_);
        CalcAutoRange();
    }
    if (horzScrollBar_->Visible() || vertScrollBar_->Visible()) UpdateScrollBars();
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_HSCROLL:
        scrollMessage(Message, horzScrollBar_.get());
        break;
    case WM_VSCROLL:
        scrollMessage(Message, vertScrollBar_.get());
        break;
    case WM_SIZE:
        wmSize(Message);
        break;
    default:
        TWinControl::Dispatch(Message);
    }
}

// ---- TScrollBox --------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    SetBounds(Left(), Top(), ScrollBoxWidth, ScrollBoxHeight);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    // The border is a window style chosen in CreateParams, so it takes effect only with a new
    // window.
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
    TScrollingWinControl::CreateParams(Params);
    if (borderStyle_ != bsSingle) return;
    // With Ctl3D the single border is a sunken client edge; otherwise a plain WS_BORDER, which
    // ControlSize counts as covering one pixel of a bar.
    if (Ctl3D())
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
        Params.Style |= WS_BORDER;
}

void TScrollBox::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_CTL3DCHANGED && borderStyle_ == bsSingle) {
        // Only a single border depends on Ctl3D, so only then is the window recreated, after the
        // base has handled the change.
        TScrollingWinControl::Dispatch(Message);
        RecreateWnd();
        return;
    }
    TScrollingWinControl::Dispatch(Message);
}

// ---- Published properties ------------------------------------------------------------------

namespace {

const TClass controlScrollBarClass =
    DescribeClass<TControlScrollBar, TPersistent>([](TClassBuilder<TControlScrollBar>& c) {
        c.Property("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8);
        c.Property("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin).Default(0);
        c.Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
        c.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
        c.Property("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
        c.Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
    });

const TClass scrollingWinControlClass =
    DescribeClass<TScrollingWinControl, TWinControl>([](TClassBuilder<TScrollingWinControl>& c) {
        c.Property("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll)
            .Default(true);
        c.Property("HorzScrollBar", &TScrollingWinControl::HorzScrollBar);
        c.Property("VertScrollBar", &TScrollingWinControl::VertScrollBar);
    });

const TClass scrollBoxClass = DescribeClass<TScrollBox, TScrollingWinControl>([](TClassBuilder<TScrollBox>& c) {
    c.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
});

struct RegisterScrollBoxes {
    // Registers TScrollBox's class during static set-up, before main runs.
    RegisterScrollBoxes() { RegisterClass(ClassOf<TScrollBox>()); }
} registerScrollBoxes;

} // namespace
