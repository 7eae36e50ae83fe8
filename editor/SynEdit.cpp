// The editor control: construction with its defaults, the property setters,
// the paint lock with its deferred status changes, invalidation of lines and
// gutter lines, and painting of the gutter and of the text rows token by token.
#include "editor/SynEdit.h"

#include "editor/SynEditMiscProcs.h"
#include "editor/SynEditWordWrap.h"
#include "platform/core/Exceptions.h"
#include "platform/vcl/Idents.h"
#include "platform/vcl/ObjectInstances.h"
#include "platform/win/Caret.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TextOut.h"

#include <algorithm>
#include <climits>

namespace {

constexpr Integer DefaultHeight = 150;
constexpr Integer DefaultWidth = 200;
constexpr Integer DefaultFontSize = 10;
constexpr const char* DefaultFontName = "Courier New";
constexpr const char* WrapGlyphResource = "SynEditWrapped";
constexpr const char* InternalImagesResource = "SynEditInternalImages";
constexpr Integer InternalImageCount = 10;
// The token buffer starts with room for at least this many characters, or for a window's width if
// that is larger.
constexpr Integer MinimumTokenCapacity = 128;
constexpr UINT DefaultWheelScrollLines = 3;
// The system's wheel setting for "one screen per notch".
constexpr Integer WheelScrollsPages = -1;
// Extra room reserved when a token outgrows the buffer, so slightly longer tokens do not
// reallocate again.
constexpr Integer TokenCapacityMargin = 32;
// Drawn in place of spaces, tabs and the line end while special characters are shown.
constexpr char SpaceGlyph = '\xB7';
constexpr char TabGlyph = '\xBB';
constexpr char LineEndGlyph = '\xB6';

// True for an empty text as well; addToken uses it to let a run of spaces join a token of another
// look.
bool onlySpaces(const AnsiString& Text) {
    return std::all_of(Text.begin(), Text.end(), [](char c) { return c == ' '; });
}

// A rectangle with no width or no height, TRect{} included, is empty; invalidateRect_ uses that as
// "nothing pending".
bool isEmpty(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

TCustomSynEdit::TCustomSynEdit(TComponent* AOwner) : TCustomControl(AOwner) {
    // lines_ points at the editor's own list here but can point elsewhere later, which the
    // destructor checks before letting go of it.
    ownLines_ = std::make_unique<TSynEditStringList>();
    lines_ = ownLines_.get();
    lines_->OnChange = TNotifyEvent(this, &TCustomSynEdit::LinesChanged);
    lines_->OnChanging = TNotifyEvent(this, &TCustomSynEdit::LinesChanging);
    lines_->OnCleared = TNotifyEvent(this, &TCustomSynEdit::ListCleared);
    lines_->OnDeleted = TStringListChangeEvent(this, &TCustomSynEdit::ListDeleted);
    lines_->OnInserted = TStringListChangeEvent(this, &TCustomSynEdit::ListInserted);
    lines_->OnPutted = TStringListChangeEvent(this, &TCustomSynEdit::ListPutted);
    constructionFont_ = std::make_unique<TFont>();
    undoList_ = std::make_unique<TSynEditUndoList>();
    undoList_->OnAddedUndo = TNotifyEvent(this, &TCustomSynEdit::UndoRedoAdded);
    redoList_ = std::make_unique<TSynEditUndoList>();
    redoList_->OnAddedUndo = TNotifyEvent(this, &TCustomSynEdit::UndoRedoAdded);
    selectedColor_ = std::make_unique<TSynSelectedColor>();
    selectedColor_->OnChange = TNotifyEvent(this, &TCustomSynEdit::SelectedColorsChanged);
    bookMarkOptions_ = std::make_unique<TSynBookMarkOpt>(this);
    bookMarkOptions_->OnChange = TNotifyEvent(this, &TCustomSynEdit::BookMarkOptionsChanged);
    gutter_ = std::make_unique<TSynGutter>();
    gutter_->OnChange = TNotifyEvent(this, &TCustomSynEdit::GutterChanged);
    // The gutter width is cached before textOffset_ is derived from it.
    gutterWidth_ = gutter_->Width();
    wordWrapGlyph_ = std::make_unique<TSynGlyph>(HInstance(), WrapGlyphResource, clLime);
    wordWrapGlyph_->OnChange = TNotifyEvent(this, &TCustomSynEdit::WordWrapGlyphChange);
    textOffset_ = gutterWidth_ + TextMargin;
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csSetCaption});
    SetBounds(Left(), Top(), DefaultWidth, DefaultHeight);
    SetCursor(crIBeam);
    SetColor(clWindow);
    constructionFont_->SetName(DefaultFontName);
    constructionFont_->SetSize(DefaultFontSize);
    constructionFont_->SetCharset(DEFAULT_CHARSET);
    textDrawer_ = std::make_unique<TheTextDrawer>(TFontStyles{fsBold}, constructionFont_.get());
    // Font's OnChange is hooked only after this assignment, so the assignment does not run
    // SynFontChanged; the constructor calls it once at the end instead.
    Font()->Assign(constructionFont_.get());
    Font()->OnChange = TNotifyEvent(this, &TCustomSynEdit::SynFontChanged);
    SetParentFont(false);
    SetParentColor(false);
    SetTabStop(true);
    kbdHandler_ = std::make_unique<TSynEditKbdHandler>();
    keystrokes_ = std::make_unique<TSynEditKeyStrokes>(this);
    markList_ = std::make_unique<TSynEditMarkList>(this);
    markList_->OnChange = TNotifyEvent(this, &TCustomSynEdit::MarkListChange);
    // Needs keystrokes_, created just above.
    SetDefaultKeystrokes();
    createScrollTimer();
    lines_->SetTabWidth(tabWidth_);
    // Measures the character cell; the resize part returns at once while no window handle exists.
    SynFontChanged(nullptr);
}

TCustomSynEdit::~TCustomSynEdit() {
    // The highlighter is detached first, before any of the other parts it refers to go away.
    SetHighlighter(nullptr);
    if (chainedEditor_ != nullptr || lines_ != ownLines_.get()) RemoveLinesPointer();
    // Editors showing this one's buffer must let go of it while it still exists.
    Destroying();
    RemoveFreeNotifications();
    // The handlers are cut before the members are freed, so a change during teardown cannot call
    // back into this half-destroyed editor.
    Font()->OnChange = nullptr;
    lines_->OnChange = nullptr;
    lines_->OnChanging = nullptr;
    lines_->OnCleared = nullptr;
    lines_->OnDeleted = nullptr;
    lines_->OnInserted = nullptr;
    lines_->OnPutted = nullptr;
    // Each plug-in takes itself out of the list as it goes.
    while (!plugins_.empty())
        delete plugins_.back();
    markList_->OnChange = nullptr;
}

// GutterChanged does nothing while csLoading is set, so the gutter is sized once here, after every
// stored property has been read.
void TCustomSynEdit::Loaded() {
    TCustomControl::Loaded();
    GutterChanged(this);
    UpdateScrollBars();
}

// Components the editor refers to but does not own are let go before they are freed.
void TCustomSynEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // Only removals matter; each owned-by-others reference is cleared when its component goes.
    if (Operation != opRemove || AComponent == nullptr) return;
    if (AComponent == searchEngine_) SetSearchEngine(nullptr);
    if (AComponent == highlighter_) SetHighlighter(nullptr);
    if (AComponent == chainedEditor_) RemoveLinesPointer();
    if (AComponent == bookMarkOptions_->BookmarkImages()) {
        bookMarkOptions_->SetBookmarkImages(nullptr);
        InvalidateGutterLines(-1, -1);
    }
}

// The counts of characters and lines need a handle, so they are first computed here. Files are not
// accepted at design time.
void TCustomSynEdit::CreateWnd() {
    TCustomControl::CreateWnd();
    if (options_.Contains(eoDropFiles) && !ComponentState().Contains(csDesigning))
        DragAcceptFiles(Handle(), TRUE);
    SizeOrFontChanged(true);
    UpdateScrollBars();
}

// Stops accepting dropped files while the handle still exists.
void TCustomSynEdit::DestroyWnd() {
    if (options_.Contains(eoDropFiles) && !ComponentState().Contains(csDesigning))
        DragAcceptFiles(Handle(), FALSE);
    TCustomControl::DestroyWnd();
}

// The editor paints every pixel itself, so resizing redraws nothing by itself;
// a single border becomes the sunken client edge with 3D controls.
void TCustomSynEdit::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Caption.clear();
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
    Params.Style |= WS_CLIPCHILDREN;
    if (borderStyle_ == bsSingle) {
        if (Ctl3D()) {
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        } else {
            Params.Style |= WS_BORDER;
        }
    }
}

// Recomputes the window's counts and scroll bars only; the font part is skipped.
void TCustomSynEdit::Resize() {
    TCustomControl::Resize();
    SizeOrFontChanged(false);
}

// ---- Window messages -----------------------------------------------------------------------

void TCustomSynEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_IME_COMPOSITION:
        WMImeComposition(Message);
        break;
    case WM_IME_NOTIFY:
        WMImeNotify(Message);
        break;
    case WM_MOUSEWHEEL:
        TCustomControl::Dispatch(Message);
        if (!ComponentState().Contains(csDesigning)) WMMouseWheel(Message);
        break;
    default:
        if (!dispatchScrollingMessage(Message)) TCustomControl::Dispatch(Message);
    }
}

// Whole notches scroll; what is left of a notch waits for the next turn.
void TCustomSynEdit::WMMouseWheel(const TMessage& Message) {
    Integer linesPerClick;
    // With Ctrl held, a notch scrolls a window's worth of lines, or half of it with
    // eoHalfPageScroll.
    if ((Message.WParamLo() & MK_CONTROL) != 0) {
        linesPerClick = options_.Contains(eoHalfPageScroll) ? linesInWindow_ / 2 : linesInWindow_;
    } else {
        // 3 is the starting value handed to SystemParametersInfoA for the system's lines-per-notch
        // setting.
        UINT systemLines = DefaultWheelScrollLines;
        SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &systemLines, 0);
        linesPerClick = static_cast<Integer>(systemLines);
    }
    // WHEEL_DELTA is 120. Two turns of 60 give 0 clicks with 60 kept, then 1 click with 0 kept.
    // Division truncates toward zero, so -60 gives 0 clicks and keeps -60.
    mouseWheelAccumulator_ += GET_WHEEL_DELTA_WPARAM(Message.WParam);
    const Integer clicks = mouseWheelAccumulator_ / WHEEL_DELTA;
    mouseWheelAccumulator_ %= WHEEL_DELTA;
    // "A page per notch", or more lines than fit, scrolls exactly one window.
    if (linesPerClick == WheelScrollsPages || linesPerClick > linesInWindow_) linesPerClick = linesInWindow_;
    // A positive delta, the wheel turned away from the user, lowers the top line and so shows
    // earlier text.
    SetTopLine(topLine_ - linesPerClick * clicks);
    Update();
    if (OnScroll) OnScroll(this, sbVertical);
}

// ---- Metrics --------------------------------------------------------------------------------

void TCustomSynEdit::SynFontChanged(TObject*) {
    RecalcCharExtent();
    SizeOrFontChanged(true);
}

// The character cell is the widest and tallest of the font styles actually in use, so no style
// drawn on the grid overflows it. The index counts italic as 1 and bold as 2, matching the order
// of combinations. A highlighter whose attributes use only plain and bold has indexes 0 and 2
// measured.
void TCustomSynEdit::RecalcCharExtent() {
    const TFontStyles combinations[] = {{}, {fsItalic}, {fsBold}, {fsBold, fsItalic}};
    bool used[std::size(combinations)] = {};
    auto markUsed = [&](TFontStyles Style) {
        used[(Style.Contains(fsItalic) ? 1 : 0) + (Style.Contains(fsBold) ? 2 : 0)] = true;
    };
    if (highlighter_ != nullptr && highlighter_->GetAttribCount() > 0) {
        for (Integer i = 0; i < highlighter_->GetAttribCount(); ++i)
            markUsed(highlighter_->GetAttribute(i)->Style());
    } else {
        markUsed(Font()->Style());
    }
    charWidth_ = 0;
    Integer height = 0;
    textDrawer_->SetBaseFont(Font());
    for (std::size_t i = 0; i < std::size(combinations); ++i) {
        if (!used[i]) continue;
        textDrawer_->SetBaseStyle(combinations[i]);
        height = std::max(height, textDrawer_->GetCharHeight());
        charWidth_ = std::max(charWidth_, textDrawer_->GetCharWidth());
    }
    // Extra spacing adds to each row but not to the measured glyph height.
    lineHeight_ = height + extraLineSpacing_;
    updateTextOffset();
}

void TCustomSynEdit::SizeOrFontChanged(bool bFont) {
    // Without a handle there is no client size, and a zero character width would leave no cell to
    // divide by.
    if (!HandleAllocated() || charWidth_ == 0) return;
    // The client width less gutter and margin, never below 0, divided by the character width and
    // rounded down.
    charsInWindow_ = safeDiv(std::max(ClientWidth() - gutterWidth_ - TextMargin, 0), charWidth_);
    linesInWindow_ = safeDiv(ClientHeight(), lineHeight_);
    // Row breaks depend on the width, so the wrap plug-in recomputes them and everything is
    // repainted.
    if (wordWrapPlugin_) {
        wordWrapPlugin_->DisplayChanged();
        Invalidate();
    }
    if (bFont) {
        // Shown line numbers are sized in characters, so the gutter width is recomputed, which
        // also updates the scroll bars. Otherwise only the scroll bars are updated.
        if (gutter_->ShowLineNumbers())
            GutterChanged(this);
        else
            UpdateScrollBars();
        InitializeCaret();
        // The caret was just set up, so no caret update is left pending.
        stateFlags_.Exclude(sfCaretChanged);
        Invalidate();
    } else {
        UpdateScrollBars();
    }
    // The scroll bars were updated above, so no deferred update is needed.
    stateFlags_.Exclude(sfScrollbarChanged);
    // Passing the current values back through the setters applies their limits again for the new
    // window size.
    if (!options_.Contains(eoScrollPastEol)) SetLeftChar(leftChar_);
    if (!options_.Contains(eoScrollPastEof)) SetTopLine(topLine_);
}

void TCustomSynEdit::GutterChanged(TObject*) {
    // Skipped while loading; Loaded runs it once afterwards.
    if (ComponentState().Contains(csLoading)) return;
    // The digit count follows the number of lines, so the gutter widens as the buffer grows.
    if (gutter_->ShowLineNumbers() && gutter_->AutoSize()) gutter_->AutoSizeDigitCount(lines_->Count());
    Integer width;
    if (gutter_->UseFontStyle()) {
        // Measured in the gutter's own font when it has one; the editor font is put back right
        // after.
        textDrawer_->SetBaseFont(gutter_->Font());
        width = gutter_->RealGutterWidth(textDrawer_->GetCharWidth());
        textDrawer_->SetBaseFont(Font());
    } else {
        width = gutter_->RealGutterWidth(charWidth_);
    }
    // An unchanged width only needs the gutter repainted; a new width moves the text area.
    if (width == gutterWidth_)
        InvalidateGutter();
    else
        SetGutterWidth(width);
}

void TCustomSynEdit::SetGutterWidth(Integer Value) {
    // Negative widths become 0.
    Value = std::max(Value, 0);
    if (gutterWidth_ == Value) return;
    gutterWidth_ = Value;
    updateTextOffset();
    if (HandleAllocated()) {
        // Same width formula as SizeOrFontChanged. The wrap plug-in is told because its row breaks
        // depend on the text width.
        charsInWindow_ = safeDiv(std::max(ClientWidth() - gutterWidth_ - TextMargin, 0), charWidth_);
        if (wordWrapPlugin_) wordWrapPlugin_->DisplayChanged();
        UpdateScrollBars();
        Invalidate();
    }
}

void TCustomSynEdit::updateTextOffset() {
    // textOffset_ is the x of column 1. Columns scrolled off to the left put it at or left of the
    // gutter. With leftChar_ 3 and 8-pixel characters it lies 16 pixels left of gutterWidth_ +
    // TextMargin.
    textOffset_ = gutterWidth_ + TextMargin - (leftChar_ - 1) * charWidth_;
}

// ---- Property setters -----------------------------------------------------------------------

void TCustomSynEdit::SetActiveLineColor(TColor Value) {
    if (activeLineColor_ == Value) return;
    activeLineColor_ = Value;
    // The active line colour shows only on the caret's line, so only that line is repainted.
    InvalidateLine(caretY_);
}

void TCustomSynEdit::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    // The border is part of the window's styles in CreateParams, so the window has to be created
    // again.
    if (HandleAllocated()) RecreateWnd();
}

void TCustomSynEdit::SetExtraLineSpacing(Integer Value) {
    // No equality check: every call measures the cell again through SynFontChanged.
    extraLineSpacing_ = Value;
    SynFontChanged(this);
}

void TCustomSynEdit::SetHideSelection(bool Value) {
    if (hideSelection_ == Value) return;
    hideSelection_ = Value;
    InvalidateSelection();
}

void TCustomSynEdit::HighlighterAttrChanged(TObject* Sender) {
    RecalcCharExtent();
    // A highlighter as sender means its rules may have changed, so the line ranges are scanned
    // again. The scan runs inside BeginUpdate/EndUpdate, and the catch balances the update count
    // if it throws. Any other sender only needs a repaint.
    if (dynamic_cast<TSynCustomHighlighter*>(Sender) != nullptr) {
        lines_->BeginUpdate();
        try {
            ScanRanges();
        } catch (...) {
            lines_->EndUpdate();
            throw;
        }
        lines_->EndUpdate();
    } else {
        Invalidate();
    }
    SizeOrFontChanged(true);
}

void TCustomSynEdit::SetOptions(TSynEditorOptions Value) {
    if (Value == options_) return;
    // The options that differ between the old and new sets, in either direction.
    const TSynEditorOptions changed = (Value - options_) + (options_ - Value);
    // These two run while the old options are still in force.
    if (!options_.Contains(eoScrollPastEol)) SetLeftChar(leftChar_);
    if (!options_.Contains(eoScrollPastEof)) SetTopLine(topLine_);
    const TSynEditorOptions scrollBarOptions{eoDisableScrollArrows, eoHideShowScrollbars, eoScrollPastEof,
                                             eoScrollPastEol};
    options_ = Value;
    // The caret is set again so the new options apply to its position.
    InternalSetCaretXY(CaretXY());
    // Setting the block ends again passes them through the setters under the new options.
    if (options_.Contains(eoScrollPastEol)) {
        const TBufferCoord first = GetBlockBegin();
        const TBufferCoord last = GetBlockEnd();
        SetBlockBegin(first);
        SetBlockEnd(last);
    }
    // Files are accepted or refused only when that option changed, a handle exists and not at
    // design time.
    if (changed.Contains(eoDropFiles) && HandleAllocated() && !ComponentState().Contains(csDesigning))
        DragAcceptFiles(Handle(), options_.Contains(eoDropFiles) ? TRUE : FALSE);
    if (changed.Contains(eoShowSpecialChars)) {
        showSpecialChars_ = options_.Contains(eoShowSpecialChars);
        Invalidate();
    }
    // Any change among the scroll bar options needs the bars updated.
    if (!(changed * scrollBarOptions).Empty()) UpdateScrollBars();
}

void TCustomSynEdit::SetAlwaysShowCaret(bool Value) {
    if (alwaysShowCaret_ == Value) return;
    alwaysShowCaret_ = Value;
    // While the editor has the focus, its focus handling owns the caret, so nothing is done here.
    if (ComponentState().Contains(csDestroying) || Focused()) return;
    if (Value) {
        InitializeCaret();
    } else {
        HideCaret();
        ::DestroyCaret();
    }
}

void TCustomSynEdit::SetReadOnly(bool Value) {
    if (readOnly_ == Value) return;
    readOnly_ = Value;
    // Reported as a status change, deferred while a paint lock is held.
    StatusChanged(TSynStatusChanges{scReadOnly});
}

void TCustomSynEdit::SelectedColorsChanged(TObject*) {
    InvalidateSelection();
}

void TCustomSynEdit::BookMarkOptionsChanged(TObject*) {
    InvalidateGutter();
}

void TCustomSynEdit::WordWrapGlyphChange(TObject*) {
    if (!ComponentState().Contains(csLoading)) InvalidateGutter();
}

// ---- Paint lock and notifications -----------------------------------------------------------

void TCustomSynEdit::DecPaintLock() {
    // Throws on an unlock without a matching lock.
    if (paintLock_ <= 0) throw EAssertionFailed("Assertion failure (SynEdit)");
    --paintLock_;
    // The deferred work runs only at the outermost unlock, and only with a handle.
    if (paintLock_ > 0 || !HandleAllocated()) return;
    // The order matters. The scroll bars go first; the wrapped caret is then moved, which can set
    // sfCaretChanged and add scCaretX; UpdateCaret and the status notification come last so both
    // see that move.
    if (stateFlags_.Contains(sfScrollbarChanged)) UpdateScrollBars();
    if (wordWrapPlugin_ && (statusChanges_.Contains(scCaretX) || statusChanges_.Contains(scCaretY)))
        keepCaretInItsRow();
    if (stateFlags_.Contains(sfCaretChanged)) UpdateCaret();
    if (!statusChanges_.Empty()) DoOnStatusChange(statusChanges_);
}

// A wrapped caret beyond the text area's width belongs at the end of its row:
// a vertical move brings it there; one placed there on purpose may stay once.
void TCustomSynEdit::keepCaretInItsRow() {
    TDisplayCoord caret = GetDisplayXY();
    // Column charsInWindow_ + 1, just past the row's last character, is allowed. With 40
    // characters in the window, column 41 stays and only columns 42 and higher are handled.
    if (charsInWindow_ <= 0 || caret.Column <= charsInWindow_ + 1) return;
    // The flag for a caret placed at the row end on purpose is spent after one pass.
    if (caretAtEOL_) {
        caretAtEOL_ = false;
    } else if (statusChanges_.Contains(scCaretY)) {
        caret.Column = charsInWindow_ + 1;
        // The clamped display column is turned back into a buffer character, and the change is
        // reported as a caret X change.
        caretX_ = DisplayToBufferPos(caret).Char;
        statusChanges_.Include(scCaretX);
        UpdateLastCaretX();
    }
    stateFlags_.Include(sfCaretChanged);
}

void TCustomSynEdit::StatusChanged(TSynStatusChanges Changes) {
    // Changes are collected. Under a paint lock they wait for DecPaintLock, which reports them all
    // at once.
    statusChanges_ = statusChanges_ + Changes;
    if (paintLock_ == 0) DoOnStatusChange(statusChanges_);
}

void TCustomSynEdit::DoOnStatusChange(TSynStatusChanges Changes) {
    if (OnStatusChange) OnStatusChange(this, Changes);
    // Cleared even without a handler, so old changes are not reported again later.
    statusChanges_ = TSynStatusChanges{};
}

void TCustomSynEdit::DoChange() {
    if (OnChange) OnChange(this);
}

void TCustomSynEdit::LinesChanging(TObject*) {
    // While this flag is set, invalidations are collected in invalidateRect_ instead of being sent
    // at once.
    stateFlags_.Include(sfLinesChanging);
}

void TCustomSynEdit::LinesChanged(TObject*) {
    stateFlags_.Exclude(sfLinesChanging);
    if (!HandleAllocated()) return;
    UpdateScrollBars();
    // The selection mode is saved and put back around SetBlockBegin, so collapsing the block at
    // the caret keeps the mode.
    const TSynSelectionMode selectionMode = activeSelectionMode_;
    SetBlockBegin(CaretXY());
    activeSelectionMode_ = selectionMode;
    // The rectangle gathered while the lines were changing is invalidated once, then reset to
    // empty.
    if (!isEmpty(invalidateRect_)) {
        InvalidateRect(invalidateRect_, false);
        invalidateRect_ = TRect{};
    }
    if (gutter_->ShowLineNumbers() && gutter_->AutoSize()) GutterChanged(this);
    // The line count may have shrunk, so the top line goes through its setter again.
    if (!options_.Contains(eoScrollPastEof)) SetTopLine(topLine_);
}

// ---- Invalidation ---------------------------------------------------------------------------

void TCustomSynEdit::InvalidateRect(const TRect& aRect, bool aErase) {
    ::InvalidateRect(Handle(), &aRect, aErase);
}

// The rectangle of buffer lines FirstLine..LastLine between Left and Right;
// empty when none of them is visible.
TRect TCustomSynEdit::linesRectangle(Integer FirstLine, Integer LastLine, Integer Left, Integer Right,
                                     bool AllRowsOfLastLine) const {
    // Lines below 1 count as 1, and reversed bounds are swapped.
    FirstLine = std::max(FirstLine, 1);
    LastLine = std::max(LastLine, 1);
    if (FirstLine > LastLine) std::swap(FirstLine, LastLine);
    // A range reaching the last line or beyond runs to the bottom of the window.
    const bool toBottom = LastLine >= lines_->Count();
    if (wordWrapPlugin_) {
        FirstLine = LineToRow(FirstLine);
        if (!toBottom) LastLine = AllRowsOfLastLine ? LineToRow(LastLine + 1) - 1 : LineToRow(LastLine);
    }
    // INT_MAX - 1 just stands for "down to the bottom"; the next lines cut it to the window.
    if (toBottom) LastLine = INT_MAX - 1;
    FirstLine = std::max(FirstLine, topLine_);
    // topLine_ + linesInWindow_ includes the partly shown row at the bottom.
    LastLine = std::min(LastLine, topLine_ + linesInWindow_);
    if (LastLine < FirstLine) return TRect{};
    // With topLine_ 10, rows 12..13 and 16-pixel rows, the rectangle runs from y 32 to y 64.
    return TRect{Left, (FirstLine - topLine_) * lineHeight_, Right, (LastLine - topLine_ + 1) * lineHeight_};
}

void TCustomSynEdit::InvalidateLines(Integer FirstLine, Integer LastLine) {
    if (!Visible() || !HandleAllocated()) return;
    // -1 for both bounds means the whole text area, right of the gutter.
    TRect rect = FirstLine == -1 && LastLine == -1
                     ? TRect{gutterWidth_, 0, ClientWidth(), ClientHeight()}
                     : linesRectangle(FirstLine, LastLine, gutterWidth_, ClientWidth(), true);
    if (isEmpty(rect)) return;
    // While the lines are changing, the area is added to the pending rectangle, which LinesChanged
    // invalidates.
    if (stateFlags_.Contains(sfLinesChanging))
        addToPendingInvalidation(rect);
    else
        InvalidateRect(rect, false);
}

void TCustomSynEdit::addToPendingInvalidation(const TRect& Rect) {
    // The pending area grows to the bounding box of both rectangles. An empty pending rectangle is
    // replaced outright; otherwise its zero corner would stretch the union to the origin.
    invalidateRect_ = isEmpty(invalidateRect_) ? Rect
                                               : TRect{std::min(invalidateRect_.Left, Rect.Left),
                                                       std::min(invalidateRect_.Top, Rect.Top),
                                                       std::max(invalidateRect_.Right, Rect.Right),
                                                       std::max(invalidateRect_.Bottom, Rect.Bottom)};
}

void TCustomSynEdit::InvalidateLine(Integer Line) {
    if (!HandleAllocated() || Line < 1 || Line > lines_->Count() || !Visible()) return;
    // With word wrap, a line can span several rows, which linesRectangle works out.
    if (wordWrapPlugin_) {
        InvalidateLines(Line, Line);
        return;
    }
    // Unwrapped, line and row are the same, so the rectangle comes straight from the line's
    // distance to topLine_.
    if (Line < topLine_ || Line > topLine_ + linesInWindow_) return;
    const TRect rect{gutterWidth_, (Line - topLine_) * lineHeight_, ClientWidth(),
                     (Line - topLine_ + 1) * lineHeight_};
    if (stateFlags_.Contains(sfLinesChanging))
        addToPendingInvalidation(rect);
    else
        InvalidateRect(rect, false);
}

// Unlike the text lines, gutter lines are invalidated at once, even while the lines are changing.
void TCustomSynEdit::InvalidateGutterLines(Integer FirstLine, Integer LastLine) {
    if (!Visible() || !HandleAllocated()) return;
    // -1 for both bounds means the whole gutter; otherwise only each line's first row, where its
    // number stands.
    TRect rect = FirstLine == -1 && LastLine == -1
                     ? TRect{0, 0, gutterWidth_, ClientHeight()}
                     : linesRectangle(FirstLine, LastLine, 0, gutterWidth_, false);
    if (!isEmpty(rect)) InvalidateRect(rect, false);
}

void TCustomSynEdit::InvalidateGutterLine(Integer aLine) {
    if (aLine < 1 || aLine > lines_->Count()) return;
    InvalidateGutterLines(aLine, aLine);
}

void TCustomSynEdit::InvalidateSelection() {
    // linesRectangle orders the two ends itself, so a block selected backwards works as well.
    InvalidateLines(blockBegin_.Line, blockEnd_.Line);
}

// ---- Painting -------------------------------------------------------------------------------

void TCustomSynEdit::Paint() {
    const TRect clip = Canvas()->ClipRect();
    // At least 1 pixel, so the divisions below always have a divisor.
    const Integer cellWidth = std::max(charWidth_, 1);
    const Integer rowHeight = std::max(lineHeight_, 1);
    // Column range of the clip, with columns starting right of gutter and margin. A clip starting
    // 20 pixels into the text with 8-pixel characters starts at leftChar_ + 2. The last column is
    // rounded up, so a partly covered cell is painted.
    const Integer firstCol = clip.Left > gutterWidth_ + TextMargin
                                 ? leftChar_ + safeDiv(clip.Left - gutterWidth_ - TextMargin, cellWidth)
                                 : leftChar_;
    // A clip ending inside the text margin paints no column but must not
    // ask for one before the first.
    const Integer lastCol = std::max(
        leftChar_ + safeDiv(clip.Right - gutterWidth_ - TextMargin + cellWidth - 1, cellWidth), firstCol);
    // Rows are counted from topLine_. With 16-pixel rows, topLine_ 1 and a clip from y 0 to y 40,
    // the rows run from 1 to 1 + 55/16 = 4, capped at the number of display rows.
    const Integer firstRow = std::max(topLine_ + safeDiv(clip.Top, rowHeight), topLine_);
    const Integer lastRow = std::clamp(topLine_ + safeDiv(clip.Bottom + rowHeight - 1, rowHeight), 1,
                                       std::max(DisplayLineCount(), 1));
    // The caret is hidden while painting and put back by UpdateCaret at the end.
    HideCaret();
    // The gutter and the text area are each painted only where the clip reaches them.
    if (clip.Left < gutterWidth_) {
        TRect gutterClip = clip;
        gutterClip.Right = gutterWidth_;
        PaintGutter(gutterClip, firstRow, lastRow);
    }
    if (clip.Right > gutterWidth_) {
        TRect textClip = clip;
        textClip.Left = std::max(textClip.Left, gutterWidth_);
        PaintTextLines(textClip, firstRow, lastRow, firstCol, lastCol);
    }
    // Plug-ins, then OnPaint, then the transient handler draw over the finished text.
    PluginsAfterPaint(Canvas(), clip, firstRow, lastRow);
    DoOnPaint();
    DoOnPaintTransient(ttAfter);
    UpdateCaret();
}

void TCustomSynEdit::DoOnPaint() {
    if (!OnPaint) return;
    // The handler gets a canvas set up with the editor's font and colour.
    Canvas()->Font()->Assign(Font());
    Canvas()->Brush()->SetColor(Color());
    OnPaint(this, Canvas());
}

void TCustomSynEdit::DoOnPaintTransient(TTransientType TransientType) {
    DoOnPaintTransientEx(TransientType, false);
}

void TCustomSynEdit::DoOnPaintTransientEx(TTransientType TransientType, bool Lock) {
    // The counter lets nested ttBefore/ttAfter pairs fire once around the outermost pair. With
    // Lock, the sequence before, before, after, after fires on the first call (0 to 1) and the
    // last (1 to 0) only.
    bool due = paintTransientLock_ == 0;
    if (Lock) {
        if (TransientType == ttBefore) {
            ++paintTransientLock_;
        } else {
            --paintTransientLock_;
            due = paintTransientLock_ == 0;
        }
    }
    if (!due || !OnPaintTransient) return;
    Canvas()->Font()->Assign(Font());
    Canvas()->Brush()->SetColor(Color());
    HideCaret();
    // If the handler throws, the caret is shown again before the exception passes on.
    try {
        OnPaintTransient(this, Canvas(), TransientType);
    } catch (...) {
        ShowCaret();
        throw;
    }
    ShowCaret();
}

bool TCustomSynEdit::DoOnSpecialLineColors(Integer Line, TColor& Foreground, TColor& Background) {
    // The handler may change both colours and reports whether the line is special; without a
    // handler the colours are left as given.
    bool special = false;
    if (OnSpecialLineColors) OnSpecialLineColors(this, Line, special, Foreground, Background);
    return special;
}

TColor TCustomSynEdit::editorBackground(bool caretLine) const {
    // The active line colour wins on the caret's line. Next comes the highlighter's whitespace
    // background, if it has one; last the control's Color.
    if (activeLineColor_ != clNone && caretLine) return activeLineColor_;
    if (highlighter_ != nullptr) {
        TSynHighlighterAttributes* whitespace = highlighter_->GetDefaultAttribute(SYN_ATTR_WHITESPACE);
        if (whitespace != nullptr && whitespace->Background() != clNone) return whitespace->Background();
    }
    return Color();
}

void TCustomSynEdit::PaintGutter(TRect AClip, Integer aFirstRow, Integer aLastRow) {
    // Rows are turned into buffer lines for the numbers and marks.
    const Integer firstLine = RowToLine(aFirstRow);
    // An empty editor still numbers its one row.
    const Integer lastLine = std::min(RowToLine(aLastRow), std::max(lines_->Count(), 1));
    // The gradient always covers the whole gutter height, not just the clip.
    if (gutter_->Gradient())
        SynDrawGradient(Canvas(), gutter_->GradientStartColor(), gutter_->GradientEndColor(),
                        gutter_->GradientSteps(), TRect{0, 0, gutterWidth_, ClientHeight()}, true);
    Canvas()->Brush()->SetColor(gutter_->Color());
    // With line numbers, their painter fills the background as it goes. Without them, the clip is
    // filled, unless a gradient already painted it.
    if (gutter_->ShowLineNumbers())
        paintGutterLineNumbers(AClip, firstLine, lastLine);
    else if (!gutter_->Gradient())
        Canvas()->FillRect(AClip);
    if (wordWrapPlugin_ && wordWrapGlyph_->Visible()) paintWrapGlyphs(aFirstRow, aLastRow);
    paintGutterBorder(AClip);
    // The mark painter calls OnGutterPaint itself, with each line's offset. Otherwise the handler
    // is called here for each line with an offset of 0.
    if (bookMarkOptions_->GlyphsVisible() && markList_->Count() > 0 && lastLine >= firstLine) {
        paintMarks(firstLine, lastLine, aFirstRow);
    } else if (OnGutterPaint) {
        for (Integer line = firstLine; line <= lastLine; ++line)
            OnGutterPaint(this, line, 0, (LineToRow(line) - topLine_) * lineHeight_);
    }
}

// Draws the visible marks of the painted lines, the kind that DrawBookmarksFirst
// names first, each further mark of a row to the right of the one before.
void TCustomSynEdit::paintMarks(Integer FirstLine, Integer LastLine, Integer aFirstRow) {
    // One x offset per painted line, indexed by line - FirstLine, shared by both passes so a row's
    // marks line up left to right.
    std::vector<Integer> offsets(static_cast<std::size_t>(LastLine - FirstLine + 1), 0);
    // Draws the marks of one kind and reports whether any mark of the other kind lies in range, so
    // the second pass runs only when needed.
    auto drawKind = [&](bool Bookmarks) {
        bool otherKind = false;
        for (Integer i = 0; i < markList_->Count(); ++i) {
            TSynEditMark& mark = *markList_->Items(i);
            if (!mark.Visible() || mark.Line() < FirstLine || mark.Line() > LastLine) continue;
            if (mark.IsBookmark() != Bookmarks) {
                otherKind = true;
                continue;
            }
            const Integer row = LineToRow(mark.Line());
            // A mark whose line starts above the first painted row is skipped.
            if (row >= aFirstRow)
                drawMark(mark, offsets[static_cast<std::size_t>(mark.Line() - FirstLine)], row);
        }
        return otherKind;
    };
    const bool bookmarksFirst = bookMarkOptions_->DrawBookmarksFirst();
    if (drawKind(bookmarksFirst)) drawKind(!bookmarksFirst);
    // Each line's handler call gets the offset left after its marks, so it can draw to their
    // right.
    if (!OnGutterPaint) return;
    for (Integer line = FirstLine; line <= LastLine; ++line)
        OnGutterPaint(this, line, offsets[static_cast<std::size_t>(line - FirstLine)],
                      (LineToRow(line) - topLine_) * lineHeight_);
}

void TCustomSynEdit::drawMark(TSynEditMark& Mark, Integer& Offset, Integer Row) {
    const Integer y = (Row - topLine_) * lineHeight_;
    TImageList* images = bookMarkOptions_->BookmarkImages();
    // Marks from the user's image list. An index past the list's end draws nothing. The kind drawn
    // first starts at the left margin; the other kind starts one Xoffset in if nothing was drawn
    // before it. With an Xoffset of 12, a bookmark drawn first leaves the offset at 12, and the
    // next mark of the row is drawn 12 pixels right.
    if (images != nullptr && !Mark.InternalImage()) {
        if (Mark.ImageIndex() >= images->Count()) return;
        if (Mark.IsBookmark() == bookMarkOptions_->DrawBookmarksFirst())
            Offset = 0;
        else if (Offset == 0)
            Offset = bookMarkOptions_->Xoffset();
        images->Draw(Canvas(), bookMarkOptions_->LeftMargin() + Offset, y, Mark.ImageIndex());
        Offset += bookMarkOptions_->Xoffset();
        return;
    }
    // Built-in images hold InternalImageCount pictures; indexes outside them draw nothing.
    if (Mark.ImageIndex() < 0 || Mark.ImageIndex() >= InternalImageCount) return;
    // Only the first built-in mark of a row is drawn; later ones just move the offset on. The
    // built-in images are loaded on first use.
    if (Offset == 0) {
        if (!internalBookmarkImage_)
            internalBookmarkImage_ =
                std::make_unique<TSynInternalImage>(HInstance(), InternalImagesResource, InternalImageCount);
        internalBookmarkImage_->Draw(Canvas(), Mark.ImageIndex(), bookMarkOptions_->LeftMargin() + Offset, y,
                                     lineHeight_);
    }
    Offset += bookMarkOptions_->Xoffset();
}

void TCustomSynEdit::paintGutterLineNumbers(const TRect& AClip, Integer FirstLine, Integer LastLine) {
    const bool ownFont = gutter_->UseFontStyle();
    // Drawn in the editor's font without the style of the last token painted;
    // the measuring style, which sets the cell width, stays as it is.
    if (ownFont)
        textDrawer_->SetBaseFont(gutter_->Font());
    else
        textDrawer_->SetStyle(TFontStyles{});
    HDC dc = Canvas()->Handle();
    textDrawer_->BeginDrawing(dc);
    // Numbers use the gutter font's colour when it has its own font, otherwise the editor font's,
    // on the gutter colour.
    textDrawer_->SetForeColor(ColorToRGB(ownFont ? gutter_->Font()->Color() : Font()->Color()));
    textDrawer_->SetBackColor(ColorToRGB(gutter_->Color()));
    // The clip never extends right of gutterWidth_, so the number cells reach at least
    // gutterWidth_ - 2, up to the border lines.
    TRect rect{AClip.Left, 0, std::max(AClip.Right, gutterWidth_ - 2), 0};
    for (Integer line = FirstLine; line <= LastLine; ++line) {
        const Integer previousBottom = rect.Bottom;
        rect.Top = (LineToRow(line) - topLine_) * lineHeight_;
        if (wordWrapPlugin_ && !gutter_->Gradient() && rect.Top > previousBottom) {
            // The continuation rows of the line before carry no number.
            const TRect gap{rect.Left, previousBottom, rect.Right, rect.Top};
            // ETO_OPAQUE with no text fills the gap between rows in the DC's background colour.
            ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &gap, nullptr, 0, nullptr);
        }
        rect.Bottom = rect.Top + lineHeight_;
        AnsiString text = gutter_->FormatLineNumber(line);
        if (OnGutterGetText) OnGutterGetText(this, line, text);
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<Integer>(text.size()), &extent);
        // Numbers are right-aligned. A 40-pixel gutter with RightOffset 4 and a text 16 pixels
        // wide starts at x 18.
        const Integer x = gutterWidth_ - gutter_->RightOffset() - 2 - extent.cx;
        const Integer y = rect.Top + (lineHeight_ - extent.cy) / 2;
        if (gutter_->Gradient()) {
            // Over a gradient, the number is drawn without filling its cell, so the gradient shows
            // through.
            SetBkMode(dc, TRANSPARENT);
            ExtTextOutA(dc, x, y, 0, &rect, text.data(), static_cast<UINT>(text.size()), nullptr);
            SetBkMode(dc, OPAQUE);
        } else {
            ExtTextOutA(dc, x, y, ETO_OPAQUE, &rect, text.data(), static_cast<UINT>(text.size()), nullptr);
        }
    }
    // The area below the last number is filled. With no lines at all, the whole clip is filled.
    if (!gutter_->Gradient()) {
        TRect below{AClip.Left, std::max(rect.Bottom, AClip.Top), AClip.Right, AClip.Bottom};
        if (FirstLine > LastLine) below.Top = AClip.Top;
        if (!isEmpty(below)) ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &below, nullptr, 0, nullptr);
    }
    textDrawer_->EndDrawing();
    // The drawer restored the DC's objects without the canvas knowing, so the canvas must refresh
    // its state.
    Canvas()->Refresh();
    if (ownFont) textDrawer_->SetBaseFont(Font());
}

// Rows that continue a wrapped line show the wrap glyph in place of a number.
void TCustomSynEdit::paintWrapGlyphs(Integer aFirstRow, Integer aLastRow) {
    // Over a gradient, the glyph is drawn with a clear brush so the gradient stays visible.
    if (gutter_->Gradient()) Canvas()->Brush()->SetStyle(bsClear);
    const Integer x = gutterWidth_ - gutter_->RightOffset() - 2 - wordWrapGlyph_->Width();
    for (Integer row = aFirstRow; row <= aLastRow; ++row)
        if (LineToRow(RowToLine(row)) != row)
            wordWrapGlyph_->Draw(Canvas(), x, (row - topLine_) * lineHeight_, lineHeight_);
    if (gutter_->Gradient()) Canvas()->Brush()->SetStyle(bsSolid);
}

void TCustomSynEdit::paintGutterBorder(const TRect& AClip) {
    // Nothing is drawn when the clip ends left of the two border columns.
    if (gutter_->BorderStyle() == gbsNone || AClip.Right < gutterWidth_ - 2) return;
    Canvas()->Pen()->SetColor(gutter_->BorderColor());
    Canvas()->Pen()->SetWidth(1);
    // The middle style draws the border colour one pixel inside and the gutter colour in the last
    // column; the other styles draw the border colour in the last column only.
    if (gutter_->BorderStyle() == gbsMiddle) {
        Canvas()->MoveTo(gutterWidth_ - 2, AClip.Top);
        Canvas()->LineTo(gutterWidth_ - 2, AClip.Bottom);
        Canvas()->Pen()->SetColor(gutter_->Color());
    }
    Canvas()->MoveTo(gutterWidth_ - 1, AClip.Top);
    Canvas()->LineTo(gutterWidth_ - 1, AClip.Bottom);
}

// ---- Text rows ------------------------------------------------------------------------------

// Paints one call's rows: it keeps the selection of the painted range, the
// colours of the current line and the accumulated run of tokens that share a look.
class TCustomSynEdit::TextPainter {
public:
    // A RightEdgeX below 0 draws no right edge.
    TextPainter(TCustomSynEdit& Editor, const TRect& Clip, Integer FirstCol, Integer LastCol,
                Integer RightEdgeX)
        : editor_(Editor), clip_(Clip), firstCol_(FirstCol), lastCol_(LastCol), rightEdgeX_(RightEdgeX),
          drawer_(*Editor.textDrawer_), cellWidth_(std::max(Editor.charWidth_, 1)) {
        // Room for a whole row of characters up front, so adding tokens seldom reallocates.
        token_.reserve(std::max(MinimumTokenCapacity, Editor.charsInWindow_));
    }

    void computeSelection(Integer FirstLine, Integer LastLine);
    void paintLine(Integer Line, Integer FirstRow, Integer LastRow);

private:
    struct Look {
        TColor foreground;
        TColor background;
        TFontStyles style;
    };

    Integer columnToX(Integer Column) const { return editor_.textOffset_ + (Column - 1) * cellWidth_; }
    void rowSelection(Integer Row);
    void rowCharacters(Integer Row);
    void paintPlainRow(const AnsiString& Text);
    void paintHighlightedRow(const AnsiString& Text);
    void addToken(const AnsiString& Text, Integer ColumnsBefore, Look TokenLook);
    void flushToken(bool FillToEnd);
    void paintPiece(const AnsiString& Text, Integer ColumnsBefore, Integer First, Integer Last, Integer Right,
                    bool Selected);
    void paintTabGlyphs(const AnsiString& Text, Integer ColumnsBefore, Integer First, Integer Last);
    void fillTo(Integer Right, bool Selected);
    // From tokenRect_.Left to the row's right edge, in the line's background.
    void fillRestOfRow();
    void setColours(bool Selected);
    Look lineLook() const { return Look{lineForeground_, lineBackground_, editor_.Font()->Style()}; }

    TCustomSynEdit& editor_;
    TRect clip_;
    Integer firstCol_;
    Integer lastCol_;
    Integer rightEdgeX_;
    TheTextDrawer& drawer_;
    Integer cellWidth_;

    // Stays false while the selection is hidden or empty, or lies outside the painted lines.
    bool anySelection_ = false;
    // The selection's ends in display coordinates, start first; in column mode, columns are also
    // ordered.
    TDisplayCoord selectionStart_{};
    TDisplayCoord selectionEnd_{};
    bool caretLine_ = false;
    // Set when OnSpecialLineColors claims the line; its colours then replace the tokens' colours.
    bool specialLine_ = false;
    TColor lineForeground_ = clBlack;
    TColor lineBackground_ = clWhite;
    // On a special line, these are the line's colours swapped; otherwise they come from
    // SelectedColor.
    TColor selectedForeground_ = clBlack;
    TColor selectedBackground_ = clWhite;
    // The colours last handed to the drawer and the brush.
    TColor currentForeground_ = clBlack;
    TColor currentBackground_ = clWhite;

    // The characters of the expanded line that the current row shows, the last one excluded.
    Integer firstChar_ = 0;
    Integer lastChar_ = 0;
    // The selected columns of the current row, end exclusive; 0 for both means none of the row is
    // selected.
    Integer rowSelectionStart_ = 0;
    Integer rowSelectionEnd_ = 0;
    // Set when the selection starts or ends inside the painted columns, so a row is painted in up
    // to three pieces.
    bool complexRow_ = false;
    bool wholeRowSelected_ = false;
    // tokenRect_ starts as the row's rectangle; its Left moves right as each piece is painted.
    TRect rowRect_{};
    TRect tokenRect_{};

    // Tokens of one look that follow each other on the row are joined here and drawn in one call.
    AnsiString token_;
    // The columns before the token's first character, so its column is tokenColumnsBefore_ + 1.
    Integer tokenColumnsBefore_ = 0;
    Look tokenLook_{};
};

void TCustomSynEdit::TextPainter::computeSelection(Integer FirstLine, Integer LastLine) {
    // A hidden selection leaves anySelection_ false and the whole area painted unselected.
    if (editor_.hideSelection_ && !editor_.Focused()) return;
    TBufferCoord start = editor_.blockBegin_;
    TBufferCoord end = editor_.blockEnd_;
    // The block ends are ordered, since the block may have been selected backwards.
    if (end.Line < start.Line || (end.Line == start.Line && end.Char < start.Char)) std::swap(start, end);
    if (start == end || start.Line > LastLine || end.Line < FirstLine) return;
    anySelection_ = true;
    selectionStart_ = editor_.BufferToDisplayPos(start);
    selectionEnd_ = editor_.BufferToDisplayPos(end);
    // A column block dragged leftwards has its start column right of its end, so the columns are
    // swapped.
    if (editor_.activeSelectionMode_ == smColumn && selectionStart_.Column > selectionEnd_.Column)
        std::swap(selectionStart_.Column, selectionEnd_.Column);
}

void TCustomSynEdit::TextPainter::rowSelection(Integer Row) {
    rowSelectionStart_ = 0;
    rowSelectionEnd_ = 0;
    complexRow_ = false;
    // By default a selected row covers all painted columns, the end one past lastCol_. In normal
    // mode, only the first and last rows of the selection are trimmed; in column mode every row
    // is, and line mode trims none. With columns 1..80 and a normal selection from row 3 column 5
    // to row 5 column 10, row 3 selects 5..81, row 4 the whole row, and row 5 selects 1..10.
    if (anySelection_ && Row >= selectionStart_.Row && Row <= selectionEnd_.Row) {
        rowSelectionStart_ = firstCol_;
        rowSelectionEnd_ = lastCol_ + 1;
        const bool column = editor_.activeSelectionMode_ == smColumn;
        if (column || (editor_.activeSelectionMode_ == smNormal && Row == selectionStart_.Row)) {
            if (selectionStart_.Column > lastCol_) {
                rowSelectionStart_ = 0;
                rowSelectionEnd_ = 0;
            } else if (selectionStart_.Column > firstCol_) {
                rowSelectionStart_ = selectionStart_.Column;
                complexRow_ = true;
            }
        }
        if (rowSelectionStart_ > 0 &&
            (column || (editor_.activeSelectionMode_ == smNormal && Row == selectionEnd_.Row))) {
            if (selectionEnd_.Column < firstCol_) {
                rowSelectionStart_ = 0;
                rowSelectionEnd_ = 0;
                complexRow_ = false;
            } else if (selectionEnd_.Column < lastCol_) {
                rowSelectionEnd_ = selectionEnd_.Column;
                complexRow_ = true;
            }
        }
    }
    // A row with no partial selection is either all selected or not selected at all.
    wholeRowSelected_ = !complexRow_ && rowSelectionStart_ > 0;
}

void TCustomSynEdit::TextPainter::paintLine(Integer Line, Integer FirstRow, Integer LastRow) {
    // The expanded string gives each tab its columns, so character positions and columns coincide.
    const AnsiString text = editor_.lines_->GetExpandedString(Line - 1);
    caretLine_ = Line == editor_.caretY_;
    lineForeground_ = editor_.Font()->Color();
    lineBackground_ = editor_.editorBackground(caretLine_);
    specialLine_ = editor_.DoOnSpecialLineColors(Line, lineForeground_, lineBackground_);
    // On a special line, the selection is shown in the line's colours swapped.
    selectedForeground_ = specialLine_ ? lineBackground_ : editor_.selectedColor_->Foreground();
    selectedBackground_ = specialLine_ ? lineForeground_ : editor_.selectedColor_->Background();
    TSynCustomHighlighter* highlighter = editor_.highlighter_;
    const bool highlighted = highlighter != nullptr && highlighter->Enabled();
    // The rows of a wrapped line take the line's tokens in turn, so the line is scanned once.
    if (highlighted) {
        if (Line == 1)
            highlighter->ResetRange();
        else
            highlighter->SetRange(editor_.lines_->GetRange(Line - 2));
        highlighter->SetLine(text, Line - 1);
    }
    // Only the rows of this line that fall inside the painted rows are painted.
    const Integer first = std::max(editor_.LineToRow(Line), FirstRow);
    const Integer last = std::min(editor_.LineToRow(Line + 1) - 1, LastRow);
    for (Integer row = first; row <= last; ++row) {
        rowCharacters(row);
        rowSelection(row);
        rowRect_ = TRect{clip_.Left, (row - editor_.topLine_) * editor_.lineHeight_, clip_.Right,
                         (row - editor_.topLine_ + 1) * editor_.lineHeight_};
        tokenRect_ = rowRect_;
        if (highlighted)
            paintHighlightedRow(text);
        else
            paintPlainRow(text);
        // The right edge is drawn after the row's text, so the text does not cover it.
        if (rightEdgeX_ >= 0) {
            editor_.Canvas()->MoveTo(rightEdgeX_, rowRect_.Top);
            editor_.Canvas()->LineTo(rightEdgeX_, rowRect_.Bottom + 1);
        }
    }
}

// A wrapped row shows a part of the expanded line; otherwise the line is
// indexed by display column.
void TCustomSynEdit::TextPainter::rowCharacters(Integer Row) {
    ISynEditBufferPlugin* wrap = editor_.wordWrapPlugin_.get();
    if (wrap == nullptr) {
        firstChar_ = firstCol_;
        lastChar_ = lastCol_;
        return;
    }
    // With a highlighter, the row starts at the first painted column; without one, at column 1.
    const Integer firstColumn = editor_.highlighter_ != nullptr ? firstCol_ : 1;
    firstChar_ = wrap->DisplayToBufferPos(DisplayCoord(firstColumn, Row)).Char;
    lastChar_ = wrap->DisplayToBufferPos(DisplayCoord(lastCol_, Row)).Char;
}

void TCustomSynEdit::TextPainter::paintPlainRow(const AnsiString& Text) {
    const auto length = static_cast<Integer>(Text.size());
    AnsiString shown;
    // When characters and columns coincide, the whole text goes to paintPiece, which picks the
    // columns itself; otherwise only the row's slice of the line is used.
    if (firstChar_ == firstCol_ && lastChar_ == lastCol_)
        shown = Text;
    else if (firstChar_ <= length)
        shown = Text.substr(static_cast<std::size_t>(std::max(firstChar_ - 1, 0)),
                            static_cast<std::size_t>(std::max(lastChar_ - firstChar_, 0)));
    // The line-end glyph is added only when the row reaches past the end of the text.
    if (editor_.showSpecialChars_ && length < lastChar_) shown += LineEndGlyph;
    tokenLook_ = lineLook();
    drawer_.SetStyle(tokenLook_.style);
    // The three pieces are painted out of order. The two unselected parts come first and the
    // selected middle last, each starting from its own x rather than where the last piece ended.
    if (complexRow_) {
        const Integer selectionStartX = std::min(columnToX(rowSelectionStart_), rowRect_.Right);
        const Integer selectionEndX = std::min(columnToX(rowSelectionEnd_), rowRect_.Right);
        tokenRect_.Left = std::max(columnToX(firstCol_), rowRect_.Left);
        paintPiece(shown, 0, firstCol_, rowSelectionStart_ - 1, selectionStartX, false);
        tokenRect_.Left = std::max(selectionEndX, rowRect_.Left);
        paintPiece(shown, 0, rowSelectionEnd_, lastCol_, rowRect_.Right, false);
        tokenRect_.Left = std::max(selectionStartX, rowRect_.Left);
        paintPiece(shown, 0, rowSelectionStart_, rowSelectionEnd_ - 1, selectionEndX, true);
    } else {
        tokenRect_.Left = rowRect_.Left;
        paintPiece(shown, 0, firstCol_, lastCol_, rowRect_.Right, wholeRowSelected_);
    }
}

// Continues the line's token stream where the previous row of the line left
// it: a token that runs on past this row stays current for the next one.
void TCustomSynEdit::TextPainter::paintHighlightedRow(const AnsiString& Text) {
    TSynCustomHighlighter& highlighter = *editor_.highlighter_;
    token_.clear();
    const Integer firstChar = firstChar_;
    const Integer lastChar = lastChar_;
    // shift turns a buffer character position into the row's column count.
    const Integer shift = firstChar - firstCol_;
    TSynHighlighterAttributes* lastAttribute = nullptr;
    bool stoppedEarly = false;
    while (!highlighter.GetEol()) {
        const Integer position = highlighter.GetTokenPos();
        AnsiString tokenText = highlighter.GetToken();
        const auto length = static_cast<Integer>(tokenText.size());
        // Tokens ending before the row are passed over; the first token starting at or after the
        // row's end stops the loop without being consumed.
        if (position + length >= firstChar) {
            if (position >= lastChar) {
                stoppedEarly = true;
                break;
            }
            // A token that runs past the row is cut to the row, and Next is not called, so the
            // next row of the line resumes inside it. With lastChar 41, a token at position 35 of
            // length 10 is cut to 41 - 35 - 1 = 5 characters.
            const bool runsOn = position + length >= lastChar;
            if (runsOn) tokenText.resize(static_cast<std::size_t>(std::max(lastChar - position - 1, 0)));
            TSynHighlighterAttributes* attribute = highlighter.GetTokenAttribute();
            lastAttribute = attribute;
            const Look look = attribute != nullptr
                                  ? Look{attribute->Foreground(), attribute->Background(), attribute->Style()}
                                  : lineLook();
            addToken(tokenText, position - shift, look);
            if (runsOn) {
                stoppedEarly = true;
                break;
            }
        }
        highlighter.Next();
    }
    // The rest of the line is painted only if its tokens ran out inside this row.
    if (!stoppedEarly) {
        TSynHighlighterAttributes* comment = highlighter.GetDefaultAttribute(SYN_ATTR_COMMENT);
        // The rest takes the comment look if the last token was a comment, otherwise the
        // whitespace look, in plain style.
        TSynHighlighterAttributes* rest = lastAttribute != nullptr && lastAttribute == comment
                                              ? comment
                                              : highlighter.GetDefaultAttribute(SYN_ATTR_WHITESPACE);
        const Look restLook = rest != nullptr ? Look{rest->Foreground(), rest->Background(), TFontStyles{}}
                                              : Look{lineForeground_, lineBackground_, TFontStyles{}};
        // A highlighter that stops before the end of the line leaves the rest untokenized.
        const Integer from = std::max(highlighter.GetTokenPos(), firstChar - 1);
        // From where the tokens stopped, or the row's start, to the end of the text or of the row,
        // whichever comes first.
        const Integer to = std::min(static_cast<Integer>(Text.size()), lastChar - 1);
        if (to > from)
            addToken(Text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                     from - shift, restLook);
        if (editor_.showSpecialChars_ && static_cast<Integer>(Text.size()) <= lastChar)
            addToken(AnsiString(1, LineEndGlyph), static_cast<Integer>(Text.size()) - shift, restLook);
    }
    // The last run is drawn and the row is filled to its right edge.
    flushToken(true);
}

void TCustomSynEdit::TextPainter::addToken(const AnsiString& Text, Integer ColumnsBefore, Look TokenLook) {
    // A token without a background of its own, or on the caret's line while an active line colour
    // is set, takes the editor's background; one without a foreground takes the font colour.
    if (TokenLook.background == clNone || (caretLine_ && editor_.activeLineColor_ != clNone))
        TokenLook.background = editor_.editorBackground(caretLine_);
    if (TokenLook.foreground == clNone) TokenLook.foreground = editor_.Font()->Color();
    if (!token_.empty()) {
        const bool spaces = onlySpaces(Text);
        // Tokens of the same style join. Spaces also join across styles as long as neither side is
        // underlined, since the style's glyph shapes do not show in spaces.
        bool canAppend =
            TokenLook.style == tokenLook_.style ||
            (!TokenLook.style.Contains(fsUnderline) && !tokenLook_.style.Contains(fsUnderline) && spaces);
        // Colours must match too, except for spaces' foreground. Special lines without
        // eoSpecialLineDefaultFg and fully selected rows skip this check, because flushToken or
        // the selection colours replace those colours anyway.
        if (canAppend &&
            !((specialLine_ && !editor_.options_.Contains(eoSpecialLineDefaultFg)) || wholeRowSelected_))
            canAppend = TokenLook.background == tokenLook_.background &&
                        (TokenLook.foreground == tokenLook_.foreground || spaces);
        // Only a token that starts right where the run ends is appended.
        if (canAppend && tokenColumnsBefore_ + static_cast<Integer>(token_.size()) == ColumnsBefore) {
            token_ += Text;
            return;
        }
        flushToken(false);
    }
    // The buffer grows with some room to spare only when the new token does not fit.
    if (token_.capacity() < Text.size()) token_.reserve(Text.size() + TokenCapacityMargin);
    token_ = Text;
    tokenColumnsBefore_ = ColumnsBefore;
    tokenLook_ = TokenLook;
}

void TCustomSynEdit::TextPainter::setColours(bool Selected) {
    // The drawer's colours serve text, and the brush colour serves fills, so both are set
    // together.
    currentForeground_ = Selected ? selectedForeground_ : tokenLook_.foreground;
    currentBackground_ = Selected ? selectedBackground_ : tokenLook_.background;
    drawer_.SetForeColor(ColorToRGB(currentForeground_));
    drawer_.SetBackColor(ColorToRGB(currentBackground_));
    editor_.Canvas()->Brush()->SetColor(currentBackground_);
}

void TCustomSynEdit::TextPainter::flushToken(bool FillToEnd) {
    // The token's columns within the painted columns, c2 exclusive. With columns 1..80, the token
    // "abc" after 4 columns covers c1 5 to c2 8.
    const Integer c1 = std::max(firstCol_, tokenColumnsBefore_ + 1);
    const Integer c2 = std::min(lastCol_, tokenColumnsBefore_ + static_cast<Integer>(token_.size()) + 1);
    // A styled last character may reach past its cell (an italic's overhang): the rest
    // of the row is filled first, so the character is drawn over the fill and every
    // pixel up to the right edge is painted.
    const bool fillFirst = FillToEnd && !token_.empty() && !tokenLook_.style.Empty();
    if (fillFirst) {
        // fillRestOfRow overwrites the look's background and the rectangle's Left, so both are
        // saved and put back for the token itself.
        const Look look = tokenLook_;
        const TRect rect = tokenRect_;
        tokenRect_.Left = columnToX(c2);
        fillRestOfRow();
        tokenLook_ = look;
        tokenRect_ = rect;
    }
    if (!token_.empty()) {
        if (specialLine_) {
            // eoSpecialLineDefaultFg keeps the token's own foreground and takes only the line's
            // background.
            if (editor_.options_.Contains(eoSpecialLineDefaultFg)) {
                tokenLook_.background = lineBackground_;
            } else {
                tokenLook_.foreground = lineForeground_;
                tokenLook_.background = lineBackground_;
            }
        }
        drawer_.SetStyle(tokenLook_.style);
        // A token that meets a partial selection is split into the part before it, the selected
        // part and the part after it.
        if (complexRow_ && rowSelectionEnd_ > c1 && rowSelectionStart_ <= c2) {
            if (rowSelectionStart_ > c1)
                paintPiece(token_, tokenColumnsBefore_, c1, rowSelectionStart_ - 1,
                           columnToX(rowSelectionStart_), false);
            const Integer selectedFirst = std::max(rowSelectionStart_, c1);
            const Integer selectedLast = std::min(rowSelectionEnd_, c2);
            paintPiece(token_, tokenColumnsBefore_, selectedFirst, selectedLast - 1, columnToX(selectedLast),
                       true);
            if (rowSelectionEnd_ <= c2)
                paintPiece(token_, tokenColumnsBefore_, rowSelectionEnd_, c2 - 1, columnToX(c2), false);
        } else {
            const bool selected = complexRow_ ? false : wholeRowSelected_;
            paintPiece(token_, tokenColumnsBefore_, c1, c2 - 1, columnToX(c2), selected);
        }
        token_.clear();
    }
    // When the fill was not done first, it follows the token.
    if (FillToEnd && !fillFirst) fillRestOfRow();
}

void TCustomSynEdit::TextPainter::fillRestOfRow() {
    // Nothing to fill once the pieces have reached the row's right edge.
    if (tokenRect_.Left >= rowRect_.Right) return;
    // A special line's colour holds also where no token was drawn on the row.
    tokenLook_.background = specialLine_ ? lineBackground_ : editor_.editorBackground(caretLine_);
    // The fills follow the row's selection. fillTo skips any stretch that lies left of where
    // painting already got.
    if (complexRow_) {
        fillTo(columnToX(rowSelectionStart_), false);
        fillTo(columnToX(rowSelectionEnd_), true);
        fillTo(rowRect_.Right, false);
    } else {
        fillTo(rowRect_.Right, wholeRowSelected_);
    }
}

void TCustomSynEdit::TextPainter::fillTo(Integer Right, bool Selected) {
    Right = std::min(Right, rowRect_.Right);
    // A stretch already passed or empty paints nothing, and Left does not move.
    if (tokenRect_.Left >= Right) return;
    tokenRect_.Right = Right;
    setColours(Selected);
    editor_.Canvas()->FillRect(tokenRect_);
    tokenRect_.Left = Right;
}

void TCustomSynEdit::TextPainter::paintPiece(const AnsiString& Text, Integer ColumnsBefore, Integer First,
                                             Integer Last, Integer Right, bool Selected) {
    tokenRect_.Right = std::min(Right, rowRect_.Right);
    if (Last >= First && !isEmpty(tokenRect_)) {
        AnsiString shown = Text;
        bool hasTabs = false;
        // The expanded string holds a tab character in each of its columns; they are drawn as
        // blanks, and spaces become the space glyph when special characters are shown.
        for (char& c : shown) {
            if (c == '\t') {
                c = ' ';
                hasTabs = true;
            } else if (c == ' ' && editor_.showSpecialChars_) {
                c = SpaceGlyph;
            }
        }
        setColours(Selected);
        // The index in Text of column First. With 4 columns before, column 6 is index 1. Columns
        // past the text draw no characters, but ETO_OPAQUE still fills their background.
        const Integer firstIndex = First - ColumnsBefore - 1;
        const Integer available = static_cast<Integer>(shown.size()) - firstIndex;
        const Integer count = firstIndex < 0 || available <= 0 ? 0 : std::min(Last - First + 1, available);
        drawer_.ExtTextOut(columnToX(First), tokenRect_.Top, ETO_OPAQUE, tokenRect_,
                           count > 0 ? shown.data() + firstIndex : "", count);
        if (hasTabs && editor_.showSpecialChars_) paintTabGlyphs(Text, ColumnsBefore, First, Last);
    }
    // Left moves to the piece's right end but never back.
    tokenRect_.Left = std::max(tokenRect_.Left, tokenRect_.Right);
}

// Expanded tabs are runs of TAB characters up to the tab stop; each run shows
// one glyph near its middle.
void TCustomSynEdit::TextPainter::paintTabGlyphs(const AnsiString& Text, Integer ColumnsBefore, Integer First,
                                                 Integer Last) {
    const Integer tabWidth = std::max(editor_.tabWidth_, 1);
    const Integer end = std::min(Last - ColumnsBefore, static_cast<Integer>(Text.size()));
    for (Integer position = std::max(First - ColumnsBefore, 1); position <= end; ++position) {
        if (Text[static_cast<std::size_t>(position - 1)] != '\t') continue;
        Integer span = 1;
        // span counts the run's columns up to the next tab stop. With a tab width of 4, a tab at
        // position 2 spans columns 2..4, and the glyph goes into column 3, the cell at the run's
        // middle.
        while ((position + ColumnsBefore + span - 1) % tabWidth != 0)
            ++span;
        const Integer x = columnToX(ColumnsBefore + position + span / 2 - 1) +
                          (span % 2 == 0 ? cellWidth_ / 2 : cellWidth_);
        const TRect glyphRect{x, tokenRect_.Top, x + drawer_.GetCharWidth(), tokenRect_.Bottom};
        drawer_.ExtTextOut(x, tokenRect_.Top, ETO_OPAQUE, glyphRect, &TabGlyph, 1);
        // The loop goes on after the run.
        position += span - 1;
    }
}

void TCustomSynEdit::PaintTextLines(TRect AClip, Integer aFirstRow, Integer aLastRow, Integer FirstCol,
                                    Integer LastCol) {
    const Integer firstLine = RowToLine(aFirstRow);
    const Integer lastLine = std::min(RowToLine(aLastRow), lines_->Count());
    // The right edge stands right after column rightEdge_, and is drawn only if it lies inside the
    // clip.
    const Integer rightEdgeX = textOffset_ + rightEdge_ * charWidth_;
    const bool drawRightEdge = rightEdge_ > 0 && rightEdgeX >= AClip.Left && rightEdgeX <= AClip.Right;
    if (drawRightEdge) {
        Canvas()->Pen()->SetColor(rightEdgeColor_);
        Canvas()->Pen()->SetWidth(1);
    }
    // The margin strip between gutter and text is filled with the background, and the text
    // painting starts right of it.
    if (AClip.Left < gutterWidth_ + TextMargin) {
        Canvas()->Brush()->SetColor(editorBackground(false));
        Canvas()->FillRect(
            TRect{std::max(AClip.Left, gutterWidth_), AClip.Top, gutterWidth_ + TextMargin, AClip.Bottom});
        AClip.Left = gutterWidth_ + TextMargin;
    }
    if (lastLine >= firstLine) {
        // A painter per paint call; it holds the selection and colour state for these rows only.
        TextPainter painter(*this, AClip, FirstCol, LastCol, drawRightEdge ? rightEdgeX : -1);
        painter.computeSelection(firstLine, lastLine);
        textDrawer_->SetStyle(Font()->Style());
        textDrawer_->BeginDrawing(Canvas()->Handle());
        // If painting throws, the drawer is still ended before the exception passes on.
        try {
            for (Integer line = firstLine; line <= lastLine; ++line)
                painter.paintLine(line, aFirstRow, aLastRow);
        } catch (...) {
            textDrawer_->EndDrawing();
            throw;
        }
        textDrawer_->EndDrawing();
        // Ending the drawing restores the context's objects behind the canvas's back.
        Canvas()->Refresh();
    }
    // The area below the last painted row of text is filled. With no lines to paint, it starts at
    // the top of the first painted row.
    const Integer lastPaintedRow =
        lastLine >= firstLine ? std::min(aLastRow, LineToRow(lastLine + 1) - 1) : aFirstRow - 1;
    const Integer bottomOfText = (lastPaintedRow - topLine_ + 1) * lineHeight_;
    const TRect below{AClip.Left, std::max(bottomOfText, AClip.Top), AClip.Right, AClip.Bottom};
    if (!isEmpty(below)) {
        Canvas()->Brush()->SetColor(editorBackground(false));
        Canvas()->FillRect(below);
        // The right edge continues through the filled area.
        if (drawRightEdge) {
            Canvas()->MoveTo(rightEdgeX, below.Top);
            Canvas()->LineTo(rightEdgeX, AClip.Bottom + 1);
        }
    }
}

// ---- Notifications and hooks ----------------------------------------------------------------

void TCustomSynEdit::MarkListChange(TObject*) {
    InvalidateGutter();
}

void TCustomSynEdit::LockUndo() {
    // Undo and redo are locked together, so neither records while the other is locked.
    undoList_->Lock();
    redoList_->Lock();
}

void TCustomSynEdit::UnlockUndo() {
    undoList_->Unlock();
    redoList_->Unlock();
}

void TCustomSynEdit::SetModified(bool Value) {
    if (modified_ == Value) return;
    modified_ = Value;
    // When the text is marked unmodified, a group break keeps the next edit from being grouped
    // with earlier ones.
    if (!Value && options_.Contains(eoGroupUndo) && undoList_->GetCanUndo()) undoList_->AddGroupBreak();
    undoList_->SetInitialState(!Value);
    StatusChanged(TSynStatusChanges{scModified});
}

void TCustomSynEdit::UpdateModifiedStatus() {
    SetModified(!undoList_->GetInitialState());
}

void TCustomSynEdit::UndoRedoAdded(TObject* Sender) {
    UpdateModifiedStatus();
    // A new undo entry that is not a group break, added outside a redo, makes the redo list stale,
    // so it is cleared.
    auto* list = static_cast<TSynEditUndoList*>(Sender);
    if (list == undoList_.get() && !list->GetInsideRedo() && list->PeekItem() != nullptr &&
        list->PeekItem()->Reason != crGroupBreak)
        redoList_->Clear();
    // OnChange fires only outside a block of undo entries, once the outermost block is closed.
    if (list->GetBlockCount() == 0) DoChange();
}

Integer TCustomSynEdit::findHookedCommandEvent(const THookedCommandEvent& AHandlerProc) const {
    // Searches from the end, returning -1 when the handler is not registered.
    for (Integer i = GetHookedCommandHandlersCount() - 1; i >= 0; --i)
        if (hookedCommandHandlers_[static_cast<std::size_t>(i)].Event == AHandlerProc) return i;
    return -1;
}

void TCustomSynEdit::RegisterCommandHandler(const THookedCommandEvent& AHandlerProc, void* AHandlerData) {
    // An empty or already registered handler is ignored.
    if (!AHandlerProc || findHookedCommandEvent(AHandlerProc) >= 0) return;
    hookedCommandHandlers_.push_back(THookedCommandHandlerEntry{AHandlerProc, AHandlerData});
}

void TCustomSynEdit::UnregisterCommandHandler(const THookedCommandEvent& AHandlerProc) {
    if (!AHandlerProc) return;
    const Integer index = findHookedCommandEvent(AHandlerProc);
    if (index >= 0) hookedCommandHandlers_.erase(hookedCommandHandlers_.begin() + index);
}

void TCustomSynEdit::NotifyHookedCommandHandlers(bool AfterProcessing, TSynEditorCommand& Command,
                                                 char& AChar, void* Data) {
    // One handled flag passes through every handler, so later handlers see what earlier ones
    // decided; if any set it, the command becomes ecNone.
    bool handled = false;
    // A handler may register or unregister others, so the entries are copied first.
    const std::vector<THookedCommandHandlerEntry> entries = hookedCommandHandlers_;
    for (const THookedCommandHandlerEntry& entry : entries)
        entry.Event(this, AfterProcessing, handled, Command, AChar, Data, entry.Data);
    if (handled) Command = ecNone;
}

void TCustomSynEdit::RemoveFocusControl(TWinControl* aControl) {
    // The last occurrence is removed. std::next(found).base() turns the reverse iterator into a
    // forward one to the same element.
    auto found = std::find(focusControls_.rbegin(), focusControls_.rend(), aControl);
    if (found != focusControls_.rend()) focusControls_.erase(std::next(found).base());
}

void TCustomSynEdit::SetFocus() {
    // The focus goes to the focus control added last, if there is one.
    if (focusControls_.empty())
        TCustomControl::SetFocus();
    else
        focusControls_.back()->SetFocus();
}

void TCustomSynEdit::DoLinesInserted(Integer FirstLine, Integer Count) {
    for (Integer i = 0; i < markList_->Count(); ++i) {
        TSynEditMark* mark = markList_->Items(i);
        if (mark->Line() >= FirstLine) mark->SetLine(mark->Line() + Count);
    }
    // Plug-ins are called from a copy of the list, so a plug-in that goes away during the call
    // does not break the loop.
    for (TSynEditPlugin* plugin : std::vector<TSynEditPlugin*>(plugins_))
        plugin->LinesInserted(FirstLine, Count);
}

void TCustomSynEdit::DoLinesDeleted(Integer FirstLine, Integer Count) {
    for (Integer i = 0; i < markList_->Count(); ++i) {
        TSynEditMark* mark = markList_->Items(i);
        if (mark->Line() >= FirstLine + Count)
            mark->SetLine(mark->Line() - Count);
        else if (mark->Line() > FirstLine)
            mark->SetLine(FirstLine);
    }
    for (TSynEditPlugin* plugin : std::vector<TSynEditPlugin*>(plugins_))
        plugin->LinesDeleted(FirstLine, Count);
}

void TCustomSynEdit::PluginsAfterPaint(TCanvas* ACanvas, const TRect& AClip, Integer FirstLine,
                                       Integer LastLine) {
    for (TSynEditPlugin* plugin : std::vector<TSynEditPlugin*>(plugins_))
        plugin->AfterPaint(ACanvas, AClip, FirstLine, LastLine);
}

bool TCustomSynEdit::GetBookMark(Integer BookMark, Integer& X, Integer& Y) const {
    for (Integer i = 0; i < markList_->Count(); ++i) {
        const TSynEditMark* mark = markList_->Items(i);
        // The first bookmark with that number wins. On false, X and Y are left as they were.
        if (mark->IsBookmark() && mark->BookmarkNumber() == BookMark) {
            X = mark->Char();
            Y = mark->Line();
            return true;
        }
    }
    return false;
}

bool TCustomSynEdit::IsBookmark(Integer BookMark) const {
    Integer x = 0;
    Integer y = 0;
    return GetBookMark(BookMark, x, y);
}

void TCustomSynEdit::DoOnPlaceMark(TSynEditMark*& Mark) {
    if (OnPlaceBookmark) OnPlaceBookmark(this, Mark);
}

void TCustomSynEdit::DoOnClearBookmark(TSynEditMark*& Mark) {
    if (OnClearBookmark) OnClearBookmark(this, Mark);
}

// ---- Marks ----------------------------------------------------------------------------------

TSynEditMark::TSynEditMark(TCustomSynEdit* AOwner) : edit_(AOwner) {}

TCustomSynEdit* TSynEditMark::GetEdit() {
    // A mark no longer in its editor's list forgets the editor, so later repaints skip it.
    if (edit_ != nullptr && edit_->Marks()->IndexOf(this) < 0) edit_ = nullptr;
    return edit_;
}

// A mark on line -1 stands on no row: the editor repaints the whole gutter for it.
void TSynEditMark::invalidateGutterLine() {
    if (edit_ != nullptr) edit_->InvalidateGutterLines(line_, line_);
}

void TSynEditMark::SetLine(Integer Value) {
    // A visible mark on an editor repaints both its old and its new gutter row.
    if (visible_ && edit_ != nullptr) {
        // Coming from no row, the mark left nothing behind to repaint.
        if (line_ > 0) invalidateGutterLine();
        line_ = Value;
        invalidateGutterLine();
    } else {
        line_ = Value;
    }
}

void TSynEditMark::SetImage(Integer Value) {
    imageIndex_ = Value;
    // Only a visible mark's row needs repainting.
    if (visible_) invalidateGutterLine();
}

void TSynEditMark::SetInternalImage(bool Value) {
    internalImage_ = Value;
    if (visible_) invalidateGutterLine();
}

void TSynEditMark::SetVisible(bool Value) {
    if (visible_ == Value) return;
    visible_ = Value;
    // Repaints in both directions, so a mark that is hidden disappears as well.
    invalidateGutterLine();
}

TSynEditMarkList::~TSynEditMarkList() {
    Clear();
}

void TSynEditMarkList::Notify(void* Ptr, TListNotification Action) {
    TList::Notify(Ptr, Action);
    // The list owns its marks: a deleted entry is forgotten as a bookmark and then freed. Every
    // notification fires OnChange.
    if (Action == lnDeleted) {
        auto* mark = static_cast<TSynEditMark*>(Ptr);
        // Clearing the list also takes bookmarks; their numbers must not point at them.
        if (edit_ != nullptr) edit_->forgetBookmark(mark);
        delete mark;
    }
    if (OnChange) OnChange(this);
}

void TSynEditMarkList::ClearLine(Integer Line) {
    // Goes backwards, so deleting an entry does not shift the ones still to be checked. Bookmarks
    // are kept.
    for (Integer i = Count() - 1; i >= 0; --i)
        if (!Items(i)->IsBookmark() && Items(i)->Line() == Line) Delete(i);
}

void TSynEditMarkList::GetMarksForLine(Integer Line, TSynEditMarks& Marks) const {
    // Fills the fixed array in list order until it is full; unused slots are null.
    Marks.fill(nullptr);
    std::size_t found = 0;
    for (Integer i = 0; i < Count() && found < Marks.size(); ++i)
        if (Items(i)->Line() == Line) Marks[found++] = Items(i);
}

void TSynEditMarkList::Place(TSynEditMark* Mark) {
    // The handler gets the mark first; a null mark is not added.
    if (edit_ != nullptr && edit_->OnPlaceBookmark) edit_->OnPlaceBookmark(edit_, Mark);
    if (Mark != nullptr) Add(Mark);
}

// ---- Plug-ins -------------------------------------------------------------------------------

TSynEditPlugin::TSynEditPlugin(TCustomSynEdit* AOwner) : owner_(AOwner) {
    // A plug-in puts itself in its owner's list on creation and takes itself out in its
    // destructor.
    if (owner_ != nullptr) owner_->plugins_.push_back(this);
}

TSynEditPlugin::~TSynEditPlugin() {
    if (owner_ == nullptr) return;
    auto& plugins = owner_->plugins_;
    plugins.erase(std::remove(plugins.begin(), plugins.end(), this), plugins.end());
}

// ---- Published properties -------------------------------------------------------------------

namespace {

// The memo's unit defines the scroll-bar style too, but it need not be linked in;
// the first definition of a type is the one kept.
const TTypeInfo* const scrollStyleType =
    DefineEnum<TScrollStyle>("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
const TTypeInfo* const caretType = DefineEnum<TSynEditCaretType>(
    "TSynEditCaretType", {"ctVerticalLine", "ctHorizontalLine", "ctHalfBlock", "ctBlock"});
const TTypeInfo* const scrollHintFormatType =
    DefineEnum<TScrollHintFormat>("TScrollHintFormat", {"shfTopLineOnly", "shfTopToBottom"});
const TTypeInfo* const selectionModeType =
    DefineEnum<TSynSelectionMode>("TSynSelectionMode", {"smNormal", "smLine", "smColumn"});
const TTypeInfo* const optionType =
    DefineEnum<TSynEditorOption>("TSynEditorOption", {"eoAltSetsColumnMode",
                                                      "eoAutoIndent",
                                                      "eoAutoSizeMaxScrollWidth",
                                                      "eoDisableScrollArrows",
                                                      "eoDragDropEditing",
                                                      "eoDropFiles",
                                                      "eoEnhanceHomeKey",
                                                      "eoEnhanceEndKey",
                                                      "eoGroupUndo",
                                                      "eoHalfPageScroll",
                                                      "eoHideShowScrollbars",
                                                      "eoKeepCaretX",
                                                      "eoNoCaret",
                                                      "eoNoSelection",
                                                      "eoRightMouseMovesCursor",
                                                      "eoScrollByOneLess",
                                                      "eoScrollHintFollows",
                                                      "eoScrollPastEof",
                                                      "eoScrollPastEol",
                                                      "eoShowScrollHint",
                                                      "eoShowSpecialChars",
                                                      "eoSmartTabDelete",
                                                      "eoSmartTabs",
                                                      "eoSpecialLineDefaultFg",
                                                      "eoTabIndent",
                                                      "eoTabsToSpaces",
                                                      "eoTrimTrailingSpaces"});

constexpr Integer DefaultMaxScrollWidth = 1024;
constexpr Integer DefaultMaxUndo = 1024;
constexpr Integer DefaultRightEdge = 80;
constexpr Integer DefaultTabWidth = 8;

using E = TCustomSynEdit;

const TClass customSynEditClass = DescribeClass<TCustomSynEdit, TCustomControl>();

// Publishes TSynEdit's properties with their stored defaults; a value equal to its default is left
// out of form resources. Keystrokes are never stored.
const TClass synEditClass = DescribeClass<TSynEdit, TCustomSynEdit>([](TClassBuilder<TSynEdit>& c) {
    c.Property("Color", &E::Color, &E::SetColor).Type(TypeInfoColor()).Default(clWindow);
    c.Property("ParentColor", &E::ParentColor, &E::SetParentColor).Default(false);
    c.Property("ParentFont", &E::ParentFont, &E::SetParentFont).Default(false);
    c.Property("Cursor", &E::Cursor, &E::SetCursor).Type(TypeInfoCursor()).Default(crIBeam);
    c.Property("TabStop", &E::TabStop, &E::SetTabStop).Default(true);
    c.Property("ActiveLineColor", &E::ActiveLineColor, &E::SetActiveLineColor)
        .Type(TypeInfoColor())
        .Default(clNone);
    c.Property("BookMarkOptions", &E::BookMarkOptions);
    c.Property("BorderStyle", &E::BorderStyle, &E::SetBorderStyle).Default(bsSingle);
    c.Property("ExtraLineSpacing", &E::ExtraLineSpacing, &E::SetExtraLineSpacing).Default(0);
    c.Property("Gutter", &E::Gutter, &E::SetGutter);
    c.Property("HideSelection", &E::HideSelection, &E::SetHideSelection).Default(false);
    c.Property("Highlighter", &E::Highlighter, &E::SetHighlighter);
    c.Property("InsertCaret", &E::InsertCaret, &E::SetInsertCaret).Default(ctVerticalLine);
    c.Property("InsertMode", &E::InsertMode, &E::SetInsertMode).Default(true);
    c.Property("Keystrokes", &E::Keystrokes, &E::SetKeystrokes).Stored(false);
    // Lines can only be read; a loaded resource fills the list it returns.
    c.Property("Lines", [](E& Edit) -> TStrings* { return Edit.Lines(); });
    c.Property("MaxScrollWidth", &E::MaxScrollWidth, &E::SetMaxScrollWidth).Default(DefaultMaxScrollWidth);
    c.Property("MaxUndo", &E::MaxUndo, &E::SetMaxUndo).Default(DefaultMaxUndo);
    c.Property("Options", &E::Options, &E::SetOptions).Default(SYNEDIT_DEFAULT_OPTIONS);
    c.Property("OverwriteCaret", &E::OverwriteCaret, &E::SetOverwriteCaret).Default(ctBlock);
    c.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
    c.Property("RightEdge", &E::RightEdge, &E::SetRightEdge).Default(DefaultRightEdge);
    c.Property("RightEdgeColor", &E::RightEdgeColor, &E::SetRightEdgeColor)
        .Type(TypeInfoColor())
        .Default(clSilver);
    c.Property("ScrollHintColor", &E::ScrollHintColor, &E::SetScrollHintColor)
        .Type(TypeInfoColor())
        .Default(clInfoBk);
    c.Property("ScrollHintFormat", &E::ScrollHintFormat, &E::SetScrollHintFormat).Default(shfTopLineOnly);
    c.Property("ScrollBars", &E::ScrollBars, &E::SetScrollBars).Default(ssBoth);
    c.Property("SearchEngine", &E::SearchEngine, &E::SetSearchEngine);
    c.Property("SelectedColor", &E::SelectedColor);
    c.Property("SelectionMode", &E::SelectionMode, &E::SetSelectionMode).Default(smNormal);
    c.Property("TabWidth", &E::TabWidth, &E::SetTabWidth).Default(DefaultTabWidth);
    c.Property("WantReturns", &E::WantReturns, &E::SetWantReturns).Default(true);
    c.Property("WantTabs", &E::WantTabs, &E::SetWantTabs).Default(false);
    c.Property("WordWrap", &E::WordWrap, &E::SetWordWrap).Default(false);
    c.Property("WordWrapGlyph", &E::WordWrapGlyph);
    c.Property("OnChange", &E::OnChange, &E::OnChange);
    c.Property("OnClearBookmark", &E::OnClearBookmark, &E::OnClearBookmark);
    c.Property("OnCommandProcessed", &E::OnCommandProcessed, &E::OnCommandProcessed);
    c.Property("OnContextHelp", &E::OnContextHelp, &E::OnContextHelp);
    c.Property("OnDropFiles", &E::OnDropFiles, &E::OnDropFiles);
    c.Property("OnGutterClick", &E::OnGutterClick, &E::OnGutterClick);
    c.Property("OnGutterGetText", &E::OnGutterGetText, &E::OnGutterGetText);
    c.Property("OnGutterPaint", &E::OnGutterPaint, &E::OnGutterPaint);
    c.Property("OnMouseCursor", &E::OnMouseCursor, &E::OnMouseCursor);
    c.Property("OnPaint", &E::OnPaint, &E::OnPaint);
    c.Property("OnPaintTransient", &E::OnPaintTransient, &E::OnPaintTransient);
    c.Property("OnPlaceBookmark", &E::OnPlaceBookmark, &E::OnPlaceBookmark);
    c.Property("OnProcessCommand", &E::OnProcessCommand, &E::OnProcessCommand);
    c.Property("OnProcessUserCommand", &E::OnProcessUserCommand, &E::OnProcessUserCommand);
    c.Property("OnReplaceText", &E::OnReplaceText, &E::OnReplaceText);
    c.Property("OnScroll", &E::OnScroll, &E::OnScroll);
    c.Property("OnSpecialLineColors", &E::OnSpecialLineColors, &E::OnSpecialLineColors);
    c.Property("OnStatusChange", &E::OnStatusChange, &E::OnStatusChange);
});

// Form resources name the editor by its class.
struct RegisterSynEditClass {
    RegisterSynEditClass() { RegisterClass(ClassOf<TSynEdit>()); }
} registerSynEditClass;

} // namespace

// ---- Key map ----

void TCustomSynEdit::SetKeystrokes(TSynEditKeyStrokes* Value) {
    // The given key map is copied, not kept; a null one empties the map.
    if (Value)
        keystrokes_->Assign(Value);
    else
        keystrokes_->Clear();
}

void TCustomSynEdit::SetDefaultKeystrokes() {
    // Used by the constructor to install the standard key map.
    keystrokes_->ResetDefaults();
}
