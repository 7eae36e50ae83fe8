/*
 * Gives VCL combo boxes and list boxes Unicode item text, typing support and redraw. The two
 * string adapters read and write item text with wide window messages when the platform and the
 * window are Unicode, and otherwise go through the control's ANSI Items with conversion; counts,
 * objects and deletion always use Items. For combo boxes, WM_CHAR is routed two ways: through the
 * child-window hook, which runs key events and edit-style completion, and through Dispatch, which
 * does incremental search for list styles, both relying on matchComboItem. When a window is
 * recreated rather than the component destroyed, both controls copy their items into a wide list
 * in DestroyWnd and load them back in CreateWnd.
 */
#include "unicode/TntListBoxes.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/ComboBoxControl.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntGraphics.h"
#include "unicode/TntSystem.h"
#include "unicode/TntWindows.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* SInsertLineError = "Unable to insert a line";
constexpr const char* SAutoCompleteStyleError = "Internal Error: TntCombo_AutoCompleteKeyPress is only for "
                                                "csSimple and csDropDown style combo boxes.";
// Keys typed into a drop-down list within this time make one search text.
constexpr DWORD IncrementalSearchPause = 1250;
// Pixels between an item's leading edge and its text, used by both the combo box and the list box
// drawing paths.
constexpr Integer ItemTextIndent = 2;
constexpr WideChar Backspace = 8;
constexpr WideChar Tab = 9;
constexpr WideChar Enter = 13;
constexpr WideChar Escape = 27;

// Add and insert messages return the new index or a negative error code, so any negative result
// becomes an EOutOfResources exception.
Integer insertedIndex(LRESULT Index) {
    if (Index < 0) throw EOutOfResources(SInsertLineError);
    return static_cast<Integer>(Index);
}

// The pointer lives only as long as S, which is enough because it is only passed to synchronous
// SendMessageW calls.
LPARAM textParam(const WideString& S) {
    return reinterpret_cast<LPARAM>(S.c_str());
}

// The text of an item read through a length message and a text message; empty on an error.
template <typename Send>
WideString itemText(Send send, UINT LengthMsg, UINT TextMsg, Integer Index, LRESULT ErrorValue) {
    // The length comes first so the buffer can be sized; an error code or negative length yields
    // empty text.
    const LRESULT length = send(LengthMsg, static_cast<WPARAM>(Index), 0);
    if (length == ErrorValue || length < 0) return {};
    // One extra zeroed slot holds the terminator, so a length of 5 gives a 6-unit buffer.
    WideString text(static_cast<std::size_t>(length) + 1, u'\0');
    send(TextMsg, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()));
    // Trims at the first terminator in case fewer characters were written than the length
    // reported.
    text.resize(std::char_traits<WideChar>::length(text.c_str()));
    return text;
}

// Only these two styles count as having an edit field in this file; every other style is treated
// as a pure list.
bool hasEditPart(TComboBoxStyle Style) {
    return Style == csDropDown || Style == csSimple;
}

bool isUnicodeWindow(TWinControl* Control) {
    return Win32PlatformIsUnicode && IsWindowUnicode(Control->Handle());
}

// Sets the combo box's edit selection with UTF-16 positions.
void setEditSelection(TCustomComboBox* Combo, Integer Start, Integer End) {
    // MAKELPARAM puts Start in the low word and End in the high word, as CB_SETEDITSEL expects.
    SendMessageW(Combo->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(Start, End));
}

} // namespace

// ---- TTntComboBoxStrings ------------------------------------------------------------------------

bool TTntComboBoxStrings::unicodeWindow() const {
    return isUnicodeWindow(comboBox_);
}

LRESULT TTntComboBoxStrings::send(UINT Msg, WPARAM WParam, LPARAM LParam) const {
    return SendMessageW(comboBox_->Handle(), Msg, WParam, LParam);
}

WideString TTntComboBoxStrings::Get(Integer Index) const {
    // A non-Unicode window keeps ANSI items, so they are read from Items and widened; a Unicode
    // window is asked directly so characters outside the code page survive.
    if (!unicodeWindow()) return AnsiToWide(comboBox_->Items()->Strings(Index));
    // CB_ERR for a bad index gives empty text here rather than an exception, unlike the list box
    // version.
    return itemText([this](UINT Msg, WPARAM W, LPARAM L) { return send(Msg, W, L); }, CB_GETLBTEXTLEN,
                    CB_GETLBTEXT, Index, CB_ERR);
}

// Counts and objects carry no text, so Items serves them in both modes.
Integer TTntComboBoxStrings::GetCount() const {
    return comboBox_->Items()->Count();
}

TObject* TTntComboBoxStrings::GetObject(Integer Index) const {
    return comboBox_->Items()->Objects(Index);
}

void TTntComboBoxStrings::PutObject(Integer Index, TObject* AObject) {
    comboBox_->Items()->SetObjects(Index, AObject);
}

Integer TTntComboBoxStrings::Add(const WideString& S) {
    if (!unicodeWindow()) return comboBox_->Items()->Add(WideToAnsi(S));
    // In a sorted combo box the returned index can be anywhere, not just at the end.
    return insertedIndex(send(CB_ADDSTRING, 0, textParam(S)));
}

void TTntComboBoxStrings::Insert(Integer Index, const WideString& S) {
    if (!unicodeWindow()) {
        comboBox_->Items()->Insert(Index, WideToAnsi(S));
        return;
    }
    // The result is checked only for an error; Insert returns nothing.
    insertedIndex(send(CB_INSERTSTRING, static_cast<WPARAM>(Index), textParam(S)));
}

Integer TTntComboBoxStrings::IndexOf(const WideString& S) const {
    if (!unicodeWindow()) return comboBox_->Items()->IndexOf(WideToAnsi(S));
    // A start of -1 searches the whole list; CB_FINDSTRINGEXACT matches the full text without
    // regard to case.
    const LRESULT found = send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), textParam(S));
    return found == CB_ERR ? -1 : static_cast<Integer>(found);
}

void TTntComboBoxStrings::Delete(Integer Index) {
    comboBox_->Items()->Delete(Index);
}

void TTntComboBoxStrings::Clear() {
    if (!unicodeWindow()) {
        comboBox_->Items()->Clear();
        return;
    }
    // CB_RESETCONTENT also empties the edit field, so its wide text is taken first and put back
    // afterwards.
    const WideString text = TntControl_GetText(comboBox_);
    send(CB_RESETCONTENT);
    TntControl_SetText(comboBox_, text);
    comboBox_->Update();
}

// Update nesting and redraw suppression are left to the VCL Items.
void TTntComboBoxStrings::SetUpdateState(bool Updating) {
    if (Updating)
        comboBox_->Items()->BeginUpdate();
    else
        comboBox_->Items()->EndUpdate();
}

// ---- TTntListBoxStrings ----------------------------------------------------------------------------

bool TTntListBoxStrings::unicodeWindow() const {
    return isUnicodeWindow(listBox_);
}

LRESULT TTntListBoxStrings::send(UINT Msg, WPARAM WParam, LPARAM LParam) const {
    return SendMessageW(listBox_->Handle(), Msg, WParam, LParam);
}

WideString TTntListBoxStrings::Get(Integer Index) const {
    if (!unicodeWindow()) return AnsiToWide(listBox_->Items()->Strings(Index));
    // An invalid index raises the list index error here, before any text is read.
    if (send(LB_GETTEXTLEN, static_cast<WPARAM>(Index)) == LB_ERR) Error(SListIndexError, Index);
    return itemText([this](UINT Msg, WPARAM W, LPARAM L) { return send(Msg, W, L); }, LB_GETTEXTLEN,
                    LB_GETTEXT, Index, LB_ERR);
}

Integer TTntListBoxStrings::GetCount() const {
    return listBox_->Items()->Count();
}

TObject* TTntListBoxStrings::GetObject(Integer Index) const {
    return listBox_->Items()->Objects(Index);
}

void TTntListBoxStrings::PutObject(Integer Index, TObject* AObject) {
    listBox_->Items()->SetObjects(Index, AObject);
}

Integer TTntListBoxStrings::Add(const WideString& S) {
    if (!unicodeWindow()) return listBox_->Items()->Add(WideToAnsi(S));
    return insertedIndex(send(LB_ADDSTRING, 0, textParam(S)));
}

void TTntListBoxStrings::Insert(Integer Index, const WideString& S) {
    if (!unicodeWindow()) {
        listBox_->Items()->Insert(Index, WideToAnsi(S));
        return;
    }
    insertedIndex(send(LB_INSERTSTRING, static_cast<WPARAM>(Index), textParam(S)));
}

Integer TTntListBoxStrings::IndexOf(const WideString& S) const {
    if (!unicodeWindow()) return listBox_->Items()->IndexOf(WideToAnsi(S));
    const LRESULT found = send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), textParam(S));
    return found == LB_ERR ? -1 : static_cast<Integer>(found);
}

// List items have no set-text message, so a Unicode item is replaced by deleting it and inserting
// the new text at the same index.
void TTntListBoxStrings::Put(Integer Index, const WideString& S) {
    if (!unicodeWindow()) {
        listBox_->Items()->Put(Index, WideToAnsi(S));
        return;
    }
    // Deleting the item can drop the selection, so the selected index is saved and restored at the
    // end.
    const Integer selected = listBox_->ItemIndex();
    TObject* data = GetObject(Index);
    // The object is detached before the delete and reattached after the insert, so the item keeps
    // its object across the replacement.
    PutObject(Index, nullptr);
    Delete(Index);
    InsertObject(Index, S, nullptr);
    PutObject(Index, data);
    listBox_->SetItemIndex(selected);
}

void TTntListBoxStrings::Delete(Integer Index) {
    listBox_->Items()->Delete(Index);
}

void TTntListBoxStrings::Clear() {
    listBox_->Items()->Clear();
}

// Swaps through Put and PutObject, so in Unicode mode each side is a delete and reinsert; the
// selection follows its item, so if item 2 is selected, Exchange(2,5) leaves item 5 selected.
void TTntListBoxStrings::Exchange(Integer Index1, Integer Index2) {
    if (Index1 == Index2) return;
    BeginUpdate();
    try {
        const Integer selected = listBox_->ItemIndex();
        const WideString first = Get(Index1);
        TObject* firstData = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, first);
        PutObject(Index2, firstData);
        // The selection is restored only in these two cases; any other selected index is left as
        // it stands.
        if (selected == Index1)
            listBox_->SetItemIndex(Index2);
        else if (selected == Index2)
            listBox_->SetItemIndex(Index1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// NewIndex counts after the removal: Move(1,4) on six items takes item 1 out, then inserts it at 4
// among the remaining five, so it ends at index 4.
void TTntListBoxStrings::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    try {
        const WideString line = Get(CurIndex);
        TObject* data = GetObject(CurIndex);
        // The object is read before the delete and set again at the new index, so it moves with
        // its text.
        PutObject(CurIndex, nullptr);
        Delete(CurIndex);
        Insert(NewIndex, line);
        PutObject(NewIndex, data);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTntListBoxStrings::SetUpdateState(bool Updating) {
    if (Updating)
        listBox_->Items()->BeginUpdate();
    else
        listBox_->Items()->EndUpdate();
}

// ---- Combo box: typing ------------------------------------------------------------------------------

// Finds the first item that starts with Search and makes it the current
// one; edit styles show Search followed by the rest of the item, the rest selected.
bool matchComboItem(TTntCustomComboBox* Combo, const WideString& Search, bool UniqueMatchOnly,
                    bool PreserveDataEntryCase) {
    // Uses the combo's own FindString if it implements ITntComboFindString; otherwise
    // CB_FINDSTRING, which matches a prefix without regard to case, starts after After and wraps
    // round to the top.
    auto find = [&](Integer After) {
        if (auto* finder = dynamic_cast<ITntComboFindString*>(Combo))
            return finder->FindString(Search, After);
        return static_cast<Integer>(
            SendMessageW(Combo->Handle(), CB_FINDSTRING, static_cast<WPARAM>(After), textParam(Search)));
    };
    Integer index = find(-1);
    // The second search starts after the first match; with the wrapping search, getting the same
    // index back means no other item shares the prefix. With items apple and apricot, ap finds 0,
    // then 1, so nothing is chosen.
    if (index != CB_ERR && UniqueMatchOnly && find(index) != index) index = CB_ERR;
    if (index == CB_ERR) return false;
    // Read before SetItemIndex so Click and Change fire only when the current item really changes.
    const bool changed = Combo->ItemIndex() != index;
    Combo->SetItemIndex(index);
    if (hasEditPart(Combo->Style())) {
        if (PreserveDataEntryCase) {
            const WideString item = Combo->Items()->Strings(index);
            // Keeps the case the user typed: search AP against apple gives APple. The substring
            // start is clamped to the item length.
            Combo->SetText(Search + item.substr(std::min(Search.size(), item.size())));
        }
        // Selects the completed tail, for APple positions 2 to 5, so the next key typed replaces
        // it.
        setEditSelection(Combo, static_cast<Integer>(Search.size()),
                         static_cast<Integer>(Combo->Text().size()));
    }
    if (changed) {
        Combo->Click();
        Combo->Change();
    }
    return true;
}

namespace {

void closeDropDownOnTab(TTntCustomComboBox* Combo) {
    if (Combo->AutoDropDown() && Combo->DroppedDown()) Combo->SetDroppedDown(false);
}

// Drops the list without losing what the edit field holds and selects.
void dropDownPreservingSelection(TTntCustomComboBox* Combo) {
    const WideString text = Combo->Text();
    const Integer start = Combo->SelStart();
    const Integer length = Combo->SelLength();
    Combo->SetDroppedDown(true);
    Combo->SetText(text);
    setEditSelection(Combo, start, start + length);
}

void consume(TMessage& Message) {
    // A zero character marks the key as used; TntCombo_ComboWndProc tests for zero to decide
    // whether to pass the key on.
    SetWideCharForWMCharMsg(Message, 0);
}

} // namespace

// Returns true and clears the key when it completed an item; false leaves the key for normal
// handling. Backspace and Escape never complete, and Tab only closes an auto-dropped list.
bool TntCombo_AutoCompleteKeyPress(TTntCustomComboBox* Combo, TMessage& Message) {
    if (!hasEditPart(Combo->Style())) throw ETntInternalError(SAutoCompleteStyleError);
    if (!Combo->AutoComplete()) return false;
    const WideChar key = GetWideCharFromWMCharMsg(Message);
    if (key == Backspace || key == Escape) return false;
    if (key == Tab) {
        closeDropDownOnTab(Combo);
        return false;
    }
    if (Combo->AutoDropDown() && !Combo->DroppedDown()) dropDownPreservingSelection(Combo);
    const WideString text = Combo->Text();
    const Integer start = Combo->SelStart();
    // Completes only when the selection reaches the end of the text: with apple and the caret at 2
    // with nothing selected, 2 is less than 5, so typing in the middle is left alone.
    if (static_cast<std::size_t>(start + Combo->SelLength()) < text.size()) return false;
    // The search is the text before the selection plus the new key: APple with ple selected and
    // key r gives APr.
    const WideString search = text.substr(0, static_cast<std::size_t>(start)) + key;
    if (!matchComboItem(Combo, search, Combo->AutoCompleteUniqueMatchOnly(),
                        Combo->AutoCompletePreserveDataEntryCase()))
        return false;
    // matchComboItem has already written the new text, so the key itself must not reach the edit
    // field.
    consume(Message);
    return true;
}

// List styles only: keys within IncrementalSearchPause of each other build one search text kept in
// searchText_. Backspace shortens that text but still lets the key through.
bool TntCombo_AutoSearchKeyPress(TTntCustomComboBox* Combo, TMessage& Message) {
    if (hasEditPart(Combo->Style()) || !Combo->AutoComplete()) return false;
    const WideChar key = GetWideCharFromWMCharMsg(Message);
    if (key == Backspace) {
        if (!Combo->searchText_.empty()) Combo->searchText_.pop_back();
        return false;
    }
    if (key == Tab) {
        closeDropDownOnTab(Combo);
        return false;
    }
    if (key == Escape) return false;
    if (Combo->AutoDropDown() && !Combo->DroppedDown()) Combo->SetDroppedDown(true);
    const DWORD now = GetTickCount();
    // DWORD subtraction stays correct when the tick count wraps. Typing a then b 500 ms later
    // searches ab; after 1250 ms or more the old text is dropped and only b is searched.
    if (now - Combo->searchTime_ >= IncrementalSearchPause) Combo->searchText_.clear();
    Combo->searchTime_ = now;
    // The key joins searchText_ only on a match, so an unmatched key leaves the search text as it
    // was and goes on to default handling.
    if (!matchComboItem(Combo, Combo->searchText_ + key, false, true)) return false;
    Combo->searchText_ += key;
    consume(Message);
    return true;
}

namespace {

// Passes the message on with the same character width that the child window uses.
LRESULT callPrevious(WNDPROC Procedure, HWND Window, const TMessage& Message, bool Unicode) {
    return Unicode ? CallWindowProcW(Procedure, Window, Message.Msg, Message.WParam, Message.LParam)
                   : CallWindowProcA(Procedure, Window, Message.Msg, Message.WParam, Message.LParam);
}

} // namespace

// Returns whether the message was handled here; the caller hands unhandled ones to the inherited
// combo procedure.
bool TntCombo_ComboWndProc(TTntCustomComboBox* Combo, TMessage& Message, HWND ComboWnd, WNDPROC ComboProc) {
    const bool unicodeChild = Win32PlatformIsUnicode && IsWindowUnicode(ComboWnd);
    bool handled = false;
    try {
        if (Message.Msg == WM_CHAR) {
            handled = true;
            // Key events and completion run between MakeWMCharMsgSafeForAnsi and RestoreWMCharMsg;
            // the message is restored before its character is read or passed on.
            if (unicodeChild) MakeWMCharMsgSafeForAnsi(Message);
            bool consumed = Combo->DoKeyPress(Message);
            // A list style's keys reach its list child to search by; the
            // completion is only for the edit styles.
            if (!consumed && hasEditPart(Combo->Style())) {
                // Completion works on a copy, so clearing its character to mark it used does not
                // alter the message that is later restored and forwarded.
                TMessage copy = Message;
                Combo->DoEditCharMsg(copy);
                consumed = GetWideCharFromWMCharMsg(copy) == 0;
            }
            if (unicodeChild) RestoreWMCharMsg(Message);
            if (consumed) return handled;
            const WideChar key = GetWideCharFromWMCharMsg(Message);
            // With the list open, Enter and Escape only close it and are not passed to the child's
            // procedure.
            if ((key == Enter || key == Escape) && Combo->DroppedDown())
                Combo->SetDroppedDown(false);
            else
                Message.Result = callPrevious(ComboProc, ComboWnd, Message, unicodeChild);
        } else if (unicodeChild && (IsTextMessage(Message.Msg) || Message.Msg == EM_REPLACESEL ||
                                    Message.Msg == WM_IME_COMPOSITION)) {
            handled = true;
            Message.Result =
                CallWindowProcW(ComboProc, ComboWnd, Message.Msg, Message.WParam, Message.LParam);
        } else if (unicodeChild && Message.Msg == WM_IME_CHAR) {
            handled = true;
            // An IME character is sent back as WM_CHAR so it is handled as a typed key.
            Message.Result = SendMessageW(ComboWnd, WM_CHAR, Message.WParam, Message.LParam);
        }
    } catch (const Exception&) {
        // The child's window procedure must not be left by an exception: the
        // application reports it as for any other handler.
        Application->HandleException(Combo);
    }
    // After an exception, handled keeps whatever value it had reached, so a message may still be
    // reported as handled.
    return handled;
}

// On a selection change the edit text is set from the wide item, then Click and Change fire and
// the message is marked handled; other notifications go to the inherited handler.
void TntCombo_CNCommand(TTntCustomComboBox* Combo, TMessage& Message) {
    if (HIWORD(Message.WParam) != CBN_SELCHANGE) {
        Combo->TCustomComboBox::Dispatch(Message);
        return;
    }
    const Integer selected = Combo->ItemIndex();
    // A selection of -1 leaves the current text as it is.
    if (selected >= 0) Combo->SetText(Combo->Items()->Strings(selected));
    Combo->Click();
    Combo->Change();
    Message.Result = 1;
}

// The rectangle is filled with the canvas's current brush; a negative index draws only that
// background.
void TntCombo_DefaultDrawItem(TCanvas* Canvas, Integer Index, const TRect& Rect, TTntStrings* Items) {
    Canvas->FillRect(Rect);
    if (Index >= 0) WideCanvasTextOut(Canvas, Rect.Left + ItemTextIndent, Rect.Top, Items->Strings(Index));
}

// ---- TTntCustomComboBox ------------------------------------------------------------------------------

TTntCustomComboBox::TTntCustomComboBox(TComponent* AOwner)
    : TTntHinted(AOwner), items_(std::make_unique<TTntComboBoxStrings>(this)) {}

// DestroyHandle runs before items_ is released, since the child procedures can still call into the
// control until the window is gone.
TTntCustomComboBox::~TTntCustomComboBox() {
    // The window goes while the wide items still exist: its children call in until then.
    DestroyHandle();
}

void TTntCustomComboBox::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle(this, Params, u"COMBOBOX");
}

// Items are saved only when the window is recreated, not when the component is being destroyed,
// and only if there are any. The wide text is kept in either case.
void TTntCustomComboBox::DestroyWnd() {
    if (!Win32PlatformIsUnicode) {
        TCustomComboBox::DestroyWnd();
        return;
    }
    const WideString text = TntControl_GetText(this);
    if (!ComponentState().Contains(csDestroying) && items_->Count() > 0) {
        saveItems_ = std::make_unique<TTntStringList>();
        saveItems_->Assign(items_.get());
        saveItemIndex_ = ItemIndex();
        SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    }
    TCustomComboBox::DestroyWnd();
    // The text is stored for CreateWnd to set again once the new window exists.
    TntControl_SetStoredText(this, text);
}

void TTntCustomComboBox::CreateWnd() {
    // Read before the base CreateWnd; on an ANSI platform it is written back afterwards.
    const AnsiString ansiText = TControl::Text();
    TCustomComboBox::CreateWnd();
    if (!Win32PlatformIsUnicode) {
        TControl::SetText(ansiText);
        return;
    }
    // The children become Unicode windows before items and text go back in, so wide text reaches
    // them unconverted.
    resubclassChildren();
    restoreSavedItems();
    // Uses the stored wide text, falling back to the control's ANSI text widened.
    TntControl_SetText(this, TntControl_GetStoredText(this, AnsiToWide(TControl::Text())));
}

// The edit field and the list become Unicode windows: their own procedures
// are read again as Unicode ones, so that UTF-16 text passes through unharmed.
void TTntCustomComboBox::resubclassChildren() {
    if (HWND edit = EditHandle()) {
        // The original procedure goes back first so that reading it with the wide getter returns
        // that procedure and not the VCL instance; the instance is then installed again with the
        // wide setter.
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultEditProc()));
        SetDefaultEditProc(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditInstance()));
    }
    if (HWND list = ListHandle()) {
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultListProc()));
        SetDefaultListProc(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC)));
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListInstance()));
    }
}

// A saved index beyond the restored items falls to the last one.
void TTntCustomComboBox::restoreSavedItems() {
    if (!saveItems_) return;
    // Moving the list out clears saveItems_ and frees the copy at scope end.
    std::unique_ptr<TTntStringList> saved = std::move(saveItems_);
    items_->Assign(saved.get());
    if (saveItemIndex_ != -1) {
        // A saved index of 7 with 5 restored items selects item 4.
        const Integer index = std::min(saveItemIndex_, items_->Count() - 1);
        SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    saveItemIndex_ = -1;
}

void TTntCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc) {
    if (!TntCombo_ComboWndProc(this, Message, ComboWnd, ComboProc))
        TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
}

void TTntCustomComboBox::DoEditCharMsg(TMessage& Message) {
    TntCombo_AutoCompleteKeyPress(this, Message);
}

// AutoComplete is switched off while the inherited KeyPress runs, so its own completion is
// skipped; completion is done by the wide handlers in this file. The setting is restored on both
// paths.
void TTntCustomComboBox::KeyPress(char& Key) {
    const bool autoComplete = AutoComplete();
    SetAutoComplete(false);
    try {
        TCustomComboBox::KeyPress(Key);
    } catch (...) {
        SetAutoComplete(autoComplete);
        throw;
    }
    SetAutoComplete(autoComplete);
}

void TTntCustomComboBox::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_HINTSHOW:
        ProcessCMHintShowMsg(Message);
        TCustomComboBox::Dispatch(Message);
        return;
    case CN_COMMAND:
        TntCombo_CNCommand(this, Message);
        return;
    case WM_CHAR:
        // List-style incremental search gets the key first; the inherited handler sees it only
        // when the search did not use it.
        if (!TntCombo_AutoSearchKeyPress(this, Message)) TCustomComboBox::Dispatch(Message);
        return;
    default:
        TCustomComboBox::Dispatch(Message);
    }
}

void TTntCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        TntCombo_DefaultDrawItem(Canvas(), Index, Rect, items_.get());
}

void TTntCustomComboBox::AddItem(const WideString& Item, TObject* AObject) {
    items_->AddObject(Item, AObject);
}

// Copies only the current item, with its object; nothing is copied when no item is selected.
void TTntCustomComboBox::CopySelection(TCustomListControl* Destination) {
    const Integer selected = ItemIndex();
    if (selected >= 0)
        WideListControl_AddItem(Destination, items_->Strings(selected), items_->Objects(selected));
}

Integer TTntCustomComboBox::SelStart() {
    if (!isUnicodeWindow(this)) return TCustomComboBox::SelStart();
    // CB_GETEDITSEL puts the start in the low word and the end in the high word.
    return LOWORD(static_cast<UINT_PTR>(SendMessageW(Handle(), CB_GETEDITSEL, 0, 0)));
}

void TTntCustomComboBox::SetSelStart(Integer Value) {
    setEditSelection(this, Value, Value);
}

Integer TTntCustomComboBox::SelLength() {
    if (!isUnicodeWindow(this)) return TCustomComboBox::SelLength();
    const auto selection = static_cast<UINT_PTR>(SendMessageW(Handle(), CB_GETEDITSEL, 0, 0));
    // A result with start 2 and end 5 gives a length of 3.
    return HIWORD(selection) - LOWORD(selection);
}

void TTntCustomComboBox::SetSelLength(Integer Value) {
    // The start stays fixed and the end moves, so SetSelLength(4) at start 2 selects 2 to 6.
    const Integer start = SelStart();
    setEditSelection(this, start, start + Value);
}

WideString TTntCustomComboBox::SelText() {
    // On a Unicode platform a style without an edit field has no selected text.
    if (Win32PlatformIsUnicode && !hasEditPart(Style())) return {};
    const WideString text = Text();
    const auto start = static_cast<std::size_t>(SelStart());
    if (start >= text.size()) return {};
    // substr clamps the length to the end of the text.
    return text.substr(start, static_cast<std::size_t>(SelLength()));
}

void TTntCustomComboBox::SetSelText(const WideString& Value) {
    if (!Win32PlatformIsUnicode) {
        TCustomComboBox::SetSelText(WideToAnsi(Value));
        return;
    }
    // Only an edit-style combo with an existing window and edit child can take the text.
    if (!hasEditPart(Style()) || !HandleAllocated() || !EditHandle()) return;
    // A WPARAM of 0 makes the replacement one that cannot be undone.
    SendMessageW(EditHandle(), EM_REPLACESEL, 0, textParam(Value));
}

// ---- TTntCustomListBox -------------------------------------------------------------------------------

void TntListBox_DrawItem_Text(TCustomListBox* ListBox, TCanvas* Canvas, const WideString& Text, TRect Rect) {
    // The indent comes off the right edge in right-to-left layout and off the left edge otherwise.
    const bool rightToLeft = ListBox->UseRightToLeftAlignment();
    if (rightToLeft)
        Rect.Right -= ItemTextIndent;
    else
        Rect.Left += ItemTextIndent;
    // One line, centred vertically, with ampersands shown as they are rather than as accelerators.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    flags = static_cast<UINT>(ListBox->DrawTextBiDiModeFlags(static_cast<Integer>(flags)));
    // DrawTextW goes to the raw device context, so the canvas must first have its handle, font and
    // brush selected.
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    Tnt_DrawTextW(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &Rect, flags);
}

TTntCustomListBox::TTntCustomListBox(TComponent* AOwner)
    : TTntHinted(AOwner), items_(std::make_unique<TTntListBoxStrings>(this)) {}

TTntCustomListBox::~TTntCustomListBox() {
    DestroyHandle();
}

void TTntCustomListBox::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle(this, Params, u"LISTBOX");
}

// A virtual list box keeps no items of its own, so it saves nothing; otherwise the items, scroll
// position and selection are kept for recreation.
void TTntCustomListBox::DestroyWnd() {
    if (Win32PlatformIsUnicode && !IsVirtual() && !ComponentState().Contains(csDestroying) &&
        items_->Count() > 0) {
        saveItems_ = std::make_unique<TTntStringList>();
        saveItems_->Assign(items_.get());
        saveTopIndex_ = TopIndex();
        saveItemIndex_ = ItemIndex();
        SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    }
    TCustomListBox::DestroyWnd();
}

// Restores items, then scroll position, then selection, and resets the saved values to their
// defaults.
void TTntCustomListBox::CreateWnd() {
    TCustomListBox::CreateWnd();
    if (!saveItems_) return;
    std::unique_ptr<TTntStringList> saved = std::move(saveItems_);
    items_->Assign(saved.get());
    SetTopIndex(saveTopIndex_);
    SetItemIndex(saveItemIndex_);
    saveTopIndex_ = 0;
    saveItemIndex_ = -1;
}

// OnDataW is preferred over the ANSI OnData; with neither assigned Found is false and the text is
// empty.
WideString TTntCustomListBox::virtualItem(Integer Index, bool& Found) {
    Found = true;
    WideString text;
    if (OnDataW) {
        OnDataW(this, Index, text);
        return text;
    }
    if (OnData) {
        AnsiString ansi;
        OnData(this, Index, ansi);
        return AnsiToWide(ansi);
    }
    Found = false;
    return text;
}

// Without a data event, or outside the count, LB_ERR.
void TTntCustomListBox::virtualText(TMessage& Message) {
    const auto index = static_cast<Integer>(Message.WParam);
    bool found = false;
    WideString text;
    if (index >= 0 && index < Count()) text = virtualItem(index, found);
    if (!found) {
        Message.Result = LB_ERR;
        return;
    }
    if (Win32PlatformIsUnicode) {
        if (Message.Msg == LB_GETTEXT && Message.LParam)
            std::memcpy(reinterpret_cast<WideChar*>(Message.LParam), text.c_str(),
                        (text.size() + 1) * sizeof(WideChar));
        Message.Result = static_cast<LRESULT>(text.size());
        return;
    }
    // On an ANSI platform the length is counted in bytes of the converted text.
    const AnsiString ansi = WideToAnsi(text);
    if (Message.Msg == LB_GETTEXT && Message.LParam)
        std::memcpy(reinterpret_cast<char*>(Message.LParam), ansi.c_str(), ansi.size() + 1);
    Message.Result = static_cast<LRESULT>(ansi.size());
}

void TTntCustomListBox::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_HINTSHOW:
        ProcessCMHintShowMsg(Message);
        TCustomListBox::Dispatch(Message);
        return;
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
        // Only a virtual list box answers these messages here; others use the inherited handling.
        if (IsVirtual()) {
            virtualText(Message);
            return;
        }
        TCustomListBox::Dispatch(Message);
        return;
    default:
        TCustomListBox::Dispatch(Message);
    }
}

void TTntCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    Canvas()->FillRect(Rect);
    // An index at or beyond the item count gets only the background fill.
    if (Index < items_->Count()) TntListBox_DrawItem_Text(this, Canvas(), items_->Strings(Index), Rect);
}

void TTntCustomListBox::AddItem(const WideString& Item, TObject* AObject) {
    items_->AddObject(Item, AObject);
}

void TTntCustomListBox::CopySelection(TCustomListControl* Destination) {
    // Copies every selected item, in list order, each with its object.
    for (Integer i = 0; i < items_->Count(); ++i)
        if (Selected(i)) WideListControl_AddItem(Destination, items_->Strings(i), items_->Objects(i));
}

namespace {
// Publishes Text and Hint for the combo box, and Hint alone for the list box; Hint is written out
// only when IsHintStored allows it.
const TClass tntComboBoxClass =
    DescribeClass<TTntComboBox, TCustomComboBox>([](TClassBuilder<TTntComboBox>& c) {
        c.Property("Text", &TTntComboBox::Text, &TTntComboBox::SetText);
        c.Property("Hint", &TTntComboBox::Hint, &TTntComboBox::SetHint).Stored(&TTntComboBox::IsHintStored);
    });
const TClass tntListBoxClass = DescribeClass<TTntListBox, TCustomListBox>([](TClassBuilder<TTntListBox>& c) {
    c.Property("Hint", &TTntListBox::Hint, &TTntListBox::SetHint).Stored(&TTntListBox::IsHintStored);
});
} // namespace
