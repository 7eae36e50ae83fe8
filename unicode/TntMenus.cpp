/*
 * Keeps UTF-16 captions and hints for menu items beside the framework's ANSI ones and writes them
 * into the native menus. TTntMenuItem keeps caption_ and hint_ paired with the inherited ANSI
 * strings. MenuChanged, Loaded and the menus' GetHandle and DoChange call UpdateMenuStrings, which
 * walks an item tree and rewrites each native text item with SetMenuItemInfoW. For owner drawing,
 * the framework first draws an item with its ANSI caption and shortcut blanked, and then the wide
 * text is drawn over it. Popup menus are moved into a private popup list whose window sets the
 * wide application hint.
 */
#include "unicode/TntMenus.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/win/Keyboard.h"
#include "platform/win/LastError.h"
#include "unicode/TntActnList.h"
#include "unicode/TntClasses.h"
#include "unicode/TntControls.h"
#include "unicode/TntForms.h"
#include "unicode/TntSysUtils.h"
#include "unicode/TntSystem.h"
#include "unicode/TntWindows.h"

#include <algorithm>
#include <vector>

namespace {

constexpr WideChar HotkeyMark = u'&';
// Filled with the ANSI forms of the source and destination captions when the final check in
// syncHotKeyPosition fails.
constexpr const char* SSyncHotKeyFailed = "Internal Error: SyncHotKeyPosition Failed (\"%s\" <> \"%s\").";
constexpr const char* SNoItemForImage = "TNT Internal Error: ItemHasValidImage: item = nil";
constexpr std::u16string_view ShiftWord = u"Shift+";
constexpr std::u16string_view CtrlWord = u"Ctrl+";
constexpr std::u16string_view CtrlMark = u"^";
constexpr std::u16string_view AltWord = u"Alt+";
constexpr Word FirstShortCutKey = 8;
// Key codes above 255 would only repeat lower ones.
constexpr Word LastShortCutKey = 255;
// A shortcut keeps its key code in the low byte; the scShift, scCtrl and scAlt bits sit above it.
constexpr TShortCut KeyMask = 0xFF;
// GetKeyNameTextW: the room for a key's name, and where the scan code sits in its key data.
constexpr int KeyNameLength = 256;
constexpr int ScanCodeShift = 16;
// The room GetMenuItemInfoW is given for an item's text.
constexpr UINT MenuTextBufferLength = 80;
// An item with any of these type bits has no text for UpdateMenuString to rewrite.
constexpr UINT NotTextTypes = MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW;
// Owner drawing: the width of an item's picture, and the shortcut's distance from the item's end.
constexpr Integer BitmapGlyphWidth = 16;
constexpr Integer ShortCutMargin = 10;

// Version 4.1 and later; the NT family from version 5.
bool isNewerSystem() {
    return CheckWin32Version(4, 1);
}
bool isNewerNTSystem() {
    return CheckWin32Version(5, 0) && Win32PlatformIsUnicode;
}

// An item with no parent menu counts as left-to-right.
bool menuReadsRightToLeft(TMenuItem* Item) {
    TMenu* menu = Item->GetParentMenu();
    return menu && menu->IsRightToLeft();
}

void offsetRect(TRect& Rect, Integer Dx, Integer Dy) {
    Rect = {Rect.Left + Dx, Rect.Top + Dy, Rect.Right + Dx, Rect.Bottom + Dy};
}

// A Far-East bracketed hot key "(&F)": the "&" at I with "(" before and ")" two after.
bool isBracketedHotkey(const WideString& Text, std::size_t I) {
    // Only in Far-East locales. Example: in "File(&F)" the mark is at 5, with "(" at 4 and ")" at
    // 7, which is less than the length 8.
    return SysLocaleFarEast && I >= 1 && I + 2 < Text.size() && Text[I - 1] == u'(' && Text[I + 2] == u')';
}

// The prefix must match exactly; on a match it is cut off the front of Text.
bool takeWord(WideString& Text, std::u16string_view Word) {
    if (!Text.starts_with(Word)) return false;
    Text.erase(0, Word.size());
    return true;
}

// The framework names these keys itself.
bool hasFrameworkName(Word Key) {
    switch (Key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
        return true;
    default:
        return Key >= VK_F1 && Key <= VK_F24;
    }
}

bool isCharacterKey(Word Key) {
    return (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') ||
           (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9);
}

// The keyboard's own name of the key's scan code (none without a scan code).
WideString scanCodeName(Word Key) {
    // A key with no scan code has no keyboard name, so the result is empty.
    const UINT scanCode = MapVirtualKeyW(Key, MAPVK_VK_TO_VSC);
    if (scanCode == 0) return {};
    std::vector<WCHAR> buffer(KeyNameLength, u'\0');
    const int length =
        GetKeyNameTextW(static_cast<LONG>(scanCode << ScanCodeShift), buffer.data(), KeyNameLength);
    // A failed call returns zero or less, which gives an empty name.
    return WideString(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
}

// The name comes from the first source that applies, in this order: the framework's text for the
// keys it names, the typed character for digits, letters and numpad digits, and otherwise the
// keyboard layout's name.
WideString keyNameOf(Word Key) {
    if (hasFrameworkName(Key)) return AnsiToWide(ShortCutToText(Key));
    if (isCharacterKey(Key)) {
        const UINT character = MapVirtualKeyW(Key, MAPVK_VK_TO_CHAR);
        // With no character mapping the name is empty, so WideShortCutToText returns an empty text
        // for the whole shortcut.
        return character ? WideString(1, static_cast<WideChar>(character)) : WideString();
    }
    return scanCodeName(Key);
}

// The ANSI caption's hot-key marks, copied into the wide caption (Source is
// the ANSI caption widened, Dest the wide caption).
void syncHotKeyPosition(const WideString& Source, WideString& Dest) {
    // Nothing to do when both captions already give the same ANSI text.
    if (WideToAnsi(Source) == WideToAnsi(Dest)) return;
    // When the texts differ even without their marks, the wide caption is not a widening of this
    // ANSI caption, and it is left as it is.
    if (WideToAnsi(WideStripHotkey(Source)) != WideToAnsi(WideStripHotkey(Dest))) return;
    Dest = WideStripHotkey(Dest);
    // Marks go back in at the positions they hold in Source. Example: Source "&Open" and Dest
    // "Open": at i=0 a "&" is inserted, giving "&Open", and i jumps to 2. Skipping two also covers
    // "&&", which stripping reduced to one "&".
    for (std::size_t i = 0; i < Source.size();) {
        if (Source[i] != HotkeyMark) {
            ++i;
        } else if (isBracketedHotkey(Source, i)) {
            // The whole "(&F)" group is copied in front of the position of "(". Example: Dest
            // "File" becomes "File(&F)".
            Dest.insert(i - 1, Source.substr(i - 1, 4));
            i += 3;
        } else {
            Dest.insert(i, 1, HotkeyMark);
            i += 2;
        }
    }
    // When the result still differs from Source in ANSI, an ETntInternalError is thrown with both
    // texts.
    if (WideToAnsi(Source) != WideToAnsi(Dest))
        throw ETntInternalError(Format(SSyncHotKeyFailed, {WideToAnsi(Source), WideToAnsi(Dest)}));
}

// Native strings are left alone while a component is being streamed in or destroyed.
bool isReadingOrDestroying(const TComponent* Component) {
    const TComponentState state = Component->ComponentState();
    return state.Contains(csReading) || state.Contains(csDestroying);
}

WideString menuItemText(HMENU Menu, UINT Command) {
    // The first call, with no buffer, returns the length. The second call copies the text, with
    // room for the terminator, and the string is then cut to the number of characters copied.
    const int length = GetMenuStringW(Menu, Command, nullptr, 0, MF_BYCOMMAND);
    WideString text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    const int copied = GetMenuStringW(Menu, Command, text.data(), length + 1, MF_BYCOMMAND);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

// The type of a text item, or nothing for bitmaps, lines and owner-drawn items.
bool textItemType(HMENU Menu, UINT Command, MENUITEMINFOW& Info) {
    // Only Info.fType is used afterwards; UpdateMenuString points dwTypeData at its own text
    // before it reuses Info.
    WCHAR buffer[MenuTextBufferLength];
    Info.cbSize = MENUITEMINFO_SIZE_VERSION_400W;
    Info.fMask = MIIM_TYPE;
    Info.dwTypeData = buffer;
    Info.cch = MenuTextBufferLength;
    return GetMenuItemInfoW(Menu, Command, FALSE, &Info) && (Info.fType & NotTextTypes) == 0;
}

// A null menu or a menu with no items gives nullptr.
TMenuItem* firstRootItem(TMenu* Menu) {
    return Menu && Menu->Items()->Count() > 0 ? Menu->Items()->Items(0) : nullptr;
}

// The framework's popup list with a window whose menu messages also set the
// wide application hint.
class TTntPopupList : public TPopupList {
public:
    // Holds whatever global PopupList was in effect when the single list was built. Popup menus
    // move between it and this list, and Popup swaps between the two.
    TPopupList* savedPopupList = PopupList;

protected:
    void WndProc(TMessage& Message) override;

private:
    // Finds, among the registered popup menus, the item that a WM_MENUSELECT message names.
    TMenuItem* selectedItem(const TMessage& Message);
};

// Never freed: a popup menu of a window kept in a static leaves it at the very
// end of the process.
TTntPopupList& tntPopupList() {
    // Built on the first call from a TTntPopupMenu constructor or method.
    static TTntPopupList& list = *new TTntPopupList;
    return list;
}

TMenuItem* TTntPopupList::selectedItem(const TMessage& Message) {
    // For WM_MENUSELECT, LParam is the menu, the low word of WParam is the item's command, or a
    // submenu's position, and the high word holds the flags.
    const auto menu = reinterpret_cast<HMENU>(Message.LParam);
    const Word flags = HIWORD(Message.WParam);
    for (Integer i = 0; i < Count(); ++i) {
        TMenuItem* item = nullptr;
        // A plain item is found by its command. A submenu is found by the handle that GetSubMenu
        // returns for its position, and only when the menu handle is not null.
        if (!(flags & MF_POPUP))
            item = Items(i)->FindItem(LOWORD(Message.WParam), fkCommand);
        else if (menu)
            item = Items(i)->FindItem(reinterpret_cast<UINT_PTR>(GetSubMenu(menu, LOWORD(Message.WParam))),
                                      fkHandle);
        // The first registered popup menu that holds the item wins.
        if (item) return item;
    }
    return nullptr;
}

void TTntPopupList::WndProc(TMessage& Message) {
    if (Message.Msg == WM_MENUSELECT) {
        if (TMenuItem* item = selectedItem(Message)) {
            // The hint is set and the base window procedure is skipped for this message.
            TntApplication()->SetHint(WideGetLongHint(WideGetMenuItemHint(item)));
            return;
        }
        // With no item found, the hint is cleared and the base procedure still runs.
        TntApplication()->SetHint(WideString());
    } else if (Message.Msg == WM_ENTERMENULOOP) {
        PopupList = savedPopupList;
        for (Integer i = 0; i < Count(); ++i)
            FixMenuBiDiProblem(Items(i));
    }
    TPopupList::WndProc(Message);
}

} // namespace

// ---- Shortcuts and hot keys ----------------------------------------------------------------

TShortCut MessageToShortCut(const TMessage& Message) {
    return ShortCutFromMessage(Message);
}

WideString WideShortCutToText(TShortCut ShortCut) {
    // On non-Unicode systems this is the framework's ANSI text, widened.
    if (!Win32PlatformIsUnicode) return AnsiToWide(::ShortCutToText(ShortCut));
    // Modifiers are always written in the order Shift+, Ctrl+, Alt+. Example: scCtrl with the S
    // key gives "Ctrl+S". A key with no name gives an empty text even when modifiers are set.
    const WideString name = keyNameOf(static_cast<Word>(ShortCut & KeyMask));
    if (name.empty()) return {};
    WideString text;
    if (ShortCut & scShift) text += ShiftWord;
    if (ShortCut & scCtrl) text += CtrlWord;
    if (ShortCut & scAlt) text += AltWord;
    return text + name;
}

// Modifier prefixes are taken off in any order and may repeat, and "^" also counts as Ctrl. Each
// key code from 8 to 255 is then turned into text and compared with what is left. Example:
// "Ctrl+Shift+F5" keeps "F5" and returns that key with both modifier bits.
TShortCut WideTextToShortCut(WideString Text) {
    TShortCut modifiers = scNone;
    for (bool found = true; found;) {
        found = true;
        if (takeWord(Text, ShiftWord))
            modifiers |= scShift;
        else if (takeWord(Text, CtrlMark) || takeWord(Text, CtrlWord))
            modifiers |= scCtrl;
        else if (takeWord(Text, AltWord))
            modifiers |= scAlt;
        else
            found = false;
    }
    // A text made only of modifiers, such as "Ctrl+", gives scNone.
    if (Text.empty()) return scNone;
    for (Word key = FirstShortCutKey; key <= LastShortCutKey; ++key)
        if (LocaleCompareWide(WideShortCutToText(key), Text, true) == 0) return key | modifiers;
    return scNone;
}

// The last "&" followed by another character wins, and "&&" is skipped as a literal ampersand.
// Example: "&Save && &Exit" gives "E". A trailing "&" is never read, since the loop stops one
// character before the end.
WideString WideGetHotkey(const WideString& Caption) {
    WideString hotkey;
    for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != HotkeyMark) continue;
        if (Caption[i + 1] != HotkeyMark) hotkey = Caption.substr(i + 1, 1);
        ++i;
    }
    return hotkey;
}

// A single "&" is removed, and "&&" becomes "&" because the kept "&" is stepped over. A Far-East
// group "(&F)" is removed whole. Example: "File(&F)..." gives "File...", and scanning goes back
// two characters to 3 after the erase.
WideString WideStripHotkey(const WideString& Caption) {
    WideString text = Caption;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != HotkeyMark) {
            ++i;
        } else if (isBracketedHotkey(text, i)) {
            text.erase(i - 1, 4);
            i = i >= 2 ? i - 2 : 0;
        } else {
            text.erase(i, 1);
            ++i;
        }
    }
    return text;
}

bool WideSameCaption(const WideString& Text1, const WideString& Text2) {
    // Captions that differ only in their hot-key marks match. Example: "&Open" and "Op&en".
    return LocaleCompareWide(WideStripHotkey(Text1), WideStripHotkey(Text2), true) == 0;
}

WideString WideGetMenuItemCaption(TMenuItem* Item) {
    // A plain framework item gives its ANSI caption, widened.
    if (auto* wide = dynamic_cast<TTntMenuItem*>(Item)) return wide->Caption();
    return AnsiToWide(Item->Caption());
}

WideString WideGetMenuItemHint(TMenuItem* Item) {
    if (auto* wide = dynamic_cast<TTntMenuItem*>(Item)) return wide->Hint();
    return AnsiToWide(Item->Hint());
}

bool MenuItemHasBitmap(TMenuItem* Item) {
    return Item->HasBitmap();
}

// True when the item's ImageIndex lies inside the parent menu's image list, or when the item has
// its own bitmap. A null Item throws.
bool ItemHasValidImage(TMenuItem* Item) {
    if (!Item) throw ETntInternalError(SNoItemForImage);
    TMenu* menu = Item->GetParentMenu();
    TCustomImageList* images = menu ? menu->Images() : nullptr;
    const bool inList = images && Item->ImageIndex() >= 0 && Item->ImageIndex() < images->Count();
    return inList || MenuItemHasBitmap(Item);
}

namespace {

// True when the item is drawn by an event or has a picture to show.
bool hasOwnDrawing(TMenuItem* Item) {
    return Item->OnAdvancedDrawItem || Item->OnDrawItem || ItemHasValidImage(Item);
}

BOOL setMenuItemInfo(HMENU Menu, UINT Position, const MENUITEMINFOA& Info) {
    return SetMenuItemInfoA(Menu, Position, TRUE, &Info);
}

BOOL setMenuItemInfo(HMENU Menu, UINT Position, const MENUITEMINFOW& Info) {
    return SetMenuItemInfoW(Menu, Position, TRUE, &Info);
}

// Text is an ANSI or a UTF-16 caption; the item takes it in the same form.
template <typename Text> void showTextOf(HMENU Bar, UINT Position, UINT Type, Text Caption) {
    MENUITEMINFO_T<typename Text::value_type> info;
    info.fMask = MIIM_FTYPE | MIIM_STRING;
    info.fType = Type & ~MFT_OWNERDRAW;
    info.dwTypeData = Caption.data();
    setMenuItemInfo(Bar, Position, info);
}

void showAsText(HMENU Bar, UINT Position, UINT Type, TMenuItem* Item) {
    auto* wideItem = dynamic_cast<TTntMenuItem*>(Item);
    if (wideItem && Win32PlatformIsUnicode)
        showTextOf(Bar, Position, Type, wideItem->Caption());
    else
        showTextOf(Bar, Position, Type, Item->Caption());
}

} // namespace

// Does nothing below version 4.1. Bar positions are walked until GetMenuItemInfoA fails past the
// last item. Each owner-drawn item with no drawing event and no picture becomes a text item. Items
// that cannot be found by their command stay as they are.
void NoOwnerDrawTopLevelItems(TMainMenu* Menu) {
    if (!isNewerSystem()) return;
    HMENU bar = Menu->Handle();
    for (UINT position = 0;; ++position) {
        MENUITEMINFOA info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        if (!GetMenuItemInfoA(bar, position, TRUE, &info)) return;
        if (!(info.fType & MFT_OWNERDRAW)) continue;
        TMenuItem* item = Menu->FindItem(info.wID, fkCommand);
        if (item && !hasOwnDrawing(item)) showAsText(bar, position, info.fType, item);
    }
}

void FixMenuBiDiProblem(TMenu* Menu) {
    // Outside Middle-East locales nothing happens.
    if (!SysLocaleMiddleEast) return;
    // Only the first top-level item is rewritten, and only when it is a TTntMenuItem.
    if (auto* first = dynamic_cast<TTntMenuItem*>(firstRootItem(Menu))) first->UpdateMenuString(Menu);
}

// ---- TTntMenuItem ------------------------------------------------------------------------------

WideString TTntMenuItem::Caption() {
    // The getter changes caption_: hot-key marks that were set through the ANSI caption are copied
    // into the wide caption before it is returned.
    const AnsiString ansi = TMenuItem::Caption();
    syncHotKeyPosition(AnsiToWide(ansi), caption_);
    return GetSyncedWideString(caption_, ansi);
}

void TTntMenuItem::SetCaption(const WideString& Value) {
    // Called first so that caption_ carries the current ANSI hot-key marks before it is replaced.
    Caption();
    SetSyncedWideString(Value, caption_, TMenuItem::Caption(),
                        TSetAnsiStrEvent(this, &TTntMenuItem::setInheritedCaption));
}

WideString TTntMenuItem::Hint() {
    return GetSyncedWideString(hint_, TMenuItem::Hint());
}

void TTntMenuItem::SetHint(const WideString& Value) {
    SetSyncedWideString(Value, hint_, TMenuItem::Hint(),
                        TSetAnsiStrEvent(this, &TTntMenuItem::setInheritedHint));
}

bool TTntMenuItem::IsCaptionStored() const {
    // The caption is stored only when no action link supplies it.
    return !ActionLink() || !ActionLink()->IsCaptionLinked();
}

bool TTntMenuItem::IsHintStored() const {
    return !ActionLink() || !ActionLink()->IsHintLinked();
}

TTntMenuItem* TTntMenuItem::Find(const WideString& ACaption) {
    // Only the first matching child counts. When that child is not a TTntMenuItem, nullptr is
    // returned even if a later child also matches.
    for (Integer i = 0; i < Count(); ++i)
        if (WideSameCaption(WideGetMenuItemCaption(Items(i)), ACaption))
            return dynamic_cast<TTntMenuItem*>(Items(i));
    return nullptr;
}

void TTntMenuItem::UpdateMenuString(TMenu* ParentMenu) {
    // Needs a Unicode platform, a parent, a parent menu, no streaming or destruction, and a
    // visible item.
    if (!Win32PlatformIsUnicode || !Parent() || !ParentMenu || isReadingOrDestroying(this) || !Visible())
        return;
    const HMENU menu = Parent()->Handle();
    MENUITEMINFOW info;
    // Bitmaps, separators and owner-drawn items keep their native entries.
    if (!textItemType(menu, Command(), info)) return;
    WideString wanted = Caption();
    // Only leaf items that are not on a main menu's bar show their shortcut after a tab. Example:
    // "&Save" with Ctrl+S gives "&Save\tCtrl+S".
    if (Count() == 0 && ShortCut() != scNone && !IsTopLevelOfMainMenu())
        wanted += u"\t" + WideShortCutToText(ShortCut());
    // An entry that already holds this text is not rewritten, and the bar is not redrawn.
    if (menuItemText(menu, Command()) == wanted) return;
    if (!textItemType(menu, Command(), info)) return;
    info.fMask = MIIM_TYPE;
    info.dwTypeData = wanted.data();
    // The count leaves out the terminator.
    info.cch = static_cast<UINT>(wanted.size());
    if (!SetMenuItemInfoW(menu, Command(), FALSE, &info)) RaiseLastOSError();
    auto* mainMenu = dynamic_cast<TMainMenu*>(ParentMenu);
    // The bar is redrawn only for top-level items of a main menu that has a window.
    if (Parent() == ParentMenu->Items() && mainMenu && mainMenu->WindowHandle())
        DrawMenuBar(mainMenu->WindowHandle());
}

// ---- TTntMenuItem: owner drawing ----------------------------------------------------------------

UINT TTntMenuItem::GetAlignmentDrawStyle() const {
    // Main menus and other menus always align left; popup menus follow their Alignment.
    auto* popup = dynamic_cast<TPopupMenu*>(GetParentMenu());
    if (!popup) return DT_LEFT;
    switch (popup->Alignment()) {
    case paRight:
        return DT_RIGHT;
    case paCenter:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

void TTntMenuItem::DoDrawText(TCanvas* ACanvas, const WideString& ACaption, TRect& Rect, bool Selected,
                              UINT Flags) {
    // Non-Unicode systems and separators use the framework's ANSI drawing.
    if (!Win32PlatformIsUnicode || IsLine()) {
        TMenuItem::DoDrawText(ACanvas, WideToAnsi(ACaption), Rect, Selected, Flags);
        return;
    }
    if (menuReadsRightToLeft(this)) Flags |= DT_RIGHT | DT_RTLREADING;
    WideString text = ACaption;
    // When measuring, an empty caption or a lone "&" gets a space added so that there is a
    // character to size.
    if ((Flags & DT_CALCRECT) && (text.empty() || text == u"&")) text += u' ';
    ACanvas->Brush()->SetStyle(bsClear);
    if (Default()) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + TFontStyles{fsBold});
    if (!Enabled()) {
        // A disabled item that is not selected first gets a highlight-coloured copy one pixel down
        // and to the right, under the shadow-coloured text.
        if (!Selected) {
            ACanvas->Font()->SetColor(clBtnHighlight);
            TRect shadow{Rect.Left + 1, Rect.Top + 1, Rect.Right + 1, Rect.Bottom + 1};
            ACanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
            Tnt_DrawTextW(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &shadow, Flags);
        }
        const bool sameColours = ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow);
        // When the selection colour equals the shadow colour, a selected disabled item is drawn in
        // highlight colour so that it stays visible.
        ACanvas->Font()->SetColor(Selected && sameColours ? clBtnHighlight : clBtnShadow);
    }
    // Selects the current handle, font and brush before drawing with Handle.
    ACanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    Tnt_DrawTextW(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &Rect, Flags);
}

Integer TTntMenuItem::MeasureItemTextWidth(TCanvas* ACanvas, const WideString& Text) {
    // DT_CALCRECT grows this empty rectangle to fit the text, and its width is the result.
    TRect rect{0, 0, 0, 0};
    DoDrawText(ACanvas, Text, rect, false,
               GetAlignmentDrawStyle() | DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
    return rect.Width();
}

// The framework measures the ANSI caption and shortcut; the widths of the wide ones replace them.
void TTntMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
    if (!Win32PlatformIsUnicode || IsLine()) {
        TMenuItem::MeasureItem(ACanvas, Width, Height);
        return;
    }
    // The user's OnMeasureItem is detached so that it runs once, after the wide corrections below,
    // instead of inside the base call. It is put back on every path.
    const TMenuMeasureItemEvent event = OnMeasureItem;
    OnMeasureItem = nullptr;
    try {
        TMenuItem::MeasureItem(ACanvas, Width, Height);
    } catch (...) {
        OnMeasureItem = event;
        throw;
    }
    OnMeasureItem = event;
    // The base call measured the ANSI texts, so only the difference is added. Example: ANSI
    // caption 40 px and wide caption 52 px add 12.
    Width += MeasureItemTextWidth(ACanvas, Caption()) -
             MeasureItemTextWidth(ACanvas, AnsiToWide(TMenuItem::Caption()));
    if (ShortCut() != scNone)
        Width += MeasureItemTextWidth(ACanvas, WideShortCutToText(ShortCut())) -
                 MeasureItemTextWidth(ACanvas, AnsiToWide(::ShortCutToText(ShortCut())));
    if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TTntMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                                    bool TopLevel) {
    TMenu* menu = GetParentMenu();
    // When the menu is owner-drawn or has images and the item has a drawing event, the framework
    // draws the whole item.
    const bool drawnByEvent =
        menu && (menu->OwnerDraw() || menu->Images()) && (OnAdvancedDrawItem || OnDrawItem);
    if (!Win32PlatformIsUnicode || IsLine() || drawnByEvent) {
        TMenuItem::AdvancedDrawItem(ACanvas, ARect, State, TopLevel);
        return;
    }
    // The order matters: the framework's background, picture and check come first, and the wide
    // text is drawn over them.
    drawWithoutText(ACanvas, ARect, State, TopLevel);
    drawWideText(ACanvas, ARect, State, TopLevel);
}

// The framework draws the background, picture and check; the caption and
// shortcut are taken away meanwhile without rebuilding the menu.
void TTntMenuItem::drawWithoutText(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                                   bool TopLevel) {
    const WideString caption = Caption();
    const AnsiString ansiCaption = TMenuItem::Caption();
    const TShortCut shortCut = ShortCut();
    // Puts back the ANSI caption, the shortcut and the saved wide caption while menu changes are
    // ignored. It runs both on exceptions and on success.
    auto putBack = [&] {
        ignoreMenuChanged_ = true;
        TMenuItem::SetCaption(ansiCaption);
        TMenuItem::SetShortCut(shortCut);
        caption_ = caption;
        ignoreMenuChanged_ = false;
    };
    // With this flag set, MenuChanged returns at once, so blanking the caption neither rebuilds
    // the menu nor rewrites native strings.
    ignoreMenuChanged_ = true;
    TMenuItem::SetCaption(AnsiString());
    TMenuItem::SetShortCut(scNone);
    ignoreMenuChanged_ = false;
    try {
        TMenuItem::AdvancedDrawItem(ACanvas, ARect, State, TopLevel);
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

// Finds the column that the picture takes up, so that the text can start after it.
TRect TTntMenuItem::glyphRect(const TRect& ARect, bool TopLevel, bool& HasGlyph) {
    TMenu* menu = GetParentMenu();
    TCustomImageList* images = menu ? menu->Images() : nullptr;
    const bool validIndex = images && ImageIndex() >= 0 && ImageIndex() < images->Count();
    // A checked item with no bitmap also gets an image-list column for its check.
    const bool drawsImage = images && (validIndex || (Checked() && !HasBitmap()));
    TRect glyph{ARect.Left + 1, ARect.Top, ARect.Left + 1, ARect.Bottom};
    HasGlyph = drawsImage || HasBitmap();
    // Width follows the image list, then 16 for the item's own bitmap, and then the image-list
    // width for sub-items without a picture so that their text lines up. Top-level items without a
    // picture get none.
    if (drawsImage)
        glyph.Right = glyph.Left + images->Width();
    else if (HasBitmap())
        glyph.Right = glyph.Left + BitmapGlyphWidth;
    else if (images && !TopLevel)
        glyph.Right = glyph.Left + images->Width();
    if (HasGlyph && Checked()) ++glyph.Left;
    // Mirrored across the item. Example: ARect 0..100 and glyph 1..17 become 83..99.
    if (menuReadsRightToLeft(this))
        glyph = {ARect.Right - (glyph.Right - ARect.Left), glyph.Top, ARect.Right - (glyph.Left - ARect.Left),
                 glyph.Bottom};
    // Padding: one pixel more on the left and two on the right. Example: 1..17 becomes 0..19, and
    // left-to-right text starts at 20 and then 22.
    glyph.Left -= 1;
    glyph.Right += 2;
    return glyph;
}

void TTntMenuItem::drawWideText(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
    const bool selected = State.Contains(odSelected);
    const bool rightToLeft = menuReadsRightToLeft(this);
    const Integer itemLeft = ARect.Left;
    bool hasGlyph = false;
    const TRect glyph = glyphRect(ARect, TopLevel, hasGlyph);
    // On newer systems a selected top-level item keeps the brush that the framework set.
    if (selected && !(TopLevel && isNewerSystem())) ACanvas->Brush()->SetColor(clHighlight);
    // On newer systems an unselected top-level caption sits one pixel higher, and a selected one
    // moves one pixel right further down.
    if (TopLevel && !selected && isNewerSystem()) offsetRect(ARect, 0, -1);
    if (rightToLeft)
        ARect.Right = glyph.Left - 1;
    else
        ARect.Left = glyph.Right + 1;
    ARect.Left += 2;
    ARect.Right -= 1;
    UINT style = GetAlignmentDrawStyle() | DT_EXPANDTABS | DT_SINGLELINE;
    if (State.Contains(odNoAccel) && isNewerNTSystem()) style |= DT_HIDEPREFIX;
    if (State.Contains(odDefault)) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + TFontStyles{fsBold});
    const TRect saved = ARect;
    TRect text = ARect;
    // The text is measured first so it can be centred vertically. For right-to-left items the full
    // width is kept and the alignment flags place the text.
    DoDrawText(ACanvas, Caption(), text, selected, style | DT_CALCRECT | DT_NOCLIP);
    if (rightToLeft) {
        text.Left = saved.Left;
        text.Right = saved.Right;
    }
    // Example: an area 22 high and text 16 high move the text down by 3.
    offsetRect(text, 0, (saved.Height() - text.Height()) / 2);
    if (TopLevel && selected && isNewerSystem()) offsetRect(text, 1, 0);
    DoDrawText(ACanvas, Caption(), text, selected, style);
    // Top-level items and items without a shortcut are done.
    if (ShortCut() == scNone || TopLevel) return;
    const WideString shortCutText = WideShortCutToText(ShortCut());
    // The shortcut is right-aligned from the end of the caption to 10 px before the item's right
    // edge. For right-to-left items it starts 10 px from the item's left edge and is as wide as
    // its own measured text.
    TRect shortCutRect{text.Right, text.Top, saved.Right - ShortCutMargin, text.Bottom};
    if (rightToLeft) {
        shortCutRect.Left = itemLeft + ShortCutMargin;
        shortCutRect.Right = shortCutRect.Left + MeasureItemTextWidth(ACanvas, shortCutText);
    }
    DoDrawText(ACanvas, shortCutText, shortCutRect, selected, DT_RIGHT);
}

void TTntMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    // Only actions that implement ITntAction supply wide text. With CheckDefaults, an item that
    // already has a caption or hint keeps it.
    if (action && dynamic_cast<ITntAction*>(action)) {
        if (!CheckDefaults || Caption().empty()) SetCaption(TntAction_GetCaption(action));
        if (!CheckDefaults || Hint().empty()) SetHint(TntAction_GetHint(action));
    }
    TMenuItem::ActionChange(Sender, CheckDefaults);
}

std::unique_ptr<TMenuActionLink> TTntMenuItem::CreateActionLink() {
    return std::make_unique<TTntMenuActionLink>(this);
}

void TTntMenuItem::MenuChanged(bool Rebuild) {
    // Set only while drawWithoutText blanks and restores the ANSI caption and shortcut.
    if (ignoreMenuChanged_) return;
    TMenuItem::MenuChanged(Rebuild);
    // After the base handling, the native strings of this item's subtree are rewritten and then
    // the first item is fixed for right-to-left locales.
    UpdateMenuStrings(this, GetParentMenu());
    FixMenuBiDiProblem(GetParentMenu());
}

void TTntMenuItem::Loaded() {
    TMenuItem::Loaded();
    // UpdateMenuString skips items being read, so the native string is written here once streaming
    // is done.
    UpdateMenuString(GetParentMenu());
}

void TTntMenuItem::DefineProperties(TFiler* Filer) {
    TMenuItem::DefineProperties(Filer);
    TntPersistent_AfterInherited_DefineProperties(Filer, this);
}

void UpdateMenuStrings(TMenuItem* Item, TMenu* ParentMenu) {
    // A component being read or destroyed is skipped together with all its children.
    if (isReadingOrDestroying(Item)) return;
    // Children go first, from last to first, and then the item itself. Plain framework items are
    // walked but not rewritten.
    for (Integer i = Item->Count() - 1; i >= 0; --i)
        UpdateMenuStrings(Item->Items(i), ParentMenu);
    if (auto* wide = dynamic_cast<TTntMenuItem*>(Item)) wide->UpdateMenuString(ParentMenu);
}

// ---- TTntMenuActionLink -----------------------------------------------------------------------

TTntMenuActionLink::TTntMenuActionLink(TMenuItem* AClient) : TMenuActionLink(AClient) {}

TTntMenuItem* TTntMenuActionLink::wideItem() const {
    auto* item = dynamic_cast<TTntMenuItem*>(MenuItem());
    // A client that is not a TTntMenuItem throws EInvalidCast.
    if (!item) throw EInvalidCast(SInvalidCast);
    return item;
}

bool TTntMenuActionLink::IsCaptionLinked() {
    auto* action = dynamic_cast<TCustomAction*>(Action());
    if (!action) throw EInvalidCast(SInvalidCast);
    // Linked only when the base link says so and the action's wide caption matches the item's,
    // ignoring hot-key marks. An action that is not a TCustomAction throws.
    return TMenuActionLink::IsCaptionLinked() &&
           WideSameCaption(TntAction_GetCaption(action), wideItem()->Caption());
}

bool TTntMenuActionLink::IsHintLinked() {
    auto* action = dynamic_cast<TCustomAction*>(Action());
    if (!action) throw EInvalidCast(SInvalidCast);
    // Hints must match exactly.
    return TMenuActionLink::IsHintLinked() && TntAction_GetHint(action) == wideItem()->Hint();
}

void TTntMenuActionLink::SetCaption(const AnsiString& Value) {
    if (!IsCaptionLinked()) return;
    // IsCaptionLinked has already checked that the action is a TCustomAction.
    auto* action = static_cast<TCustomAction*>(Action());
    wideItem()->SetCaption(TntAction_GetNewCaption(action, AnsiToWide(Value)));
}

void TTntMenuActionLink::SetHint(const AnsiString& Value) {
    if (!IsHintLinked()) return;
    auto* action = static_cast<TCustomAction*>(Action());
    wideItem()->SetHint(TntAction_GetNewHint(action, AnsiToWide(Value)));
}

// ---- Menus ---------------------------------------------------------------------------------------

HMENU TTntMainMenu::GetHandle() {
    // Checked before the base call, which creates the handle; the strings are written only when it
    // was just created.
    const bool fresh = !Items()->HandleAllocated();
    const HMENU handle = TMainMenu::GetHandle();
    if (fresh) UpdateMenuStrings(Items(), this);
    return handle;
}

void TTntMainMenu::DoChange(TMenuItem* Source, bool Rebuild) {
    TMainMenu::DoChange(Source, Rebuild);
    // Native strings can only be rewritten once the handle exists.
    if (Items()->HandleAllocated()) UpdateMenuStrings(Items(), this);
}

TTntPopupMenu::TTntPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
    TTntPopupList& list = tntPopupList();
    // Each wide popup menu is moved from the framework's list into the private list. The
    // destructor moves it back.
    list.savedPopupList->Remove(this);
    list.Add(this);
}

TTntPopupMenu::~TTntPopupMenu() {
    TTntPopupList& list = tntPopupList();
    list.Remove(this);
    list.savedPopupList->Add(this);
}

void TTntPopupMenu::Popup(Integer X, Integer Y) {
    TTntPopupList& list = tntPopupList();
    // The private list is global only for the base Popup call. It is restored afterwards, also on
    // exceptions, and WM_ENTERMENULOOP restores it earlier.
    PopupList = &list;
    try {
        TPopupMenu::Popup(X, Y);
    } catch (...) {
        PopupList = list.savedPopupList;
        throw;
    }
    PopupList = list.savedPopupList;
}

void TTntPopupMenu::DoChange(TMenuItem* Source, bool Rebuild) {
    TPopupMenu::DoChange(Source, Rebuild);
    if (Items()->HandleAllocated()) UpdateMenuStrings(Items(), this);
}

// ---- Items made in code ------------------------------------------------------------------------------

TTntMenuItem* WideNewItem(const WideString& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                          TNotifyEvent AOnClick, Integer AHelpContext, const AnsiString& AName) {
    // Created with no owner; the caller must add the item to a menu or free it.
    auto* item = new TTntMenuItem(nullptr);
    item->SetCaption(ACaption);
    item->SetShortCut(AShortCut);
    item->SetChecked(AChecked);
    item->SetEnabled(AEnabled);
    item->OnClick = AOnClick;
    item->SetHelpContext(AHelpContext);
    item->SetName(AName);
    return item;
}

TTntMenuItem* WideNewSubMenu(const WideString& ACaption, Integer AHelpContext, const AnsiString& AName,
                             std::initializer_list<TMenuItem*> Items, bool AEnabled) {
    // Children are added before the caption and the other properties are set.
    auto* item = new TTntMenuItem(nullptr);
    for (TMenuItem* child : Items)
        item->Add(child);
    item->SetCaption(ACaption);
    item->SetHelpContext(AHelpContext);
    item->SetName(AName);
    item->SetEnabled(AEnabled);
    return item;
}

namespace {
// Registers Caption and Hint with their wide getters and setters in place of the inherited ones.
const TClass tntMenuItemClass = DescribeClass<TTntMenuItem, TMenuItem>([](TClassBuilder<TTntMenuItem>& c) {
    c.Property("Caption", &TTntMenuItem::Caption, &TTntMenuItem::SetCaption);
    c.Property("Hint", &TTntMenuItem::Hint, &TTntMenuItem::SetHint);
});
const TClass tntMainMenuClass = DescribeClass<TTntMainMenu, TMainMenu>();
const TClass tntPopupMenuClass = DescribeClass<TTntPopupMenu, TPopupMenu>();
} // namespace
