// The editor's view of its text: the system caret it shows, scrolling by rows
// and columns with the window's own scroll bars and the scroll hint, the
// window messages it answers itself, the per-line highlighter ranges kept
// current as the buffer changes, and the mapping between buffer positions
// and display positions with tabs and word wrap.
#include "editor/SynEdit.h"

#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditStrConst.h"
#include "editor/SynEditWordWrap.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Caret.h"
#include "platform/win/Cursors.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/Ime.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SystemInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Scroll bars take 16-bit positions; larger ranges are scaled into this one.
constexpr Integer MaxScrollBarValue = 32767;
// The range of tab widths that SetTabWidth accepts.
constexpr Integer MinTabWidth = 1;
constexpr Integer MaxTabWidth = 256;
constexpr Integer VerticalLineCaretWidth = 2;
constexpr Integer HorizontalLineCaretHeight = 2;
// The caret leaves this much of the row height free.
constexpr Integer CaretHeightMargin = 2;
// The scroll hint text is cut to this many characters before it is measured.
constexpr std::size_t MaxScrollHintLength = 255;
constexpr Integer ScrollHintMaxWidth = 200;
constexpr Integer ScrollHintRightMargin = 4;
constexpr Integer ScrollHintTop = 10;
// The buffer for a dropped file name has one extra byte for the terminator.
constexpr UINT MaxDroppedFileName = 260;
// Alt held down with a key, in a key message's long parameter.
constexpr LPARAM AltKeyFlag = 1 << 29;

// The one hint window of all editors, owned by the application.
THintWindow* scrollHintWindow() {
    // Created on first use and kept afterwards; the application's hint window class is used when
    // one is set.
    static THintWindow* window = nullptr;
    if (window == nullptr) {
        const TClass hintClass = HintWindowClass != nullptr ? HintWindowClass : ClassOf<THintWindow>();
        window = dynamic_cast<THintWindow*>(hintClass->CreateComponent(Application));
    }
    return window;
}

// Runs Do between IncPaintLock and DecPaintLock and releases the lock before rethrowing, so an
// exception can't leave painting locked.
template <typename Action> void insidePaintLock(TCustomSynEdit& Editor, Action&& Do) {
    Editor.IncPaintLock();
    try {
        Do();
    } catch (...) {
        Editor.DecPaintLock();
        throw;
    }
    Editor.DecPaintLock();
}

// Range, page and position of one bar, scaled when the extent exceeds what a bar holds.
void setBarValues(SCROLLINFO& Info, Integer Extent, Integer Page, Integer Position) {
    // Below the limit the bar counts 1-based rows or columns directly. Above it everything is
    // scaled into 0..32767: an extent of 100000 with page 40 and position 50000 gives page 13 and
    // a position of about 16384.
    if (Extent <= MaxScrollBarValue) {
        Info.nMin = 1;
        Info.nMax = Extent;
        Info.nPage = static_cast<UINT>(std::max(Page, 0));
        Info.nPos = Position;
    } else {
        Info.nMin = 0;
        Info.nMax = MaxScrollBarValue;
        Info.nPage = static_cast<UINT>(std::max(MulDiv(MaxScrollBarValue, Page, Extent), 0));
        Info.nPos = MulDiv(MaxScrollBarValue, Position, Extent);
    }
}

} // namespace

// ---- Caret ----------------------------------------------------------------------------------

void TCustomSynEdit::InitializeCaret() {
    const Integer cellWidth = charWidth_;
    const Integer rowHeight = lineHeight_;
    Integer width = cellWidth;
    Integer height = rowHeight - CaretHeightMargin;
    // The shape depends on the mode, so this runs again whenever the mode or either caret type
    // changes. The offset places the caret within its cell: a vertical line one pixel left of the
    // column, a horizontal line at the bottom, and a half block in the lower half.
    switch (insertMode_ ? insertCaret_ : overwriteCaret_) {
    case ctVerticalLine:
        width = VerticalLineCaretWidth;
        caretOffset_ = TPoint{-1, 0};
        break;
    case ctHorizontalLine:
        height = HorizontalLineCaretHeight;
        caretOffset_ = TPoint{0, rowHeight - CaretHeightMargin};
        break;
    case ctHalfBlock:
        height = (rowHeight - CaretHeightMargin) / 2;
        caretOffset_ = TPoint{0, height};
        break;
    case ctBlock:
        caretOffset_ = TPoint{0, 0};
        break;
    }
    // A newly created caret starts hidden, so the flag is cleared here and ShowCaret, reached
    // through UpdateCaret, can set it again. With no handle, or with no focus and alwaysShowCaret_
    // off, no caret is created.
    stateFlags_.Exclude(sfCaretVisible);
    if (!HandleAllocated() || !(Focused() || alwaysShowCaret_)) return;
    ::CreateCaret(Handle(), nullptr, width, height);
    UpdateCaret();
}

void TCustomSynEdit::UpdateCaret() {
    // While painting is locked, or with no handle or focus, the move is only recorded in
    // sfCaretChanged for a later call.
    if (paintLock_ != 0 || !HandleAllocated() || !(Focused() || alwaysShowCaret_)) {
        stateFlags_.Include(sfCaretChanged);
        return;
    }
    stateFlags_.Exclude(sfCaretChanged);
    TDisplayCoord caret = GetDisplayXY();
    // Under word wrap the caret is held at one column past the window's last, so it stays on its
    // visible row.
    if (wordWrapPlugin_ && caret.Column > charsInWindow_ + 1) caret.Column = charsInWindow_ + 1;
    TPoint position = RowColumnToPixels(caret);
    position.x += caretOffset_.x;
    // The +1 moves the caret one pixel down within the row.
    position.y += caretOffset_.y + 1;
    ::SetCaretPos(position.x, position.y);
    const TRect client = ClientRect();
    // The caret is hidden while its point lies over the gutter or outside the client area.
    if (position.x >= client.Left + gutterWidth_ && position.x < client.Right && position.y >= client.Top &&
        position.y < client.Bottom)
        ShowCaret();
    else
        HideCaret();
    // The input method's composition window is placed at the caret, so composed text appears where
    // it will be inserted.
    HIMC context = ImmGetContext(Handle());
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = POINT{position.x, position.y};
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(Handle(), context);
}

void TCustomSynEdit::ShowCaret() {
    // eoNoCaret keeps the caret hidden. The flag stops show calls from stacking up, since the
    // system counts hides and shows.
    if (options_.Contains(eoNoCaret) || stateFlags_.Contains(sfCaretVisible)) return;
    if (::ShowCaret(Handle())) stateFlags_.Include(sfCaretVisible);
}

void TCustomSynEdit::HideCaret() {
    // The flag is cleared only when the system call succeeds.
    if (stateFlags_.Contains(sfCaretVisible) && ::HideCaret(Handle())) stateFlags_.Exclude(sfCaretVisible);
}

void TCustomSynEdit::SetInsertMode(bool Value) {
    if (insertMode_ == Value) return;
    insertMode_ = Value;
    // No caret is created at design time.
    if (!ComponentState().Contains(csDesigning)) InitializeCaret();
    StatusChanged(TSynStatusChanges{scInsertMode});
}

void TCustomSynEdit::SetInsertCaret(TSynEditCaretType Value) {
    if (insertCaret_ == Value) return;
    insertCaret_ = Value;
    InitializeCaret();
}

void TCustomSynEdit::SetOverwriteCaret(TSynEditCaretType Value) {
    if (overwriteCaret_ == Value) return;
    overwriteCaret_ = Value;
    InitializeCaret();
}

// ---- Scrolling ------------------------------------------------------------------------------

Integer TCustomSynEdit::greatestTopLine() const {
    // With eoScrollPastEof the last row can reach the top; otherwise it stops at the bottom, so
    // 100 rows with 20 in the window give 81.
    const Integer rows = GetDisplayLineCount();
    return options_.Contains(eoScrollPastEof) ? rows : rows - linesInWindow_ + 1;
}

void TCustomSynEdit::SetTopLine(Integer Value) {
    // The lower bound is applied after the upper one, so a window taller than the text gives 1.
    Value = std::max(std::min(Value, greatestTopLine()), 1);
    if (Value == topLine_) return;
    const Integer distance = topLine_ - Value;
    topLine_ = Value;
    // A move shorter than the window scrolls the pixels already drawn and leaves only the
    // uncovered strip to repaint; a longer move repaints everything.
    if (HandleAllocated() && std::abs(distance) < linesInWindow_)
        ::ScrollWindow(Handle(), 0, distance * lineHeight_, nullptr, nullptr);
    else
        Invalidate();
    UpdateScrollBars();
    StatusChanged(TSynStatusChanges{scTopLine});
}

Integer TCustomSynEdit::longestLineLength() {
    return lines_->GetLengthOfLongestLine();
}

Integer TCustomSynEdit::greatestLeftChar() {
    if (options_.Contains(eoScrollPastEol)) {
        // With auto-sizing the limit is effectively open, since SetLeftChar grows the scroll width
        // as the view moves.
        if (options_.Contains(eoAutoSizeMaxScrollWidth)) return INT_MAX - charsInWindow_;
        return maxScrollWidth_ - charsInWindow_ + 1;
    }
    const Integer longest = longestLineLength();
    // A longest line that fits the window gives 1; a longest line of 120 with 80 columns gives 41.
    return longest > charsInWindow_ ? longest - charsInWindow_ + 1 : 1;
}

void TCustomSynEdit::SetLeftChar(Integer Value) {
    // Wrapped text does not scroll sideways.
    if (wordWrapPlugin_) Value = 1;
    Value = std::max(std::min(Value, greatestLeftChar()), 1);
    if (Value == leftChar_) return;
    const Integer distance = leftChar_ - Value;
    leftChar_ = Value;
    updateTextOffset();
    if (HandleAllocated() && std::abs(distance) < charsInWindow_) {
        // Only the text area is scrolled; the gutter stays in place.
        const TRect textArea = textAreaRect();
        ::ScrollWindow(Handle(), distance * charWidth_, 0, &textArea, &textArea);
    } else {
        InvalidateLines(-1, -1);
    }
    // Auto-sizing widens the scroll width to cover the view. In that case SetMaxScrollWidth
    // updates the bars itself, so the else branch keeps them from being updated twice.
    if (options_.Contains(eoScrollPastEol) && options_.Contains(eoAutoSizeMaxScrollWidth) &&
        leftChar_ + charsInWindow_ > maxScrollWidth_)
        SetMaxScrollWidth(leftChar_ + charsInWindow_);
    else
        UpdateScrollBars();
    StatusChanged(TSynStatusChanges{scLeftChar});
}

TRect TCustomSynEdit::textAreaRect() {
    const TRect client = ClientRect();
    // The text area begins after the gutter and the text margin.
    return TRect{gutterWidth_ + TextMargin, client.Top, client.Right, client.Bottom};
}

void TCustomSynEdit::EnsureCursorPosVisibleEx(bool ForceToMiddle) {
    // The paint lock holds back redraws and bar updates until both axes have moved.
    insidePaintLock(*this, [&] {
        const TDisplayCoord caret = GetDisplayXY();
        // Setting the current value again still clamps it, in case the range has shrunk.
        if (caret.Column < leftChar_)
            SetLeftChar(caret.Column);
        else if (charsInWindow_ > 0 && caret.Column >= leftChar_ + charsInWindow_)
            SetLeftChar(caret.Column - charsInWindow_ + 1);
        else
            SetLeftChar(leftChar_);
        if (!ForceToMiddle) {
            if (caret.Row < topLine_)
                SetTopLine(caret.Row);
            else if (caret.Row > topLine_ + std::max(1, linesInWindow_) - 1)
                SetTopLine(caret.Row - (linesInWindow_ - 1));
            else
                SetTopLine(topLine_);
        } else if (caret.Row < topLine_ - 1) {
            SetTopLine(std::max(caret.Row - linesInWindow_ / 2 + 1, 1));
        } else if (caret.Row > topLine_ + linesInWindow_ - 2) {
            SetTopLine(caret.Row - (linesInWindow_ - 1) + linesInWindow_ / 2);
        }
    });
}

void TCustomSynEdit::SetMaxScrollWidth(Integer Value) {
    Value = std::clamp(Value, 1, INT_MAX - 1);
    if (maxScrollWidth_ == Value) return;
    maxScrollWidth_ = Value;
    if (options_.Contains(eoScrollPastEol)) UpdateScrollBars();
}

void TCustomSynEdit::SetScrollBars(TScrollStyle Value) {
    if (scrollBars_ == Value) return;
    scrollBars_ = Value;
    UpdateScrollBars();
    Invalidate();
}

// ---- Scroll bars ----------------------------------------------------------------------------

Integer TCustomSynEdit::horizontalExtent() {
    // With eoScrollPastEol the bar covers the set width; otherwise it covers the longest line, and
    // at least 1.
    return options_.Contains(eoScrollPastEol) ? maxScrollWidth_ : std::max(longestLineLength(), 1);
}

// Showing or hiding a bar resizes the client area at once, and the size
// handling updates the bars again; so every value is read afresh here.
void TCustomSynEdit::UpdateScrollBars() {
    // Deferred like caret updates, with sfScrollbarChanged recording that an update is due.
    if (!HandleAllocated() || paintLock_ != 0) {
        stateFlags_.Include(sfScrollbarChanged);
        return;
    }
    stateFlags_.Exclude(sfScrollbarChanged);
    if (scrollBars_ == ssNone) {
        ::ShowScrollBar(Handle(), SB_BOTH, FALSE);
        return;
    }
    updateHorizontalScrollBar();
    updateVerticalScrollBar();
}

SCROLLINFO TCustomSynEdit::scrollInfoRequest() const {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // Without eoHideShowScrollbars, a bar with nothing to scroll stays shown but disabled.
    if (!options_.Contains(eoHideShowScrollbars)) info.fMask |= SIF_DISABLENOSCROLL;
    return info;
}

void TCustomSynEdit::updateHorizontalScrollBar() {
    // Word wrap leaves nothing to scroll sideways.
    if ((scrollBars_ != ssHorizontal && scrollBars_ != ssBoth) || wordWrapPlugin_) {
        ::ShowScrollBar(Handle(), SB_HORZ, FALSE);
        return;
    }
    const Integer extent = horizontalExtent();
    SCROLLINFO info = scrollInfoRequest();
    setBarValues(info, extent, charsInWindow_, leftChar_);
    ::SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
    // When hiding is allowed, the bar shows only if it is scaled or its range exceeds a page.
    const bool shown =
        !options_.Contains(eoHideShowScrollbars) || info.nMin == 0 || info.nMax > charsInWindow_;
    ::ShowScrollBar(Handle(), SB_HORZ, shown);
    // If eoDisableScrollArrows is set, or the text fits the window, the arrows are disabled at
    // whichever end the view has reached.
    if (!options_.Contains(eoDisableScrollArrows) && extent > charsInWindow_) {
        ::EnableScrollBar(Handle(), SB_HORZ, ESB_ENABLE_BOTH);
        return;
    }
    const bool atStart = leftChar_ <= 1;
    // At the end when the last column shown is at or beyond the extent.
    const bool atEnd = leftChar_ + charsInWindow_ - 1 >= extent;
    if (atStart && atEnd) {
        ::EnableScrollBar(Handle(), SB_HORZ, ESB_DISABLE_BOTH);
        return;
    }
    ::EnableScrollBar(Handle(), SB_HORZ, ESB_ENABLE_BOTH);
    if (atStart)
        ::EnableScrollBar(Handle(), SB_HORZ, ESB_DISABLE_LEFT);
    else if (atEnd)
        ::EnableScrollBar(Handle(), SB_HORZ, ESB_DISABLE_RIGHT);
}

void TCustomSynEdit::updateVerticalScrollBar() {
    if (scrollBars_ != ssVertical && scrollBars_ != ssBoth) {
        ::ShowScrollBar(Handle(), SB_VERT, FALSE);
        return;
    }
    const Integer rows = GetDisplayLineCount();
    // Scrolling past the end adds room for the last row to reach the top.
    const Integer extent = options_.Contains(eoScrollPastEof) ? rows + linesInWindow_ - 1 : rows;
    SCROLLINFO info = scrollInfoRequest();
    setBarValues(info, std::max(extent, 1), linesInWindow_, topLine_);
    ::SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    const bool shown =
        !options_.Contains(eoHideShowScrollbars) || info.nMin == 0 || info.nMax > linesInWindow_;
    ::ShowScrollBar(Handle(), SB_VERT, shown);
    if (!options_.Contains(eoDisableScrollArrows) && extent > linesInWindow_) {
        ::EnableScrollBar(Handle(), SB_VERT, ESB_ENABLE_BOTH);
        return;
    }
    const bool atTop = topLine_ <= 1;
    if (atTop && extent <= linesInWindow_) {
        ::EnableScrollBar(Handle(), SB_VERT, ESB_DISABLE_BOTH);
        return;
    }
    ::EnableScrollBar(Handle(), SB_VERT, ESB_ENABLE_BOTH);
    if (atTop)
        ::EnableScrollBar(Handle(), SB_VERT, ESB_DISABLE_UP);
    else if (rows - topLine_ - linesInWindow_ + 1 == 0)
        ::EnableScrollBar(Handle(), SB_VERT, ESB_DISABLE_DOWN);
}

void TCustomSynEdit::WMHScroll(TMessage& Message) {
    // eoScrollByOneLess keeps one column of the old page in view.
    const Integer page = options_.Contains(eoScrollByOneLess) ? charsInWindow_ - 1 : charsInWindow_;
    // The thumb position arrives as 16 bits in the high word.
    const Integer position = HIWORD(Message.WParam);
    switch (LOWORD(Message.WParam)) {
    case SB_LINELEFT:
        SetLeftChar(leftChar_ - 1);
        break;
    case SB_LINERIGHT:
        SetLeftChar(leftChar_ + 1);
        break;
    case SB_PAGELEFT:
        SetLeftChar(leftChar_ - page);
        break;
    case SB_PAGERIGHT:
        SetLeftChar(leftChar_ + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        isScrolling_ = true;
        const Integer extent = horizontalExtent();
        // A scaled bar's position is mapped back: an extent of 100000 with the thumb at 16384
        // gives a column of about 50000. isScrolling_ marks the drag until SB_ENDSCROLL.
        SetLeftChar(extent > MaxScrollBarValue ? MulDiv(extent, position, MaxScrollBarValue) : position);
        break;
    }
    case SB_LEFT:
        SetLeftChar(1);
        break;
    case SB_RIGHT:
        // With past-end scrolling this goes to the last full window of the set width; otherwise it
        // asks for the longest line's length, which SetLeftChar then clamps.
        SetLeftChar(options_.Contains(eoScrollPastEol) ? maxScrollWidth_ - charsInWindow_ + 1
                                                       : longestLineLength());
        break;
    case SB_ENDSCROLL:
        isScrolling_ = false;
        break;
    default:
        break;
    }
    Message.Result = 0;
    if (OnScroll) OnScroll(this, sbHorizontal);
}

void TCustomSynEdit::WMVScroll(TMessage& Message) {
    const Integer page = options_.Contains(eoScrollByOneLess) ? linesInWindow_ - 1 : linesInWindow_;
    const Integer position = HIWORD(Message.WParam);
    switch (LOWORD(Message.WParam)) {
    case SB_LINEUP:
        SetTopLine(topLine_ - 1);
        break;
    case SB_LINEDOWN:
        SetTopLine(topLine_ + 1);
        break;
    case SB_PAGEUP:
        SetTopLine(topLine_ - page);
        break;
    case SB_PAGEDOWN:
        SetTopLine(topLine_ + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        isScrolling_ = true;
        const Integer rows = GetDisplayLineCount();
        // A scaled position is mapped back over the row count plus one window less one row.
        SetTopLine(rows > MaxScrollBarValue ? MulDiv(rows + linesInWindow_ - 1, position, MaxScrollBarValue)
                                            : position);
        // The hint is refreshed on each thumb move during the drag.
        if (options_.Contains(eoShowScrollHint)) showScrollHint();
        break;
    }
    case SB_TOP:
        SetTopLine(1);
        break;
    case SB_BOTTOM:
        SetTopLine(GetDisplayLineCount());
        break;
    case SB_ENDSCROLL:
        isScrolling_ = false;
        // Releasing the hint window's handle at the end of the drag takes the hint off the screen.
        if (options_.Contains(eoShowScrollHint)) scrollHintWindow()->ReleaseHandle();
        break;
    default:
        break;
    }
    Message.Result = 0;
    // Repaints at once, so the text keeps up with the thumb.
    Update();
    if (OnScroll) OnScroll(this, sbVertical);
}

void TCustomSynEdit::showScrollHint() {
    THintWindow* hint = scrollHintWindow();
    hint->SetColor(scrollHintColor_);
    // Shows buffer lines rather than rows, so wrapped text reports line numbers; the bottom figure
    // is capped by the rows left after the top.
    AnsiString text =
        scrollHintFormat_ == shfTopToBottom
            ? Format(SYNS_ScrollInfoFmt,
                     {RowToLine(topLine_),
                      RowToLine(topLine_ + std::min(linesInWindow_, GetDisplayLineCount() - topLine_))})
            : Format(SYNS_ScrollInfoFmtTop, {RowToLine(topLine_)});
    if (text.size() > MaxScrollHintLength) text.resize(MaxScrollHintLength);
    TRect rect = hint->CalcHintRect(ScrollHintMaxWidth, text, nullptr);
    const Integer width = rect.Right - rect.Left;
    const Integer height = rect.Bottom - rect.Top;
    Integer top = ScrollHintTop;
    // With eoScrollHintFollows the hint sits beside the thumb. With a 440-pixel client, 20-pixel
    // arrows and the track at 50 of 100, track is 400 * 50 / 100 = 200, and the top is 200 plus
    // half the hint's height plus 20.
    if (options_.Contains(eoScrollHintFollows)) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        ::GetScrollInfo(Handle(), SB_VERT, &info);
        const Integer arrowHeight = GetSystemMetrics(SM_CYVSCROLL);
        const double track =
            static_cast<double>(ClientHeight() - 2 * arrowHeight) * info.nTrackPos / std::max(info.nMax, 1);
        top = static_cast<Integer>(std::lround(track)) + height / 2 + arrowHeight;
    }
    // The hint sits at the right edge, inside the margin, in screen coordinates.
    const TPoint origin = ClientToScreen(TPoint{ClientWidth() - width - ScrollHintRightMargin, top});
    rect = TRect{origin.x, origin.y, origin.x + width, origin.y + height};
    hint->ActivateHint(rect, text);
    hint->Update();
}

// ---- Window messages ------------------------------------------------------------------------

void TCustomSynEdit::WndProc(TMessage& Message) {
    // Alt+Backspace is a command of the key map; left alone it would beep.
    if (Message.Msg == WM_SYSCHAR && Message.WParam == VK_BACK && (Message.LParam & AltKeyFlag) != 0)
        Message.Msg = 0;
    TCustomControl::WndProc(Message);
}

// Returns true when the message is fully handled here. False lets the caller's other handling run,
// as for WM_CAPTURECHANGED after the scroll timer is stopped.
bool TCustomSynEdit::dispatchScrollingMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_HSCROLL:
        WMHScroll(Message);
        return true;
    case WM_VSCROLL:
        WMVScroll(Message);
        return true;
    case WM_CAPTURECHANGED:
        if (scrollTimer_ != nullptr) scrollTimer_->SetEnabled(false);
        return false;
    case WM_CLEAR:
        // Clearing replaces the selection with nothing, unless the editor is read-only.
        if (!ReadOnly()) SetSelTextExternal("");
        return true;
    case WM_COPY:
        CopyToClipboard();
        // Copy, cut and paste report 1 whether or not anything changed.
        Message.Result = 1;
        return true;
    case WM_CUT:
        if (!ReadOnly()) CutToClipboard();
        Message.Result = 1;
        return true;
    case WM_PASTE:
        if (!ReadOnly()) PasteFromClipboard();
        Message.Result = 1;
        return true;
    case WM_UNDO:
        Undo();
        return true;
    case WM_DROPFILES:
        WMDropFiles(Message);
        return true;
    case WM_ERASEBKGND:
        // Reports the background as erased, so no default erase runs before painting.
        Message.Result = 1;
        return true;
    case WM_GETDLGCODE:
        WMGetDlgCode(Message);
        return true;
    case WM_GETTEXT:
        WMGetText(Message);
        return true;
    case WM_GETTEXTLENGTH:
        // Reports zero while the control is being docked.
        Message.Result = ControlState().Contains(csDocking) ? 0 : static_cast<LRESULT>(SynGetText().size());
        return true;
    case WM_SETTEXT:
        // A null text pointer sets empty text.
        SynSetText(Message.LParam != 0 ? AnsiString(reinterpret_cast<const char*>(Message.LParam)) : "");
        Message.Result = -1;
        return true;
    case WM_SETFOCUS:
        WMSetFocus(Message);
        return true;
    case WM_KILLFOCUS:
        WMKillFocus(Message);
        return true;
    case WM_SETCURSOR:
        WMSetCursor(Message);
        return true;
    case WM_CANCELMODE:
        return true;
    default:
        return false;
    }
}

void TCustomSynEdit::WMDropFiles(TMessage& Message) {
    auto* drop = reinterpret_cast<HDROP>(Message.WParam);
    if (OnDropFiles) {
        TStringList files;
        // The index 0xFFFFFFFF asks for the number of dropped files.
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        char name[MaxDroppedFileName + 1];
        for (UINT i = 0; i < count; ++i) {
            const UINT length = DragQueryFileA(drop, i, name, sizeof(name));
            // The returned length leaves out the terminator; names longer than the buffer are cut
            // to its size.
            files.Add(AnsiString(name, std::min(length, MaxDroppedFileName)));
        }
        POINT point{};
        DragQueryPoint(drop, &point);
        OnDropFiles(this, point.x, point.y, &files);
    }
    Message.Result = 0;
    // The drop handle is released whether or not a handler took the files.
    DragFinish(drop);
}

void TCustomSynEdit::WMGetDlgCode(TMessage& Message) {
    // The base answer comes first, and the editor's wants are added to it.
    TCustomControl::Dispatch(Message);
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (wantTabs_) Message.Result |= DLGC_WANTTAB;
    // Asking for all keys also brings Enter to the editor.
    if (wantReturns_) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomSynEdit::WMGetText(TMessage& Message) {
    auto* buffer = reinterpret_cast<char*>(Message.LParam);
    const auto size = static_cast<std::size_t>(Message.WParam);
    if (buffer == nullptr || size == 0) {
        Message.Result = 0;
        return;
    }
    const AnsiString text = SynGetText();
    // Copies at most size - 1 bytes so the terminator fits; a size of 1 gives an empty string.
    const std::size_t copied = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    Message.Result = static_cast<LRESULT>(copied);
}

void TCustomSynEdit::WMSetFocus(TMessage&) {
    // The command processor hears of the focus before the caret is created.
    CommandProcessor(ecGotFocus, '\0', nullptr);
    InitializeCaret();
    // With hideSelection_ the selection's look depends on focus, so it is redrawn.
    if (hideSelection_ && SelAvail()) InvalidateSelection();
}

void TCustomSynEdit::WMKillFocus(TMessage& Message) {
    TCustomControl::Dispatch(Message);
    CommandProcessor(ecLostFocus, '\0', nullptr);
    // The caret stays if the editor still has focus or always shows its caret.
    if (Focused() || alwaysShowCaret_) return;
    HideCaret();
    ::DestroyCaret();
    if (hideSelection_ && SelAvail()) InvalidateSelection();
}

void TCustomSynEdit::WMSetCursor(TMessage& Message) {
    // Only the client area of this window gets the editor's cursor, and not at design time;
    // anything else gets default handling.
    if (reinterpret_cast<HWND>(Message.WParam) == Handle() &&
        static_cast<SHORT>(LOWORD(Message.LParam)) == HTCLIENT && !ComponentState().Contains(csDesigning)) {
        UpdateMouseCursor();
        Message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomSynEdit::UpdateMouseCursor() {
    POINT screen{};
    GetCursorPos(&screen);
    const TPoint mouse = ScreenToClient(TPoint{screen.x, screen.y});
    TCursor cursor = gutter_->Cursor();
    // Over the gutter the gutter's cursor stays. Over text, an arrow shows inside a draggable
    // selection, and then the event and the keyboard handler may change the choice.
    if (mouse.x >= gutterWidth_) {
        const TBufferCoord position = DisplayToBufferPos(PixelsToRowColumn(mouse.x, mouse.y));
        cursor = options_.Contains(eoDragDropEditing) && !MouseCapture() && IsPointInSelection(position)
                     ? crArrow
                     : Cursor();
        if (OnMouseCursor) OnMouseCursor(this, position, cursor);
        kbdHandler_->ExecuteMouseCursor(this, position, cursor);
    }
    ::SetCursor(Screen->Cursors(cursor));
}

// ---- Highlighter ranges ---------------------------------------------------------------------

Integer TCustomSynEdit::ScanFrom(Integer Index) {
    Integer line = Index;
    // Returns Index unchanged when it is past the last line.
    if (line >= lines_->Count()) return line;
    // The first line starts from a reset range, and any other from the stored range of the line
    // above, so the lines above need valid ranges.
    if (line == 0)
        highlighter_->ResetRange();
    else
        highlighter_->SetRange(lines_->GetRange(line - 1));
    for (;;) {
        highlighter_->SetLine(lines_->Get(line), line);
        highlighter_->NextToEol();
        const TSynRangeValue range = highlighter_->GetRange();
        // Stops at the first line whose stored range is unchanged, since the lines below would
        // scan as before. Returns the last line rescanned, or the buffer's last line when the
        // change runs to the end.
        if (lines_->GetRange(line) == range) return line;
        lines_->PutRange(line, range);
        if (++line == lines_->Count()) return line - 1;
    }
}

void TCustomSynEdit::ScanRanges() {
    // Rescans every line from a reset range and stores each line's end range.
    if (highlighter_ == nullptr || lines_->Count() == 0) return;
    highlighter_->ResetRange();
    for (Integer line = 0; line < lines_->Count(); ++line) {
        highlighter_->SetLine(lines_->Get(line), line);
        highlighter_->NextToEol();
        lines_->PutRange(line, highlighter_->GetRange());
    }
}

void TCustomSynEdit::ListInserted(TObject*, Integer Index, Integer aCount) {
    // A scan may stop on an inserted line whose unscanned value happens to
    // match; every inserted line still needs its own range.
    if (highlighter_ != nullptr && lines_->Count() > 0) {
        Integer line = Index;
        // Each ScanFrom returns the line it stopped on, and the loop starts again just after it
        // until the inserted block is covered: inserting 3 lines at 5 scans from 5 and, if that
        // stops at 5, from 6, and so on.
        while (line < Index + aCount)
            line = ScanFrom(line) + 1;
    }
    if (wordWrapPlugin_) wordWrapPlugin_->LinesInserted(Index, aCount);
    // Every line from the insertion down moves, so the repaint runs to the end.
    InvalidateLines(Index + 1, INT_MAX);
    InvalidateGutterLines(Index + 1, INT_MAX);
    autoSizeMaxScrollWidth(Index);
}

void TCustomSynEdit::ListDeleted(TObject*, Integer Index, Integer aCount) {
    // The scan starts from the line that now stands at Index; removed lines need no ranges.
    if (highlighter_ != nullptr && lines_->Count() > 0) ScanFrom(Index);
    if (wordWrapPlugin_) wordWrapPlugin_->LinesDeleted(Index, aCount);
    InvalidateLines(Index + 1, INT_MAX);
    InvalidateGutterLines(Index + 1, INT_MAX);
}

void TCustomSynEdit::ListPutted(TObject*, Integer Index, Integer aCount) {
    Integer lastLine = Index + 1;
    if (wordWrapPlugin_) {
        // A nonzero answer from the plug-in means the rows below changed, so the repaint runs to
        // the end.
        if (wordWrapPlugin_->LinesPutted(Index, aCount) != 0) lastLine = INT_MAX;
        InvalidateGutterLines(Index + 1, lastLine);
    }
    if (highlighter_ != nullptr) {
        // The repaint reaches at least the last line whose range changed.
        lastLine = std::max(lastLine, ScanFrom(Index) + 1);
        // The buffer's owner may have rescanned already, so the scan above
        // proves nothing about the lines below.
        if (lines_ != ownLines_.get()) lastLine = INT_MAX;
    }
    InvalidateLines(Index + 1, lastLine);
    autoSizeMaxScrollWidth(Index);
}

void TCustomSynEdit::ListCleared(TObject*) {
    if (wordWrapPlugin_) wordWrapPlugin_->Reset();
    ClearUndo();
    invalidateRect_ = TRect{};
    Invalidate();
    // The caret, top line and left character go back to the start, and every status is reported as
    // changed.
    SetCaretXY(BufferCoord(1, 1));
    SetTopLine(1);
    SetLeftChar(1);
    statusChanges_.Include(scAll);
}

void TCustomSynEdit::autoSizeMaxScrollWidth(Integer Index) {
    if (!options_.Contains(eoAutoSizeMaxScrollWidth)) return;
    // Grows the scroll width to the changed line's expanded length; it does not shrink here.
    const Integer length = lines_->GetExpandedStringLength(Index);
    if (length > maxScrollWidth_) SetMaxScrollWidth(length);
}

void TCustomSynEdit::SetHighlighter(TSynCustomHighlighter* Value) {
    if (highlighter_ == Value) return;
    const TNotifyEvent attrChanged(this, &TCustomSynEdit::HighlighterAttrChanged);
    if (highlighter_ != nullptr) {
        // The old highlighter's hook and free notification are removed so it no longer calls into
        // this editor; the new one is asked to notify when it is freed.
        highlighter_->UnhookAttrChangeEvent(attrChanged);
        highlighter_->RemoveFreeNotification(this);
    }
    if (Value != nullptr) {
        Value->HookAttrChangeEvent(attrChanged);
        Value->FreeNotification(this);
    }
    highlighter_ = Value;
    // Skipped during destruction; otherwise the editor reacts to the new highlighter as it does to
    // an attribute change.
    if (!ComponentState().Contains(csDestroying)) HighlighterAttrChanged(highlighter_);
}

// ---- Display positions and word wrap --------------------------------------------------------

TDisplayCoord TCustomSynEdit::BufferToDisplayPos(const TBufferCoord& p) const {
    TDisplayCoord result = DisplayCoord(p.Char, p.Line);
    // On a line of the text, the first character and any before it are the
    // first column whatever the line holds, so line-to-row lookups need not read the line.
    if (p.Line >= 1 && p.Line <= lines_->Count())
        result.Column = p.Char > 1 ? expandedColumn(lines_->Get(p.Line - 1), p.Char) : 1;
    // The plug-in receives the tab-expanded column and turns it into a row and column.
    if (wordWrapPlugin_) result = wordWrapPlugin_->BufferToDisplayPos(BufferCoord(result.Column, p.Line));
    return result;
}

// The display column of character Char of Line, one column for each
// character beyond its end.
Integer TCustomSynEdit::expandedColumn(const AnsiString& Line, Integer Char) const {
    const auto length = static_cast<Integer>(Line.size());
    const std::string_view before(Line.data(), static_cast<std::size_t>(std::min(Char - 1, length)));
    // With no tab before Char the column equals the index. Otherwise, with width 4, "\tab" and
    // Char 3 give x = 4 after the tab and 5 after "a", so column 6.
    if (before.find('\t') == std::string_view::npos) return Char;
    Integer x = 0;
    for (Integer i = 1; i < Char; ++i) {
        if (i <= length && Line[static_cast<std::size_t>(i - 1)] == '\t')
            x += tabWidth_ - x % tabWidth_;
        else
            ++x;
    }
    return x + 1;
}

TBufferCoord TCustomSynEdit::DisplayToBufferPos(const TDisplayCoord& p) const {
    TBufferCoord result =
        wordWrapPlugin_ ? wordWrapPlugin_->DisplayToBufferPos(p) : BufferCoord(p.Column, p.Row);
    // Lines outside the text keep the column as the character.
    if (result.Line < 1 || result.Line > lines_->Count()) return result;
    const AnsiString line = lines_->Get(result.Line - 1);
    const auto length = static_cast<Integer>(line.size());
    // A column before the first is no character of the line.
    Integer i = std::max(result.Char, 0);
    if (line.find('\t') != AnsiString::npos) {
        // Every column inside a tab's expansion belongs to the tab.
        Integer x = 0;
        i = 0;
        // Walks the characters until the tab-expanded width reaches the column: for "\tab" with
        // width 4, columns 1 to 4 map to the tab (character 1) and column 5 maps to "a".
        while (result.Char > x) {
            ++i;
            if (i <= length && line[static_cast<std::size_t>(i - 1)] == '\t')
                x += tabWidth_ - x % tabWidth_;
            else
                ++x;
        }
    }
    result.Char = i;
    // A column on the second byte of a double-byte character moves on to the next character, so
    // the position does not split it.
    if (i >= 1 && i <= length && ByteType(line, i) == mbTrailByte) ++result.Char;
    return result;
}

Integer TCustomSynEdit::LineToRow(Integer aLine) const {
    // The row of the line's first character.
    return wordWrapPlugin_ ? BufferToDisplayPos(BufferCoord(1, aLine)).Row : aLine;
}

// Tabs move characters within their line only, so the plug-in alone knows the line.
Integer TCustomSynEdit::RowToLine(Integer aRow) const {
    return wordWrapPlugin_ ? wordWrapPlugin_->DisplayToBufferPos(DisplayCoord(1, aRow)).Line : aRow;
}

Integer TCustomSynEdit::GetDisplayLineCount() const {
    if (!wordWrapPlugin_) return lines_->Count();
    // An empty buffer has no rows, even under word wrap.
    return lines_->Count() == 0 ? 0 : wordWrapPlugin_->RowCount();
}

void TCustomSynEdit::SetWordWrap(bool Value) {
    if (Value == GetWordWrap()) return;
    Invalidate();
    const bool caretWasInView = CaretInView();
    // The buffer line at the top is kept, so the same text stays on top after the rows are
    // renumbered.
    const Integer topBufferLine = RowToLine(topLine_);
    if (Value) {
        wordWrapPlugin_ = std::make_unique<TSynWordWrapPlugin>(this);
        // A wrapped view starts at the first column.
        SetLeftChar(1);
    } else {
        wordWrapPlugin_.reset();
    }
    SetTopLine(LineToRow(topBufferLine));
    UpdateScrollBars();
    if (options_.Contains(eoScrollPastEol)) {
        // The caret and the selection are set again through their setters, so they are fitted to
        // the new layout.
        InternalSetCaretXY(CaretXY());
        const TBufferCoord first = GetBlockBegin();
        const TBufferCoord last = GetBlockEnd();
        SetBlockBegin(first);
        SetBlockEnd(last);
    }
    // The caret is brought back into view only if it was in view before.
    if (caretWasInView) EnsureCursorPosVisible();
}

void TCustomSynEdit::SetTabWidth(Integer Value) {
    Value = std::clamp(Value, MinTabWidth, MaxTabWidth);
    if (tabWidth_ == Value) return;
    tabWidth_ = Value;
    // The buffer gets the width too, since its expanded lengths depend on it; wrapped rows are
    // rebuilt and the gutter redrawn, as the line-to-row mapping may change.
    lines_->SetTabWidth(Value);
    Invalidate();
    if (wordWrapPlugin_) {
        wordWrapPlugin_->Reset();
        InvalidateGutter();
    }
}

// ---- View property setters ------------------------------------------------------------------

// Text is drawn in cells of one width, so a proportional font is asked for
// in its fixed-pitch form.
void TCustomSynEdit::SetFont(TFont* Value) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, Value->Handle());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // Equal average and widest character widths are taken to mean a fixed-pitch font, which is
    // used as given; otherwise a copy that asks for fixed pitch is used.
    if (metrics.tmAveCharWidth == metrics.tmMaxCharWidth) {
        Font()->Assign(Value);
    } else {
        TFont fixed;
        fixed.SetColor(Value->Color());
        fixed.SetSize(Value->Size());
        fixed.SetStyle(Value->Style());
        fixed.SetName(Value->Name());
        fixed.SetPitch(fpFixed);
        Font()->Assign(&fixed);
    }
    // The width of the line numbers depends on the font, so the gutter is recalculated.
    if (gutter_->ShowLineNumbers()) GutterChanged(this);
}

void TCustomSynEdit::SetRightEdge(Integer Value) {
    if (rightEdge_ == Value) return;
    rightEdge_ = Value;
    Invalidate();
}

void TCustomSynEdit::SetRightEdgeColor(TColor Value) {
    if (rightEdgeColor_ == Value) return;
    rightEdgeColor_ = Value;
    if (!HandleAllocated()) return;
    // Only a two-pixel strip around the edge line's x is repainted.
    const Integer x = textOffset_ + rightEdge_ * charWidth_;
    InvalidateRect(TRect{x - 1, 0, x + 1, Height()}, false);
}
