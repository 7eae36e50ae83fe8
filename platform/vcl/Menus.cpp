// Menu items and menus over the system's menu handles. An item's sub-menu
// handle is made on first use and made again (emptied and refilled) after
// every change of the items in it.
#include "platform/vcl/Menus.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/DrawText.h"
#include "platform/win/Gdi.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Thrown by Items, and so by Delete, for an index outside 0..Count-1, and by Insert for one
// outside 0..Count.
constexpr const char* SMenuIndexError = "Menu index out of range";
constexpr const char* SMenuReinserted = "Menu inserted twice";
constexpr const char* SShiftWord = "Shift+";
constexpr const char* SCtrlWord = "Ctrl+";
constexpr const char* SAltWord = "Alt+";
constexpr const char* SCtrlMark = "^";
// In WM_MENUSELECT this high word of WParam, together with a null menu handle, marks the menu as
// closing; HandleMenuMessage then claims the message and showHint clears the hint.
constexpr WORD menuClosedFlags = 0xFFFF;
// A shortcut keeps the virtual key in its low byte and the scShift, scCtrl and scAlt bits above
// it; ShortCut rejects any key with bits outside this mask.
constexpr TShortCut keyMask = 0x00FF;
// TextToShortCut scans this range of keys when it turns a name back into a key, so keys below it
// can never be named in text.
constexpr Word firstNamedKey = 8;
constexpr Word lastNamedKey = 255;
// GetKeyNameText: the room for a key's name, and where the scan code sits in its key data.
constexpr int keyNameRoom = 256;
constexpr int scanCodeShift = 16;
// Room around an owner-drawn item's parts, in pixels.
constexpr Integer glyphMargin = 1;
constexpr Integer textGap = 2;
constexpr Integer shortcutGap = 10;
constexpr Integer textPadding = 4;
constexpr Integer bitmapGlyphWidth = 16;
constexpr Integer topLevelPadding = 6;

// Pairs a virtual key with a fixed short name; keyName checks these before anything else, so they
// win over the keyboard layout's names.
struct KeyName {
    Word Key;
    const char* Name;
};

constexpr KeyName keyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

// What the keyboard layout calls the key of the virtual key's scan code.
AnsiString keyboardName(Word key) {
    // MapVirtualKeyA gives 0 when the key has no scan code, and the empty name then makes
    // ShortCutToText return nothing.
    const UINT scanCode = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    if (scanCode == 0) return {};
    char name[keyNameRoom];
    // GetKeyNameTextA expects the scan code in bits 16 and up of its key data, hence the shift.
    const int length = GetKeyNameTextA(static_cast<LONG>(scanCode << scanCodeShift), name, keyNameRoom);
    // GetKeyNameTextA returns 0 on failure, so the name is then empty, the same as an unnamed key.
    return AnsiString(name, static_cast<std::size_t>(length));
}

// The rules are tried in order: the fixed table, then letters and digits as themselves (their
// virtual key codes are their upper-case ASCII codes), then keypad digits as plain digits, then F1
// to F24 (VK_F1 + 11 gives "F12"), and last the keyboard layout's name.
AnsiString keyName(Word key) {
    for (const KeyName& entry : keyNames)
        if (entry.Key == key) return entry.Name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return AnsiString(1, static_cast<char>(key));
    // A keypad digit gets the same name as the main digit, so the text form cannot tell the two
    // apart.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return AnsiString(1, static_cast<char>('0' + key - VK_NUMPAD0));
    if (key >= VK_F1 && key <= VK_F24) return "F" + IntToStr(key - VK_F1 + 1);
    return keyboardName(key);
}

// Matches the word as a prefix ignoring case and, only on a match, cuts it off the front of text;
// otherwise text is left as it was.
bool takeWord(AnsiString& text, const char* word) {
    AnsiString prefix(word);
    if (text.size() < prefix.size() || !SameText(text.substr(0, prefix.size()), prefix)) return false;
    text.erase(0, prefix.size());
    return true;
}

// ---- Commands ----

std::set<Word>& usedCommands() {
    // Never freed: forms destroyed at exit, after this unit, still reach it.
    static std::set<Word>& commands = *new std::set<Word>;
    return commands;
}

// Hands out the smallest number from 1 up that no live item holds, so 0 is never used and freed
// numbers are reused: with {1, 2, 4} in use the next item gets 3.
Word allocateCommand() {
    std::set<Word>& used = usedCommands();
    Word command = 1;
    while (used.count(command))
        ++command;
    used.insert(command);
    return command;
}

// Called from ~TMenuItem, so the number can go to the next item made.
void releaseCommand(Word command) {
    usedCommands().erase(command);
}

// A null component counts as not being destroyed.
bool isDestroying(const TComponent* component) {
    return component && component->ComponentState().Contains(csDestroying);
}

// Only ASCII letters and digits may become automatic hot keys; the cast to unsigned char keeps
// bytes above 127 out of the comparisons.
bool isHotkeyCandidate(char character) {
    auto byte = static_cast<unsigned char>(character);
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

char upper(char character) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
}

void rebuildTree(TMenuItem* item);

} // namespace

// ---- Shortcuts and hot keys ------------------------------------------------------------

TShortCut ShortCut(Word Key, TShiftState Shift) {
    // Any key with bits above the low byte gives scNone; otherwise each modifier adds its bit, so
    // 'S' with ssCtrl gives 'S' | scCtrl.
    if (Key & ~keyMask) return scNone;
    TShortCut result = Key;
    if (Shift.Contains(ssShift)) result |= scShift;
    if (Shift.Contains(ssCtrl)) result |= scCtrl;
    if (Shift.Contains(ssAlt)) result |= scAlt;
    return result;
}

// The reverse of ShortCut: Shift starts empty, so only the modifiers whose bits are set in
// ShortCut end up in it.
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
    Key = ShortCut & keyMask;
    Shift = {};
    if (ShortCut & scShift) Shift.Include(ssShift);
    if (ShortCut & scCtrl) Shift.Include(ssCtrl);
    if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// Modifier words always come in the order Shift, Ctrl, Alt, then the key's name: Ctrl plus Shift
// plus Delete gives "Shift+Ctrl+Del".
AnsiString ShortCutToText(TShortCut ShortCut) {
    AnsiString name = keyName(ShortCut & keyMask);
    // A key without a name gives an empty text even when modifiers are set.
    if (name.empty()) return {};
    AnsiString text;
    if (ShortCut & scShift) text += SShiftWord;
    if (ShortCut & scCtrl) text += SCtrlWord;
    if (ShortCut & scAlt) text += SAltWord;
    return text + name;
}

// Modifier words may come in any order and may repeat, and "^" stands for Ctrl; "ctrl+shift+del"
// loses both prefixes, and "del" matches "Del" ignoring case, giving VK_DELETE | scCtrl | scShift.
TShortCut TextToShortCut(const AnsiString& Text) {
    AnsiString rest = Text;
    TShortCut modifiers = scNone;
    // found is set again at the top of each pass; the loop ends on the first pass where no prefix
    // is cut off.
    for (bool found = true; found;) {
        found = true;
        if (takeWord(rest, SShiftWord))
            modifiers |= scShift;
        else if (takeWord(rest, SCtrlMark) || takeWord(rest, SCtrlWord))
            modifiers |= scCtrl;
        else if (takeWord(rest, SAltWord))
            modifiers |= scAlt;
        else
            found = false;
    }
    // Modifiers with no key after them, such as "Ctrl+", give scNone.
    if (rest.empty()) return scNone;
    // The first key whose name matches wins, so "5" gives the main digit key rather than
    // VK_NUMPAD5, whose code is higher.
    for (Word key = firstNamedKey; key <= lastNamedKey; ++key) {
        AnsiString name = keyName(key);
        if (!name.empty() && SameText(name, rest)) return key | modifiers;
    }
    return scNone;
}

// For a key message the low word of WParam is the virtual key, and the key data in LParam gives
// the modifiers through KeyDataToShiftState.
TShortCut ShortCutFromMessage(const TMessage& Message) {
    return ShortCut(LOWORD(Message.WParam), KeyDataToShiftState(static_cast<LongInt>(Message.LParam)));
}

// Single cHotkey markers are dropped and a doubled pair becomes one marker: a marker followed by
// "File" gives "File", two markers then "File" give one marker then "File", and a lone marker at
// the end is dropped.
AnsiString StripHotkey(const AnsiString& Text) {
    AnsiString result;
    for (std::size_t index = 0; index < Text.size(); ++index) {
        // A marker with a character after it is skipped, so that character is judged next.
        if (Text[index] == cHotkey && index + 1 < Text.size()) ++index;
        // Characters other than the marker are kept; a marker is kept only when it is the second
        // of a pair.
        if (Text[index] != cHotkey || (index > 0 && Text[index - 1] == cHotkey)) result += Text[index];
    }
    return result;
}

// Returns the character after the last single marker, keeping the case it is written in; a doubled
// pair is skipped as a whole and names no key. A text with no marker, or with one only at the end,
// gives an empty string.
AnsiString GetHotkey(const AnsiString& Text) {
    AnsiString hotkey;
    for (std::size_t index = 0; index + 1 < Text.size(); ++index) {
        if (Text[index] != cHotkey) continue;
        // A later marker replaces an earlier one, so the last single marker in the caption wins.
        if (Text[index + 1] != cHotkey) hotkey = AnsiString(1, Text[index + 1]);
        ++index;
    }
    return hotkey;
}

// Compares ignoring case and hot-key markers, so a marker added by rethinkHotkeys does not stop a
// caption from matching.
bool AnsiSameCaption(const AnsiString& Text1, const AnsiString& Text2) {
    return AnsiSameText(StripHotkey(Text1), StripHotkey(Text2));
}

// ---- TMenuActionLink ---------------------------------------------------------------------

TMenuActionLink::TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), item_(AClient) {}

namespace {
// Null when the linked action is not a TCustomAction.
TCustomAction* customAction(TBasicActionLink* link) {
    return dynamic_cast<TCustomAction*>(link->Action());
}
} // namespace

// Automatic hot keys may have marked the item's caption.
bool TMenuActionLink::IsCaptionLinked() {
    return TActionLink::IsCaptionLinked() && AnsiSameCaption(item_->Caption(), customAction(this)->Caption());
}
// Each of these Is…Linked checks needs the base class's answer and also that the item's value
// still equals the action's, so a value changed on the item itself stops following the action.
bool TMenuActionLink::IsCheckedLinked() {
    return TActionLink::IsCheckedLinked() && item_->Checked() == customAction(this)->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
    return TActionLink::IsEnabledLinked() && item_->Enabled() == customAction(this)->Enabled();
}
bool TMenuActionLink::IsGroupIndexLinked() {
    return TActionLink::IsGroupIndexLinked() && item_->GroupIndex() == customAction(this)->GroupIndex();
}
bool TMenuActionLink::IsHelpContextLinked() {
    return TActionLink::IsHelpContextLinked() && item_->HelpContext() == customAction(this)->HelpContext();
}
bool TMenuActionLink::IsHintLinked() {
    return TActionLink::IsHintLinked() && item_->Hint() == customAction(this)->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() {
    return TActionLink::IsImageIndexLinked() && item_->ImageIndex() == customAction(this)->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
    return TActionLink::IsShortCutLinked() && item_->ShortCut() == customAction(this)->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
    return TActionLink::IsVisibleLinked() && item_->Visible() == customAction(this)->Visible();
}
// The click handler counts as linked only while OnClick is still the action's OnExecute.
bool TMenuActionLink::IsOnExecuteLinked() {
    return Action() && item_->OnClick == Action()->OnExecute();
}

// Unlike the other setters, AutoCheck is passed on whenever the action is a TCustomAction, with no
// check that the values still match.
void TMenuActionLink::SetAutoCheck(bool Value) {
    if (customAction(this)) item_->SetAutoCheck(Value);
}
// Each setter below passes the action's new value on only while that property is still linked, so
// values set on the item itself are kept.
void TMenuActionLink::SetCaption(const AnsiString& Value) {
    if (IsCaptionLinked()) item_->SetCaption(Value);
}
void TMenuActionLink::SetChecked(bool Value) {
    if (IsCheckedLinked()) item_->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(bool Value) {
    if (IsEnabledLinked()) item_->SetEnabled(Value);
}
void TMenuActionLink::SetGroupIndex(Integer Value) {
    // The group index is narrowed to a Byte, so any value above 255 wraps.
    if (IsGroupIndexLinked()) item_->SetGroupIndex(static_cast<Byte>(Value));
}
void TMenuActionLink::SetHelpContext(Integer Value) {
    if (IsHelpContextLinked()) item_->SetHelpContext(Value);
}
void TMenuActionLink::SetHint(const AnsiString& Value) {
    if (IsHintLinked()) item_->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(Integer Value) {
    if (IsImageIndexLinked()) item_->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
    if (IsShortCutLinked()) item_->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(bool Value) {
    if (IsVisibleLinked()) item_->SetVisible(Value);
}
void TMenuActionLink::SetOnExecute(TNotifyEvent Value) {
    if (IsOnExecuteLinked()) item_->OnClick = Value;
}

// ---- TMenuItem: the items below ------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(allocateCommand()) {}

// Destroying() is called first so that the isDestroying checks in structureChanged, changed and
// rebuildHandle skip all rebuilding while the children go.
TMenuItem::~TMenuItem() {
    Destroying();
    // Each child's destructor calls Remove on this item, which takes it out of items_, so the
    // vector shrinks on every pass.
    while (!items_.empty())
        delete items_.back();
    // Leaving the parent makes the parent rebuild its handle, unless the parent is being destroyed
    // too.
    if (parent_) parent_->Remove(this);
    actionLink_.reset();
    if (handle_) DestroyMenu(handle_);
    // The command number is given back last, after the handle holding this item's sub-menu is
    // destroyed.
    releaseCommand(command_);
}

TMenuItem* TMenuItem::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EMenuError(SMenuIndexError);
    return items_[static_cast<std::size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

// Index may equal Count, which appends; Add relies on this.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
    // An item already under a parent is rejected and must be removed first; SetParentComponent and
    // SetFormMenu both detach before they attach.
    if (Item->parent_) throw EMenuError(SMenuReinserted);
    if (Index < 0 || Index > Count()) throw EMenuError(SMenuIndexError);
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
    // The flag is true only for the first child, since the item's own entry in its parent then has
    // to open a sub-menu.
    structureChanged(items_.size() == 1);
}

// Delete only unlinks the item and does not free it; from then on the caller owns it.
void TMenuItem::Delete(Integer Index) {
    TMenuItem* item = Items(Index);
    items_.erase(items_.begin() + Index);
    item->parent_ = nullptr;
    // Removing the last child also rebuilds the parent's entry, which then no longer opens a
    // sub-menu.
    structureChanged(items_.empty());
}

// Removing an item that is not a child does nothing.
void TMenuItem::Remove(TMenuItem* Item) {
    Integer index = IndexOf(Item);
    if (index >= 0) Delete(index);
}

// Unlike Delete, this frees the children; each child's destructor takes it out of items_.
void TMenuItem::Clear() {
    while (!items_.empty())
        delete items_.back();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto found = std::find(items_.begin(), items_.end(), Item);
    return found == items_.end() ? -1 : static_cast<Integer>(found - items_.begin());
}

TMenuItem* TMenuItem::Find(const AnsiString& ACaption) const {
    for (TMenuItem* item : items_)
        if (AnsiSameCaption(item->caption_, ACaption)) return item;
    return nullptr;
}

// Returns -1 for an item with no parent, such as a menu's root item.
Integer TMenuItem::MenuIndex() const {
    return parent_ ? parent_->IndexOf(this) : -1;
}

// The target is clamped to the sibling range, so with three siblings 10 becomes 2 and -4 becomes
// 0.
void TMenuItem::SetMenuIndex(Integer Value) {
    if (!parent_) return;
    TMenuItem* parent = parent_;
    Integer count = parent->Count();
    Value = std::clamp<Integer>(Value, 0, count - 1);
    if (Value == MenuIndex()) return;
    // The item is taken out first and put back at the clamped index, so index count - 1 still
    // means last.
    parent->items_.erase(parent->items_.begin() + MenuIndex());
    parent->items_.insert(parent->items_.begin() + Value, this);
    // The count is unchanged, so only the parent's own handle is rebuilt and not the grandparent's
    // entry for it.
    parent->structureChanged(false);
}

// Walks up to the root item and returns its menu_, which is null for a tree that no TMenu holds.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->parent_)
        item = item->parent_;
    return item->menu_;
}

// True for the direct children of a TMainMenu's root item: the entries of the menu bar.
bool TMenuItem::IsTopLevelOfMainMenu() const {
    return parent_ && parent_->menu_ && dynamic_cast<TMainMenu*>(parent_->menu_);
}

// Adding the first item or removing the last changes the parent's entry too:
// it opens a sub-menu, or no longer.
void TMenuItem::structureChanged(bool CountChanged) {
    // Rebuilds this item's own handle, which lists its children; MenuChanged then rebuilds the
    // parent's handle when the count changed.
    if (isDestroying(this)) return;
    rebuildHandle();
    MenuChanged(CountChanged);
}

// ---- TMenuItem: what it shows -------------------------------------------------------------------

void TMenuItem::changed(bool Rebuild) {
    if (!isDestroying(this)) MenuChanged(Rebuild);
}

void TMenuItem::SetCaption(const AnsiString& Value) {
    if (Value == caption_) return;
    caption_ = Value;
    changed(true);
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == checked_) return;
    checked_ = Value;
    // Checking a radio item unchecks the rest of its group; each sibling's SetChecked(false)
    // rebuilds the parent's handle on its own.
    if (checked_ && radioItem_) uncheckRadioGroup();
    changed(true);
}

// Looks only at siblings that are radio items with the same group index, so radio items in other
// groups, and items without a parent, are left alone.
void TMenuItem::uncheckRadioGroup() {
    if (!parent_) return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
            sibling->SetChecked(false);
}

void TMenuItem::SetEnabled(bool Value) {
    if (Value == enabled_) return;
    enabled_ = Value;
    changed(true);
}

void TMenuItem::SetVisible(bool Value) {
    if (Value == visible_) return;
    visible_ = Value;
    changed(true);
}

// One default item per menu.
void TMenuItem::SetDefault(bool Value) {
    if (Value == default_) return;
    // Siblings lose the flag directly, without change events; the one rebuild of the shared
    // parent's handle below updates all of them together.
    if (Value && parent_)
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this) sibling->default_ = false;
    default_ = Value;
    changed(true);
}

void TMenuItem::SetRadioItem(bool Value) {
    if (Value == radioItem_) return;
    radioItem_ = Value;
    // Turning an already checked item into a radio item unchecks the rest of its group.
    if (checked_ && radioItem_) uncheckRadioGroup();
    changed(true);
}

void TMenuItem::SetGroupIndex(Byte Value) {
    if (Value == groupIndex_) return;
    groupIndex_ = Value;
    // Moving a checked radio item into another group unchecks the items already checked there.
    if (checked_ && radioItem_) uncheckRadioGroup();
    changed(true);
}

void TMenuItem::SetShortCut(TShortCut Value) {
    if (Value == shortCut_) return;
    shortCut_ = Value;
    changed(true);
}

void TMenuItem::SetImageIndex(Integer Value) {
    if (Value == imageIndex_) return;
    imageIndex_ = Value;
    changed(true);
}

// Asking for the bitmap makes an empty one if there is none yet.
TBitmap* TMenuItem::Bitmap() {
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
    return bitmap_.get();
}

// The picture is copied in with Assign, and the entry is rebuilt every time, since pictures are
// not compared.
void TMenuItem::SetBitmap(TBitmap* Value) {
    Bitmap()->Assign(Value);
    changed(true);
}

void TMenuItem::SetBreak(TMenuBreak Value) {
    if (Value == break_) return;
    break_ = Value;
    changed(true);
}

void TMenuItem::SetAutoHotkeys(TMenuItemAutoFlag Value) {
    if (Value == autoHotkeys_) return;
    autoHotkeys_ = Value;
    changed(true);
}

void TMenuItem::SetAutoLineReduction(TMenuItemAutoFlag Value) {
    if (Value == autoLineReduction_) return;
    autoLineReduction_ = Value;
    changed(true);
}

// Each Is…Stored test streams a value only when no action supplies it; linked values come from the
// action again when the item is loaded.
bool TMenuItem::IsCaptionStored() const {
    return !actionLink_ || !actionLink_->IsCaptionLinked();
}
bool TMenuItem::IsCheckedStored() const {
    return !actionLink_ || !actionLink_->IsCheckedLinked();
}
bool TMenuItem::IsEnabledStored() const {
    return !actionLink_ || !actionLink_->IsEnabledLinked();
}
bool TMenuItem::IsHintStored() const {
    return !actionLink_ || !actionLink_->IsHintLinked();
}
bool TMenuItem::IsImageIndexStored() const {
    return !actionLink_ || !actionLink_->IsImageIndexLinked();
}
bool TMenuItem::IsShortCutStored() const {
    return !actionLink_ || !actionLink_->IsShortCutLinked();
}
bool TMenuItem::IsVisibleStored() const {
    return !actionLink_ || !actionLink_->IsVisibleLinked();
}

// ---- TMenuItem: actions ----------------------------------------------------------------------------

void TMenuItem::SetAction(TBasicAction* Value) {
    // A null action drops the link.
    if (!Value) {
        actionLink_.reset();
        return;
    }
    // The link is made once and then kept when the item is pointed at another action.
    if (!actionLink_) actionLink_ = CreateActionLink();
    actionLink_->SetAction(Value);
    // Lets Notification clear the link when the action is freed.
    Value->FreeNotification(this);
    // While loading, CheckDefaults is on, so values the stream has already set are kept.
    ActionChange(Value, ComponentState().Contains(csLoading));
}

std::unique_ptr<TMenuActionLink> TMenuItem::CreateActionLink() {
    return std::make_unique<TMenuActionLink>(this);
}

// Without CheckDefaults every property is copied from the action; with it only those still at
// their initial value are copied (empty caption or hint, index -1, scNone, zero help context,
// enabled and visible true).
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    if (!CheckDefaults || !autoCheck_) SetAutoCheck(action->AutoCheck());
    if (!CheckDefaults || caption_.empty()) SetCaption(action->Caption());
    if (!CheckDefaults || !checked_) SetChecked(action->Checked());
    // Enabled and Visible start true, so the test is for true: a streamed false survives loading.
    if (!CheckDefaults || enabled_) SetEnabled(action->Enabled());
    if (!CheckDefaults || helpContext_ == 0) SetHelpContext(action->HelpContext());
    if (!CheckDefaults || hint_.empty()) SetHint(action->Hint());
    // The group index is taken only for radio items.
    if (radioItem_ && (!CheckDefaults || groupIndex_ == 0))
        SetGroupIndex(static_cast<Byte>(action->GroupIndex()));
    if (!CheckDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
    if (!CheckDefaults || shortCut_ == scNone) SetShortCut(action->ShortCut());
    if (!CheckDefaults || visible_) SetVisible(action->Visible());
    // With CheckDefaults the item's own OnClick, if any, is kept.
    if (!CheckDefaults || !OnClick) OnClick = action->OnExecute();
}

// Items with no action do nothing here.
void TMenuItem::InitiateAction() {
    if (actionLink_) actionLink_->Update();
}

// A copy is walked because an update may add or remove children.
void TMenuItem::InitiateActions() {
    for (TMenuItem* item : std::vector<TMenuItem*>(items_))
        item->InitiateAction();
}

// A disabled item ignores clicks.
void TMenuItem::Click() {
    if (!enabled_) return;
    auto* action = dynamic_cast<TCustomAction*>(Action());
    // AutoCheck toggles the check here unless the linked action auto-checks itself.
    if (autoCheck_ && !(action && action->AutoCheck())) SetChecked(!checked_);
    // An OnClick of the item's own, different from the action's OnExecute, wins; otherwise the
    // action runs through its link; otherwise a plain OnClick runs.
    if (OnClick && Action() && !(OnClick == Action()->OnExecute()))
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute(this);
    else if (OnClick)
        OnClick(this);
}

// ---- TMenuItem: the system's menu -------------------------------------------------------------------

HMENU TMenuItem::Handle() {
    // The handle is made on first use; a menu's root item takes its handle from createRootHandle,
    // which gives a menu bar for TMainMenu, and every other item a pop-up menu.
    if (handle_) return handle_;
    handle_ = menu_ ? menu_->createRootHandle() : CreatePopupMenu();
    // Filling the handle asks each child with children for its Handle, so asking the root makes
    // the whole tree of sub-menus.
    rebuildHandle();
    return handle_;
}

// An entry is owner drawn when its menu is set to owner draw, or when the item has a bitmap of its
// own.
bool TMenuItem::IsOwnerDrawn() const {
    TMenu* menu = GetParentMenu();
    return (menu && menu->IsOwnerDraw()) || HasBitmap();
}

// maParent defers to the parent, up to the root, which takes the menu's flag, or maAutomatic with
// no menu; an item on maParent under a parent on maManual gets maManual.
TMenuAutoFlag TMenuItem::effectiveAutoHotkeys() const {
    if (autoHotkeys_ != maParent) return autoHotkeys_;
    if (parent_) return parent_->effectiveAutoHotkeys();
    return menu_ ? menu_->AutoHotkeys() : maAutomatic;
}

TMenuAutoFlag TMenuItem::effectiveAutoLineReduction() const {
    if (autoLineReduction_ != maParent) return autoLineReduction_;
    if (parent_) return parent_->effectiveAutoLineReduction();
    return menu_ ? menu_->AutoLineReduction() : maAutomatic;
}

// Captions without a hot key get the first letter or digit that no other
// item of the menu uses.
void TMenuItem::rethinkHotkeys() {
    // Runs on every rebuild of this item's handle and writes the markers straight into the
    // captions, not through SetCaption, so no change event follows.
    if (effectiveAutoHotkeys() != maAutomatic) return;
    // Hot keys already marked on any child, hidden or not, are taken first, in upper case.
    std::set<char> used;
    for (TMenuItem* item : items_) {
        AnsiString hotkey = GetHotkey(item->caption_);
        if (!hotkey.empty()) used.insert(upper(hotkey[0]));
    }
    for (TMenuItem* item : items_) {
        // Lines, hidden items and captions that already have a hot key get nothing.
        if (item->IsLine() || !item->visible_ || !GetHotkey(item->caption_).empty()) continue;
        AnsiString& caption = item->caption_;
        for (std::size_t index = 0; index < caption.size(); ++index) {
            // The first letter or digit not yet taken is chosen, ignoring case: with "File" first,
            // "Format" gets its marker before the o, as F is already taken.
            if (!isHotkeyCandidate(caption[index]) || used.count(upper(caption[index]))) continue;
            used.insert(upper(caption[index]));
            caption.insert(index, 1, cHotkey);
            break;
        }
    }
}

// The visible items; with line reduction, no line at either end and none after another.
std::vector<TMenuItem*> TMenuItem::itemsToShow() {
    std::vector<TMenuItem*> shown;
    bool reduce = effectiveAutoLineReduction() == maAutomatic;
    for (TMenuItem* item : items_) {
        if (!item->visible_) continue;
        // A line is dropped when nothing is shown before it yet or the previous shown item is also
        // a line: line, A, line, line, B, line gives A, line, B.
        if (reduce && item->IsLine() && (shown.empty() || shown.back()->IsLine())) continue;
        shown.push_back(item);
    }
    if (reduce && !shown.empty() && shown.back()->IsLine()) shown.pop_back();
    return shown;
}

AnsiString TMenuItem::systemText() const {
    // The shortcut follows a tab, which the system shows right-aligned; items with children and
    // menu bar entries show only the caption.
    if (shortCut_ == scNone || !items_.empty() || IsTopLevelOfMainMenu()) return caption_;
    return caption_ + "\t" + ShortCutToText(shortCut_);
}

// Each call appends one entry at the end of Menu, so entries appear in the order the items are
// appended.
void TMenuItem::appendTo(HMENU Menu) {
    MENUITEMINFOA info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.fType = IsLine() ? MFT_SEPARATOR : MFT_STRING;
    if (radioItem_) info.fType |= MFT_RADIOCHECK;
    if (break_ == mbBreak) info.fType |= MFT_MENUBREAK;
    if (break_ == mbBarBreak) info.fType |= MFT_MENUBARBREAK;
    // Owner-drawn entries are measured and drawn through WM_MEASUREITEM and WM_DRAWITEM, which
    // TMenu::HandleMenuMessage sends back to the item by its command.
    if (IsOwnerDrawn()) info.fType |= MFT_OWNERDRAW;
    info.fState = (checked_ ? MFS_CHECKED : 0) | (enabled_ ? 0 : MFS_GRAYED) | (default_ ? MFS_DEFAULT : 0);
    // The command number is how WM_COMMAND, WM_MEASUREITEM and WM_DRAWITEM find this item again.
    info.wID = command_;
    // An item with children opens its own handle as a sub-menu, made on first use.
    info.hSubMenu = items_.empty() ? nullptr : Handle();
    AnsiString text = systemText();
    // text lives until InsertMenuItemA returns, and the system copies the string.
    info.dwTypeData = text.data();
    InsertMenuItemA(Menu, static_cast<UINT>(-1), TRUE, &info);
}

void TMenuItem::rebuildHandle() {
    // Without a handle there is nothing to rebuild; Handle() fills it when first asked.
    if (!handle_ || isDestroying(this)) return;
    // RemoveMenu takes entries out without destroying their sub-menus, so the children's handles
    // stay valid and are attached again below.
    while (GetMenuItemCount(handle_) > 0)
        RemoveMenu(handle_, 0, MF_BYPOSITION);
    // Hot keys are assigned before the entries are made so the new markers show in their text.
    rethinkHotkeys();
    for (TMenuItem* item : itemsToShow())
        item->appendTo(handle_);
}

// The parent's handle holds this item's entry, so it is the one rebuilt; the menu is told
// afterwards.
void TMenuItem::MenuChanged(bool Rebuild) {
    if (Rebuild && parent_) parent_->rebuildHandle();
    TMenuItem* root = this;
    while (root->parent_)
        root = root->parent_;
    // The change reaches the menu's DoChange with this item as its source, or with null when the
    // root item itself changed.
    if (root->menu_ && !isDestroying(root->menu_)) root->menu_->DoChange(parent_ ? this : nullptr, Rebuild);
}

// ---- TMenuItem: owner drawing ----------------------------------------------------------------------

bool TMenuItem::hasValidImage() const {
    TMenu* menu = GetParentMenu();
    // The index must be inside the menu's image list; with no list or a negative index no image is
    // drawn.
    return menu && menu->Images() && imageIndex_ >= 0 && imageIndex_ < menu->Images()->Count();
}

// Sizes an owner-drawn entry from the caption without markers, the glyph column and, for pop-up
// entries, the shortcut text; OnMeasureItem may then change the result.
void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
    TMenu* menu = GetParentMenu();
    TCustomImageList* images = menu ? menu->Images() : nullptr;
    if (IsLine()) {
        Width = textPadding;
        // A line is half the height of a menu bar.
        Height = GetSystemMetrics(SM_CYMENU) / 2;
    } else {
        // A default item is drawn bold, so it is measured bold too.
        if (default_) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + TFontStyles{fsBold});
        TSize text = ACanvas->TextExtent(StripHotkey(caption_));
        bool topLevel = IsTopLevelOfMainMenu();
        Integer glyph = images ? images->Width() : (HasBitmap() ? bitmapGlyphWidth : 0);
        // For example, a caption 40 wide with a 16 wide image list in a pop-up gives 40 + 16 + 2 *
        // 2 + 4 = 64; a 30 wide shortcut then adds 30 + 10, for 104.
        Width = text.cx + glyph + 2 * textGap + (topLevel ? topLevelPadding : textPadding);
        if (!topLevel && shortCut_ != scNone)
            Width += ACanvas->TextWidth(ShortCutToText(shortCut_)) + shortcutGap;
        // The entry is at least 2 pixels less than a menu bar: with text 13 high and a bar 20 high
        // this gives max(17, 18) = 18.
        Height = std::max<Integer>(text.cy + textPadding, GetSystemMetrics(SM_CYMENU) - 2);
        // Images also set a floor: a list 16 high makes it at least 20.
        if (images) Height = std::max<Integer>(Height, images->Height() + textPadding);
    }
    if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

// Without an OnDrawItem handler the classic look is drawn, with the selected state as its only
// state.
void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
    if (OnDrawItem)
        OnDrawItem(this, ACanvas, ARect, Selected);
    else
        drawClassic(ACanvas, ARect, Selected ? TOwnerDrawState{odSelected} : TOwnerDrawState{}, false);
}

// An OnAdvancedDrawItem handler comes first, then OnDrawItem, then the classic look.
void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
    if (OnAdvancedDrawItem)
        OnAdvancedDrawItem(this, ACanvas, ARect, State);
    else if (OnDrawItem)
        DrawItem(ACanvas, ARect, State.Contains(odSelected));
    else
        drawClassic(ACanvas, ARect, State, TopLevel);
}

// The classic look: the highlight behind a selected item, the image (or the
// bitmap, or a check mark) in a column at the left, then the caption and,
// right-aligned, the shortcut.
void TMenuItem::drawClassic(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
    bool selected = State.Contains(odSelected);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    ACanvas->FillRect(ARect);
    if (IsLine()) {
        // The line is drawn in two colours one pixel apart just above the middle: Top 0 and Bottom
        // 10 put them at 4 and 5.
        Integer middle = (ARect.Top + ARect.Bottom) / 2 - 1;
        ACanvas->Pen()->SetColor(clBtnShadow);
        ACanvas->MoveTo(ARect.Left, middle);
        ACanvas->LineTo(ARect.Right, middle);
        ACanvas->Pen()->SetColor(clBtnHighlight);
        ACanvas->MoveTo(ARect.Left, middle + 1);
        ACanvas->LineTo(ARect.Right, middle + 1);
        return;
    }
    TMenu* menu = GetParentMenu();
    TCustomImageList* images = menu ? menu->Images() : nullptr;
    const bool rightToLeft = menu && menu->IsRightToLeft();
    // The glyph column is the image list's width, or 16 for a bitmap or any pop-up entry (room for
    // a check mark); a menu bar entry without a bitmap gets none.
    Integer glyphWidth = images ? images->Width() : (HasBitmap() || !TopLevel ? bitmapGlyphWidth : 0);
    TRect glyph{ARect.Left + glyphMargin, ARect.Top, ARect.Left + glyphMargin + glyphWidth, ARect.Bottom};
    // Right to left, the glyph column moves to the right edge.
    if (rightToLeft)
        glyph = {ARect.Right - glyphMargin - glyphWidth, ARect.Top, ARect.Right - glyphMargin, ARect.Bottom};
    if (hasValidImage()) {
        // The image is centred vertically: a 20 high entry and a 16 high image give an offset of
        // 2.
        images->Draw(ACanvas, glyph.Left, ARect.Top + (ARect.Height() - images->Height()) / 2, imageIndex_,
                     enabled_);
    } else if (HasBitmap()) {
        ACanvas->Draw(glyph.Left, ARect.Top + (ARect.Height() - bitmap_->Height()) / 2, bitmap_.get());
    } else if (checked_ && glyphWidth > 0) {
        TColor colour = selected ? clHighlightText : clMenuText;
        DrawMenuGlyph(ACanvas->Handle(), glyph, radioItem_ ? DFCS_MENUBULLET : DFCS_MENUCHECK,
                      static_cast<COLORREF>(ColorToRGB(colour)));
    }
    // The caption fills the room between the glyph column and the far edge, with textGap on each
    // side.
    TRect text{glyph.Right + textGap, ARect.Top, ARect.Right - textGap, ARect.Bottom};
    if (rightToLeft) text = {ARect.Left + textGap, ARect.Top, glyph.Left - textGap, ARect.Bottom};
    // A menu bar entry with no glyph spans the whole entry and is centred.
    if (TopLevel && glyphWidth == 0) text.Left = ARect.Left;
    UINT flags =
        DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | (TopLevel && glyphWidth == 0 ? DT_CENTER : DT_LEFT);
    if (rightToLeft && !(TopLevel && glyphWidth == 0)) flags |= DT_RIGHT | DT_RTLREADING;
    // When the system says keyboard cues are off, the hot-key underline is hidden.
    if (State.Contains(odNoAccel)) flags |= DT_HIDEPREFIX;
    DoDrawText(ACanvas, caption_, text, selected, flags);
    // Menu bar entries never show a shortcut.
    if (TopLevel || shortCut_ == scNone) return;
    // The shortcut sits at the far end from the caption.
    TRect shortcut{text.Left, ARect.Top, ARect.Right - shortcutGap, ARect.Bottom};
    UINT shortcutFlags = DT_RIGHT | DT_SINGLELINE | DT_VCENTER;
    if (rightToLeft) {
        shortcut = {ARect.Left + shortcutGap, ARect.Top, text.Right, ARect.Bottom};
        shortcutFlags = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    }
    DoDrawText(ACanvas, ShortCutToText(shortCut_), shortcut, selected, shortcutFlags);
}

void TMenuItem::DoDrawText(TCanvas* ACanvas, const AnsiString& ACaption, TRect& Rect, bool Selected,
                           UINT Flags) {
    AnsiString text = ACaption;
    // When only measuring, an empty caption or a lone "&" gets a space so the measured box still
    // has a height.
    if ((Flags & DT_CALCRECT) && (text.empty() || text == "&")) text += ' ';
    ACanvas->Brush()->SetStyle(bsClear);
    if (default_) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + TFontStyles{fsBold});
    ACanvas->Font()->SetColor(Selected ? clHighlightText : clMenuText);
    // A disabled entry is drawn embossed when not selected: a highlight-coloured copy one pixel
    // down and right, then the shadow-coloured text over it.
    if (!enabled_) {
        if (!Selected) {
            ACanvas->Font()->SetColor(clBtnHighlight);
            TRect shadow{Rect.Left + 1, Rect.Top + 1, Rect.Right + 1, Rect.Bottom + 1};
            ACanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
            DrawTextA(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &shadow, Flags);
        }
        // When the highlight and the shadow are the same colour, a selected disabled entry uses
        // the highlight text colour instead, so the text stays visible against the selection.
        bool sameColours = ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow);
        ACanvas->Font()->SetColor(Selected && sameColours ? clBtnHighlight : clBtnShadow);
    }
    // DrawTextA draws on the handle directly, so the canvas's font and brush must be selected into
    // it first.
    ACanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawTextA(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &Rect, Flags);
}

// ---- TMenuItem: streaming --------------------------------------------------------------------

TComponent* TMenuItem::GetParentComponent() const {
    // The children of a root item name the TMenu as their parent, deeper items their parent item.
    if (!parent_) return nullptr;
    if (parent_->menu_) return parent_->menu_;
    return parent_;
}

// The item leaves its current parent first and is then appended to the menu's root or to the item;
// for any other kind of component it is left with no parent.
void TMenuItem::SetParentComponent(TComponent* Value) {
    if (parent_) parent_->Remove(this);
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

// Only the direct children are reported; each child reports its own.
void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent*) {
    for (TMenuItem* item : items_)
        Proc(item);
}

void TMenuItem::Loaded() {
    TComponent::Loaded();
    // Once the stream is read, the action fills in only the properties still at their initial
    // values.
    if (Action()) ActionChange(Action(), true);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // When the linked action is freed the link is dropped, so the item never points at it again.
    if (Operation == opRemove && actionLink_ && AComponent == actionLink_->Action()) SetAction(nullptr);
}

// ---- TMenu ---------------------------------------------------------------------------------------

namespace {

// After the owner-draw switch or the images changed, every level is made again.
void rebuildTree(TMenuItem* item) {
    // Children go first; each item with a handle of its own then makes its parent rebuild the
    // entry for it and raises the menu's OnChange.
    for (Integer index = 0; index < item->Count(); ++index)
        rebuildTree(item->Items(index));
    if (item->HandleAllocated()) item->MenuChanged(true);
}

// Searches depth first, the item before its children, and returns the first match; the root item
// can match too, which DispatchCommand and IsShortCut reject.
TMenuItem* findInTree(TMenuItem* item, UINT_PTR value, TFindItemKind kind) {
    bool match = false;
    switch (kind) {
    case fkCommand:
        match = item->Command() == value;
        break;
    case fkHandle:
        // Only items whose handle already exists can match, so a search never creates a handle.
        match = item->HandleAllocated() && reinterpret_cast<UINT_PTR>(item->Handle()) == value;
        break;
    case fkShortCut:
        // Items with no shortcut never match, even when value is scNone.
        match = item->ShortCut() != scNone && item->ShortCut() == value;
        break;
    }
    if (match) return item;
    for (Integer index = 0; index < item->Count(); ++index)
        if (TMenuItem* found = findInTree(item->Items(index), value, kind)) return found;
    return nullptr;
}

} // namespace

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr)),
      imageChangeLink_(std::make_unique<TChangeLink>()) {
    // Marks the root item as belonging to this menu; GetParentMenu, Handle and MenuChanged find
    // the menu through it.
    items_->menu_ = this;
    // The registered image list calls imagesChanged through this link when its images change.
    imageChangeLink_->OnChange = TNotifyEvent(this, &TMenu::imagesChanged);
}

TMenu::~TMenu() {
    // Marked first, so SetImages below skips its rebuild and item changes no longer reach
    // DoChange.
    Destroying();
    SetImages(nullptr);
    // Freeing the root item frees the whole item tree.
    items_.reset();
}

HMENU TMenu::GetHandle() {
    return items_->Handle();
}

HMENU TMenu::createRootHandle() {
    // A plain menu's root is a pop-up menu; TMainMenu makes a menu bar instead.
    return CreatePopupMenu();
}

void TMenu::imagesChanged(TObject*) {
    rebuildTree(items_.get());
}

// The old list is unregistered and the new one registered, with a free notification so
// Notification can clear it when the list is freed.
void TMenu::SetImages(TCustomImageList* Value) {
    if (Value == images_) return;
    if (images_) {
        images_->UnRegisterChanges(imageChangeLink_.get());
        images_->RemoveFreeNotification(this);
    }
    images_ = Value;
    if (images_) {
        images_->RegisterChanges(imageChangeLink_.get());
        images_->FreeNotification(this);
    }
    if (!isDestroying(this)) rebuildTree(items_.get());
}

void TMenu::SetOwnerDraw(bool Value) {
    if (Value == ownerDraw_) return;
    ownerDraw_ = Value;
    // Every entry's owner-draw type depends on this, so every level is rebuilt.
    rebuildTree(items_.get());
}

// Items on maParent inherit this flag, so every level is rebuilt and hot keys are assigned again.
void TMenu::SetAutoHotkeys(TMenuAutoFlag Value) {
    if (Value == autoHotkeys_) return;
    autoHotkeys_ = Value;
    rebuildTree(items_.get());
}

void TMenu::SetAutoLineReduction(TMenuAutoFlag Value) {
    if (Value == autoLineReduction_) return;
    autoLineReduction_ = Value;
    rebuildTree(items_.get());
}

TMenuItem* TMenu::FindItem(UINT_PTR Value, TFindItemKind Kind) const {
    return findInTree(items_.get(), Value, Kind);
}

bool TMenu::DispatchCommand(Word ACommand) {
    TMenuItem* item = FindItem(ACommand, fkCommand);
    // The root item has no entry of its own, so its command is not dispatched; false lets the
    // caller pass the message on.
    if (!item || item == items_.get()) return false;
    item->Click();
    return true;
}

// Runs when a sub-menu is about to open: the item owning that sub-menu refreshes its children's
// actions and then gets its Click before the sub-menu shows.
bool TMenu::DispatchPopup(HMENU AMenu) {
    TMenuItem* item = FindItem(reinterpret_cast<UINT_PTR>(AMenu), fkHandle);
    if (!item) return false;
    item->InitiateActions();
    item->Click();
    return true;
}

bool TMenu::IsShortCut(TMessage& Message) {
    TShortCut shortCut = ShortCutFromMessage(Message);
    // A message without a key in the low byte is never a shortcut.
    if ((shortCut & keyMask) == 0) return false;
    TMenuItem* item = FindItem(shortCut, fkShortCut);
    if (!item || item == items_.get()) return false;
    item->InitiateAction();
    // The action is refreshed first so the enabled state is current; a disabled item leaves the
    // key to others.
    if (!item->Enabled()) return false;
    item->Click();
    return true;
}

// For WM_MENUCHAR, LParam is the menu the key was typed in and the low word of WParam the
// character.
void TMenu::ProcessMenuChar(TMessage& Message) {
    TMenuItem* parent = FindItem(static_cast<UINT_PTR>(Message.LParam), fkHandle);
    if (!parent) return;
    AnsiString typed(1, upper(static_cast<char>(LOWORD(Message.WParam))));
    // Positions are counted in the shown list, which rebuildHandle appends in the same order, so
    // they match the system's positions.
    std::vector<TMenuItem*> shown = parent->itemsToShow();
    std::vector<Integer> matches;
    for (std::size_t index = 0; index < shown.size(); ++index)
        if (SameText(GetHotkey(shown[index]->Caption()), typed))
            matches.push_back(static_cast<Integer>(index));
    if (matches.empty()) return;
    // A single match is executed; several are not run, only the first is selected: two shown items
    // with hot key S give select at position 0.
    WORD action = matches.size() == 1 ? MNC_EXECUTE : MNC_SELECT;
    // The low word carries the position and the high word the action, as WM_MENUCHAR expects; a
    // zero result means no match.
    Message.Result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(matches.front()), action));
}

void TMenu::showHint(WPARAM WParam, LPARAM LParam) {
    TMenuItem* item = nullptr;
    auto menu = reinterpret_cast<HMENU>(LParam);
    WORD flags = HIWORD(WParam);
    // A null menu or the closing flags leave item null, which clears the hint.
    if (menu && flags != menuClosedFlags) {
        // For a sub-menu entry the low word is its position, so the sub-menu's handle is looked
        // up; for other entries it is the command.
        if (flags & MF_POPUP)
            item = FindItem(reinterpret_cast<UINT_PTR>(GetSubMenu(menu, LOWORD(WParam))), fkHandle);
        else
            item = FindItem(LOWORD(WParam), fkCommand);
    }
    Application->SetHint(item ? GetLongHint(item->Hint()) : AnsiString());
}

void TMenu::measureItem(MEASUREITEMSTRUCT& Measure) {
    TMenuItem* item = FindItem(Measure.itemID, fkCommand);
    if (!item) return;
    // Measuring uses the screen's DC with the menu font; its state is saved and restored around
    // the work.
    HDC screen = GetDC(nullptr);
    int saved = SaveDC(screen);
    TCanvas canvas;
    canvas.SetHandle(screen);
    canvas.SetFont(Screen->MenuFont());
    auto width = static_cast<Integer>(Measure.itemWidth);
    auto height = static_cast<Integer>(Measure.itemHeight);
    item->MeasureItem(&canvas, width, height);
    Measure.itemWidth = static_cast<UINT>(std::max(width, 0));
    Measure.itemHeight = static_cast<UINT>(std::max(height, 0));
    // The canvas lets go of the DC before the DC is restored and released, so the canvas never
    // holds a released DC.
    canvas.SetHandle(nullptr);
    RestoreDC(screen, saved);
    ReleaseDC(nullptr, screen);
}

void TMenu::drawItem(const DRAWITEMSTRUCT& Draw) {
    TMenuItem* item = FindItem(Draw.itemID, fkCommand);
    if (!item) return;
    // The DC's state is saved so fonts and brushes set while drawing do not remain in the system's
    // DC.
    int saved = SaveDC(Draw.hDC);
    TCanvas canvas;
    canvas.SetHandle(Draw.hDC);
    canvas.SetFont(Screen->MenuFont());
    item->AdvancedDrawItem(&canvas, Draw.rcItem, OwnerDrawStateOf(Draw.itemState),
                           item->IsTopLevelOfMainMenu());
    canvas.SetHandle(nullptr);
    RestoreDC(Draw.hDC, saved);
}

bool TMenu::HandleMenuMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_COMMAND:
        // Only menu commands count: their high word is 0 and their LParam 0, while accelerators
        // and controls set one of them.
        return HIWORD(Message.WParam) == 0 && Message.LParam == 0 && DispatchCommand(LOWORD(Message.WParam));
    case WM_INITMENUPOPUP:
        return DispatchPopup(reinterpret_cast<HMENU>(Message.WParam));
    case WM_MENUSELECT: {
        auto menu = reinterpret_cast<HMENU>(Message.LParam);
        // A null menu with the closing flags means the menu closed; that is claimed so the hint is
        // cleared.
        bool closing = !menu && HIWORD(Message.WParam) == menuClosedFlags;
        bool ours = closing || FindItem(reinterpret_cast<UINT_PTR>(menu), fkHandle);
        if (ours) showHint(Message.WParam, Message.LParam);
        return ours;
    }
    case WM_MENUCHAR:
        ProcessMenuChar(Message);
        // Handled only when ProcessMenuChar found a match and set a result.
        return Message.Result != 0;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        // Only menu items with a command from this menu's tree are measured or drawn here.
        if (!measure || measure->CtlType != ODT_MENU || !FindItem(measure->itemID, fkCommand)) return false;
        measureItem(*measure);
        // A result of 1 tells the system the item was measured or drawn.
        Message.Result = 1;
        return true;
    }
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
        if (!draw || draw->CtlType != ODT_MENU || !FindItem(draw->itemID, fkCommand)) return false;
        drawItem(*draw);
        Message.Result = 1;
        return true;
    }
    default:
        return false;
    }
}

void TMenu::DoChange(TMenuItem* Source, bool Rebuild) {
    // TMainMenu adds a redraw of the menu bar after this.
    if (OnChange) OnChange(this, Source, Rebuild);
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    items_->GetChildren(Proc, Root);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // When the image list is freed the menu stops using it and rebuilds.
    if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}

void TMenu::Loaded() {
    TComponent::Loaded();
    // A handle made while loading is rebuilt now that every streamed property is set.
    if (items_->HandleAllocated()) rebuildTree(items_.get());
}

// ---- TMainMenu ---------------------------------------------------------------------------------

namespace {

// Holds the one main menu of each form.
std::map<TCustomForm*, TMainMenu*>& formMenus() {
    // Never freed: forms destroyed at exit, after this unit, still reach it.
    static std::map<TCustomForm*, TMainMenu*>& menus = *new std::map<TCustomForm*, TMainMenu*>;
    return menus;
}

} // namespace

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() {
    // The form gets its window procedure and OnShortCut back before anything else goes.
    detachFromForm();
    // Takes the bar off the window before the base class frees the items and their handles.
    SetWindowHandle(nullptr);
}

HMENU TMainMenu::createRootHandle() {
    // The root of a main menu is a menu bar, not a pop-up.
    return CreateMenu();
}

void TMainMenu::SetWindowHandle(HWND Value) {
    // The old window loses its bar only when it still exists and still shows this menu's handle,
    // so a bar set by someone else is left in place.
    if (windowHandle_ && windowHandle_ != Value && IsWindow(windowHandle_) &&
        GetMenu(windowHandle_) == Handle())
        SetMenu(windowHandle_, nullptr);
    windowHandle_ = Value;
    if (windowHandle_) SetMenu(windowHandle_, Handle());
}

void TMainMenu::DoChange(TMenuItem* Source, bool Rebuild) {
    TMenu::DoChange(Source, Rebuild);
    // A changed menu bar is not redrawn by itself, so it is redrawn after each change while the
    // window exists.
    if (windowHandle_ && IsWindow(windowHandle_)) DrawMenuBar(windowHandle_);
}

// The form is being destroyed and its window is gone already: only the link is forgotten.
void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    // Other components, and notices other than removal, are left to TMenu.
    if (Operation != opRemove || AComponent != form_) return;
    formMenus().erase(form_);
    form_ = nullptr;
    windowHandle_ = nullptr;
}

void TMainMenu::attachToForm(TCustomForm* Form) {
    // SetFormMenu detaches this menu from any earlier form before calling this.
    form_ = Form;
    formMenus()[Form] = this;
    Form->FreeNotification(this);
    // The form's previous window procedure is kept so formWindowProc can pass messages on.
    formPreviousWindowProc_ = Form->WindowProc;
    Form->WindowProc = TWndMethod(this, &TMainMenu::formWindowProc);
    // OnShortCut is taken only when the form has none.
    if (!Form->OnShortCut) Form->OnShortCut = TShortCutEvent(this, &TMainMenu::formShortCut);
    // Without a window yet, the bar is set on WM_CREATE in formWindowProc.
    if (Form->HandleAllocated()) SetWindowHandle(Form->WindowHandle());
}

void TMainMenu::detachFromForm() {
    TCustomForm* form = std::exchange(form_, nullptr);
    if (!form) return;
    // The form's window procedure is put back only while it is still this menu's, so a later
    // replacement stays.
    formMenus().erase(form);
    if (form->WindowProc == TWndMethod(this, &TMainMenu::formWindowProc))
        form->WindowProc = formPreviousWindowProc_;
    if (form->OnShortCut == TShortCutEvent(this, &TMainMenu::formShortCut)) form->OnShortCut = nullptr;
    form->RemoveFreeNotification(this);
    SetWindowHandle(nullptr);
}

// The form's messages: the menu's own first, the rest to the form. The
// highlighted item's hint is the form's to show (TCustomForm::WMMenuSelect).
// Only the window's creation and end are looked at afterwards, since other
// messages (CM_RELEASE) may free the form and this menu with it.
void TMainMenu::formWindowProc(TMessage& Message) {
    if (Message.Msg != WM_MENUSELECT && HandleMenuMessage(Message)) return;
    // The previous procedure and the message number are copied first, because the form's handling
    // may free this menu.
    TWndMethod previous = formPreviousWindowProc_;
    UINT message = Message.Msg;
    previous(Message);
    // form_ is read again after the call, since the form may have been freed and Notification may
    // have cleared it.
    if (message == WM_CREATE && form_) SetWindowHandle(form_->WindowHandle());
    if (message == WM_NCDESTROY) windowHandle_ = nullptr;
}

void TMainMenu::formShortCut(TMessage& Message, bool& Handled) {
    Handled = IsShortCut(Message);
}

void SetFormMenu(TCustomForm* Form, TMainMenu* Menu) {
    // A null form is ignored, and setting the menu a form already has does nothing.
    if (!Form) return;
    TMainMenu* current = GetFormMenu(Form);
    if (current == Menu) return;
    if (current) current->detachFromForm();
    if (!Menu) return;
    // A menu that belongs to another form leaves it first.
    Menu->detachFromForm();
    Menu->attachToForm(Form);
}

TMainMenu* GetFormMenu(TCustomForm* Form) {
    auto found = formMenus().find(Form);
    return found == formMenus().end() ? nullptr : found->second;
}

// ---- TPopupMenu ------------------------------------------------------------------------------------

namespace {

TPopupList& defaultPopupList() {
    // Never freed: forms destroyed at exit, after this unit, still reach it.
    static TPopupList& list = *new TPopupList;
    return list;
}

// paLeft, and any other value, gives left alignment.
UINT alignmentFlags(TPopupAlignment alignment) {
    switch (alignment) {
    case paRight:
        return TPM_RIGHTALIGN;
    case paCenter:
        return TPM_CENTERALIGN;
    default:
        return TPM_LEFTALIGN;
    }
}

// A right click on a control with a pop-up menu shows it there.
bool showControlPopup(TComponent* Menu, TControl* Control, TPoint ScreenPos) {
    auto* popup = dynamic_cast<TPopupMenu*>(Menu);
    // Returns false when the menu is not a pop-up or does not pop up by itself, so the caller can
    // go on.
    if (!popup || !popup->AutoPopup()) return false;
    popup->SetPopupComponent(Control);
    popup->Popup(ScreenPos.x, ScreenPos.y);
    return true;
}

// A static object whose constructor installs the hook when this unit is loaded.
struct InstallPopupMenuHook {
    InstallPopupMenuHook() { PopupMenuHook = &showControlPopup; }
} installPopupMenuHook;

} // namespace

// Every TPopupMenu registers with this list; its window receives the messages of the pop-ups shown
// by Popup.
TPopupList* PopupList = &defaultPopupList();

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
    // The list makes its window when its first menu is added.
    PopupList->Add(this);
}

TPopupMenu::~TPopupMenu() {
    PopupList->Remove(this);
}

void TPopupMenu::Popup(Integer X, Integer Y) {
    // The point is stored and OnPopup runs before the handle is fetched, so the handler can change
    // the items first.
    popupPoint_ = {X, Y};
    DoPopup(this);
    HMENU handle = Items()->Handle();
    // A right-to-left menu opens the other way.
    TPopupAlignment alignment = alignment_;
    // Right to left, left and right alignment swap; centred stays centred.
    if (IsRightToLeft() && alignment != paCenter) alignment = alignment == paLeft ? paRight : paLeft;
    UINT flags =
        alignmentFlags(alignment) | (trackButton_ == tbRightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON);
    // The messages of the open menu go to the list's window, which hands them to each pop-up
    // menu's HandleMenuMessage.
    TrackPopupMenu(handle, flags, X, Y, 0, PopupList->Window(), nullptr);
}

void TPopupMenu::DoPopup(TObject* Sender) {
    if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    if (popupComponent_) popupComponent_->RemoveFreeNotification(this);
    popupComponent_ = Value;
    // A free notification lets Notification clear the pointer when the component is freed.
    if (popupComponent_) popupComponent_->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupComponent_) popupComponent_ = nullptr;
}

// ---- TPopupList ------------------------------------------------------------------------------------

TPopupList::~TPopupList() {
    if (window_) DeallocateHWnd(window_);
}

void TPopupList::Add(TPopupMenu* Menu) {
    menus_.push_back(Menu);
    // One hidden window serves all pop-up menus; it is made with the first.
    if (!window_) window_ = AllocateHWnd(TWndMethod(this, &TPopupList::mainWndProc));
}

void TPopupList::Remove(TPopupMenu* Menu) {
    std::erase(menus_, Menu);
    // The window goes with the last menu, so a later Add makes a new one.
    if (menus_.empty() && window_) DeallocateHWnd(std::exchange(window_, nullptr));
}

void TPopupList::mainWndProc(TMessage& Message) {
    // Exceptions from handling a message are passed to the Application's handler instead of
    // leaving the window procedure.
    try {
        WndProc(Message);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TPopupList::WndProc(TMessage& Message) {
    // A copy is walked because handling may free menus; the first menu that handles the message
    // ends the search.
    for (TPopupMenu* menu : std::vector<TPopupMenu*>(menus_))
        if (menu->HandleMenuMessage(Message)) return;
    // A highlighted entry that no menu claims clears the hint.
    if (Message.Msg == WM_MENUSELECT) Application->SetHint({});
    Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
}

// ---- Items made in code ------------------------------------------------------------------------------

TMenuItem* NewItem(const AnsiString& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, Integer AHelpContext, const AnsiString& AName) {
    // The item has no owner, so the caller owns it until it is added to a menu or item.
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(ACaption);
    item->SetShortCut(AShortCut);
    item->SetChecked(AChecked);
    item->SetEnabled(AEnabled);
    item->OnClick = AOnClick;
    item->SetHelpContext(AHelpContext);
    item->SetName(AName);
    return item;
}

TMenuItem* NewSubMenu(const AnsiString& ACaption, Integer AHelpContext, const AnsiString& AName,
                      std::initializer_list<TMenuItem*> Items, bool AEnabled) {
    auto* item = new TMenuItem(nullptr);
    // Add throws if a child already has a parent; the children are added before the caption and
    // the other properties are set.
    for (TMenuItem* child : Items)
        item->Add(child);
    item->SetCaption(ACaption);
    item->SetHelpContext(AHelpContext);
    item->SetName(AName);
    item->SetEnabled(AEnabled);
    return item;
}

TMenuItem* NewLine() {
    auto* item = new TMenuItem(nullptr);
    // A line item is one captioned cLineCaption.
    item->SetCaption(cLineCaption);
    return item;
}

// ---- Streaming --------------------------------------------------------------------------------------

namespace {

// The names are listed in the enums' order and used for reading and writing them by name.
const TTypeInfo* const menuBreakType =
    DefineEnum<TMenuBreak>("TMenuBreak", {"mbNone", "mbBreak", "mbBarBreak"});
const TTypeInfo* const menuAutoFlagType =
    DefineEnum<TMenuAutoFlag>("TMenuAutoFlag", {"maAutomatic", "maManual", "maParent"});
const TTypeInfo* const popupAlignmentType =
    DefineEnum<TPopupAlignment>("TPopupAlignment", {"paLeft", "paRight", "paCenter"});
const TTypeInfo* const trackButtonType =
    DefineEnum<TTrackButton>("TTrackButton", {"tbRightButton", "tbLeftButton"});

// Properties with a Default are written only when they differ from it; the Stored tests skip
// values an action supplies.
const TClass menuItemClass = DescribeClass<TMenuItem, TComponent>([](TClassBuilder<TMenuItem>& c) {
    c.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
    c.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    c.Property("AutoHotkeys", &TMenuItem::AutoHotkeys, &TMenuItem::SetAutoHotkeys).Default(maParent);
    c.Property("AutoLineReduction", &TMenuItem::AutoLineReduction, &TMenuItem::SetAutoLineReduction)
        .Default(maParent);
    // The bitmap is written only when HasBitmap says the item has one.
    c.Property("Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap).Stored(&TMenuItem::HasBitmap);
    c.Property("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
    c.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Stored(&TMenuItem::IsCaptionStored);
    c.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
        .Default(false)
        .Stored(&TMenuItem::IsCheckedStored);
    c.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
    c.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
        .Default(true)
        .Stored(&TMenuItem::IsEnabledStored);
    c.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    c.Property("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0);
    c.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint).Stored(&TMenuItem::IsHintStored);
    c.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
        .Default(-1)
        .Stored(&TMenuItem::IsImageIndexStored);
    c.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    c.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut)
        .Type(TypeInfoShortCut())
        .Default(0)
        .Stored(&TMenuItem::IsShortCutStored);
    c.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
        .Default(true)
        .Stored(&TMenuItem::IsVisibleStored);
    c.Property("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem, &TMenuItem::OnAdvancedDrawItem);
    c.Property("OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick);
    c.Property("OnDrawItem", &TMenuItem::OnDrawItem, &TMenuItem::OnDrawItem);
    c.Property("OnMeasureItem", &TMenuItem::OnMeasureItem, &TMenuItem::OnMeasureItem);
});

const TClass menuClass = DescribeClass<TMenu, TComponent>([](TClassBuilder<TMenu>& c) {
    c.Property("AutoHotkeys", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys).Default(maAutomatic);
    c.Property("AutoLineReduction", &TMenu::AutoLineReduction, &TMenu::SetAutoLineReduction)
        .Default(maAutomatic);
    c.Property("BiDiMode", &TMenu::BiDiMode, &TMenu::SetBiDiMode).Default(bdLeftToRight);
    c.Property("Images", &TMenu::Images, &TMenu::SetImages);
    c.Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
    c.Property("ParentBiDiMode", &TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode).Default(true);
    c.Property("OnChange", &TMenu::OnChange, &TMenu::OnChange);
});

// A main menu adds no streamed properties to TMenu's.
const TClass mainMenuClass = DescribeClass<TMainMenu, TMenu>();

const TClass popupMenuClass = DescribeClass<TPopupMenu, TMenu>([](TClassBuilder<TPopupMenu>& c) {
    c.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
    c.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    c.Property("HelpContext", &TPopupMenu::HelpContext, &TPopupMenu::SetHelpContext).Default(0);
    c.Property("TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton).Default(tbRightButton);
    c.Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup);
});

// Registering when this unit is loaded lets streams create these classes by name.
struct RegisterMenuClasses {
    RegisterMenuClasses() {
        RegisterClasses({ClassOf<TMainMenu>(), ClassOf<TPopupMenu>(), ClassOf<TMenuItem>()});
    }
} registerMenuClasses;

} // namespace
