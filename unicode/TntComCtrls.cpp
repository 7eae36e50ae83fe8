/*
 * Gives the common controls UTF-16 captions and texts. The framework sends ANSI messages
 * (TCM_SETITEMA, TCM_INSERTITEMA, SB_SETTEXTA, WM_SETTEXT); these are caught, and wide versions
 * built from the components' wide properties are sent in their place. Status-panel and simple
 * texts are synchronised wide copies of the ANSI properties. The tab control's wide list writes
 * through the framework's ANSI list to the window and is saved across window re-creation. Keyboard
 * accelerators are matched against the wide captions, and the class descriptions at the end
 * publish the wide properties.
 */
#include "unicode/TntComCtrls.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntClasses.h"
#include "unicode/TntControls.h"
#include "unicode/TntForms.h"
#include "unicode/TntStdActns.h"
#include "unicode/TntSystem.h"

#include <algorithm>

namespace {

constexpr WideChar Tab = u'\t';
// panelText uses the simple text for a panel index at or above this; the index is one byte, so
// only 255 selects it.
constexpr Integer SimpleTextIndex = 255;

// Counts the tabs at the start of an ANSI or a wide string: "\t\tX" gives 2, "" gives 0.
template <typename Text> std::size_t leadingTabs(const Text& Value) {
    std::size_t count = 0;
    while (count < Value.size() && Value[count] == Tab)
        ++count;
    return count;
}

// The framework marks a centred panel with one leading tab and a right-aligned one with two.
void syncLeadingTabs(WideString& WideText, const AnsiString& AnsiText) {
    // Adds or removes tabs at the front of WideText until their count equals AnsiText's. For
    // example, ANSI "\tA" with wide "\t\tA" loses one tab and becomes "\tA".
    const std::size_t wanted = leadingTabs(AnsiText);
    while (leadingTabs(WideText) < wanted)
        WideText.insert(WideText.begin(), Tab);
    while (leadingTabs(WideText) > wanted)
        WideText.erase(0, 1);
}

} // namespace

// An empty class name raises. On a Unicode platform the new control is then switched to the
// Unicode format with CCM_SETUNICODEFORMAT.
void CreateUnicodeHandle_ComCtl(TWinControl* Control, const TCreateParams& Params, const WideString& ClassName) {
    if (ClassName.empty())
        throw EAssertionFailed("TNT Internal Error: Only call CreateUnicodeHandle_ComCtl for Common Controls.");
    CreateUnicodeHandle(Control, Params, ClassName);
    if (Win32PlatformIsUnicode) SendMessageW(Control->Handle(), CCM_SETUNICODEFORMAT, 1, 0);
}

// ---- Tab sheets and page controls ------------------------------------------------------------

void TTntTabSheet::CreateWindowHandle(const TCreateParams& Params) {
    // Passes no class name, which CreateUnicodeHandle_ComCtl would refuse.
    CreateUnicodeHandle(this, Params, WideString());
}

// Only a WM_SETTEXT that comes before the sheet has a handle, on a Unicode platform and outside
// its own TntControl_SetText call, is diverted. Any WM_SETTEXT raised during that call goes to the
// framework because settingText_ is set. The flag is cleared on both the normal and the exception
// path.
void TTntTabSheet::Dispatch(TMessage& Message) {
    if (Message.Msg != WM_SETTEXT || !Win32PlatformIsUnicode || HandleAllocated() || settingText_) {
        TTabSheet::Dispatch(Message);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(Message.LParam);
    const AnsiString ansi = text ? text : "";
    // The ANSI form of the current wide caption arriving again carries nothing new, so the wide
    // caption is left alone.
    if (ansi == WideToAnsi(Caption())) {
        TTabSheet::Dispatch(Message);
        return;
    }
    settingText_ = true;
    try {
        TntControl_SetText(this, AnsiToWide(ansi));
    } catch (...) {
        settingText_ = false;
        throw;
    }
    settingText_ = false;
}

void TTntPageControl::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle_ComCtl(this, Params, u"SysTabControl32");
}

// The sheet comes from lParam when TCIF_PARAM is set. With text only, it is the object stored at
// Index in Tabs(), provided Index is in range. Otherwise there is none. A non-sheet object raises
// EInvalidCast; a null object gives null.
TTabSheet* TTntPageControl::sheetOfItem(WPARAM Index, const TCITEMA& Item) const {
    TObject* object = nullptr;
    if (Item.mask & TCIF_PARAM)
        object = reinterpret_cast<TObject*>(Item.lParam);
    else if ((Item.mask & TCIF_TEXT) && static_cast<Integer>(Index) >= 0 &&
             static_cast<Integer>(Index) < Tabs()->Count())
        object = Tabs()->Objects(static_cast<Integer>(Index));
    else
        return nullptr;
    auto* sheet = dynamic_cast<TTabSheet*>(object);
    if (object && !sheet) throw EInvalidCast(SInvalidCast);
    return sheet;
}

// A copy of the framework's record carries the wide caption, which lives until the window has it.
void TTntPageControl::setItemWide(TMessage& Message) {
    // Without a sheet there is no wide caption, so the record goes on with its ANSI text removed.
    const auto& item = *reinterpret_cast<const TCITEMA*>(Message.LParam);
    TTabSheet* sheet = sheetOfItem(Message.WParam, item);
    if (!sheet) {
        passWithoutText(Message);
        return;
    }
    auto* wideSheet = dynamic_cast<TTntTabSheet*>(sheet);
    WideString caption = wideSheet ? wideSheet->Caption() : AnsiToWide(sheet->Caption());
    TCITEMW wide;
    // TCIF_TEXT is always added, so a record that only attaches a sheet through lParam also sets
    // its caption.
    wide.mask = item.mask | TCIF_TEXT | (UseRightToLeftReading() ? TCIF_RTLREADING : 0);
    wide.dwState = item.dwState;
    wide.dwStateMask = item.dwStateMask;
    // caption stays alive until SendMessageW returns, so the pointer is valid while the window
    // copies the text.
    wide.pszText = caption.data();
    wide.cchTextMax = item.cchTextMax;
    wide.iImage = item.iImage;
    wide.lParam = item.lParam;
    Message.Result =
        SendMessageW(WindowHandle(), TCM_SETITEMW, Message.WParam, reinterpret_cast<LPARAM>(&wide));
}

// Only TCM_SETITEMA and TCM_INSERTITEMA, on a Unicode platform with a handle, are changed; every
// other message goes to the framework unchanged.
void TTntPageControl::WndProc(TMessage& Message) {
    if (!Win32PlatformIsUnicode || !HandleAllocated() ||
        (Message.Msg != TCM_SETITEMA && Message.Msg != TCM_INSERTITEMA)) {
        TPageControl::WndProc(Message);
        return;
    }
    if (Message.Msg == TCM_SETITEMA) {
        setItemWide(Message);
        return;
    }
    // The tab gets its caption from the TCM_SETITEMA that attaches its sheet.
    passWithoutText(Message);
}

// The ANSI text is not applied: the framework's record goes on as a copy without it.
void TTntPageControl::passWithoutText(TMessage& Message) {
    TCITEMA withoutText = *reinterpret_cast<const TCITEMA*>(Message.LParam);
    withoutText.mask &= ~TCIF_TEXT;
    // The framework works on the copy, whose Result starts at 0 and is handed back; the caller's
    // record is never changed.
    TMessage copy{Message.Msg, Message.WParam, reinterpret_cast<LPARAM>(&withoutText), 0};
    TPageControl::WndProc(copy);
    Message.Result = copy.Result;
}

void TTntPageControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        dialogChar(Message);
        break;
    case CM_DOCKNOTIFICATION:
        dockNotification(Message);
        break;
    default:
        TPageControl::Dispatch(Message);
    }
}

// Docked clients get a wide-caption sheet; only a form's wide text becomes its caption.
std::unique_ptr<TTabSheet> TTntPageControl::NewDockSheet(TControl* Client) {
    auto sheet = std::make_unique<TTntTabSheet>(this);
    if (dynamic_cast<TCustomForm*>(Client)) sheet->SetCaption(TntControl_GetText(Client));
    return sheet;
}

namespace {

// The text of a WM_SETTEXT a docked control received: UTF-16 from a Unicode window.
WideString dockedText(TControl* Client, LPARAM Text) {
    // A Unicode window sends UTF-16 in LParam, any other window sends ANSI text, which is widened;
    // a null LParam gives an empty string.
    auto* windowed = dynamic_cast<TWinControl*>(Client);
    if (windowed && windowed->HandleAllocated() && IsWindowUnicode(windowed->WindowHandle()))
        return Text ? WideString(reinterpret_cast<const WideChar*>(Text)) : WideString();
    return Text ? AnsiToWide(reinterpret_cast<const char*>(Text)) : WideString();
}

} // namespace

// The tab shows the first line of a docked control's new caption.
void TTntPageControl::dockNotification(TMessage& Message) {
    auto* client = reinterpret_cast<TControl*>(Message.WParam);
    const auto& notice = *reinterpret_cast<const TDockNotifyRec*>(Message.LParam);
    // Only WM_SETTEXT reaching a TTntTabSheet is handled here, and it is not passed to the
    // framework.
    auto* page = dynamic_cast<TTntTabSheet*>(GetPageFromDockClient(client));
    if (notice.ClientMsg != WM_SETTEXT || !page) {
        TPageControl::Dispatch(Message);
        return;
    }
    const WideString text = dockedText(client, notice.MsgLParam);
    // Cuts at the first CR or LF: "Ab\r\nCd" gives "Ab", and text without one is kept whole.
    page->SetCaption(text.substr(0, text.find_first_of(u"\r\n")));
}

// Pages are tried in order. One is skipped when it has no tab, its tab cannot show, the key is not
// its wide caption's accelerator, or the control cannot take focus. The first match sets Result to
// 1 and ends the search even when CanChange refuses the switch.
void TTntPageControl::dialogChar(TMessage& Message) {
    for (Integer i = 0; i < PageCount(); ++i) {
        TTabSheet* page = Pages(i);
        auto* wide = dynamic_cast<TTntTabSheet*>(page);
        const WideString caption = wide ? wide->Caption() : AnsiToWide(page->Caption());
        const Integer tab = page->TabIndex();
        if (tab < 0 || !IsWideCharAccel(LOWORD(Message.WParam), caption) || !CanShowTab(tab) || !CanFocus())
            continue;
        Message.Result = 1;
        if (CanChange()) {
            SetTabIndex(tab);
            Change();
        }
        return;
    }
    // Without a wide match the children are asked; the captions had their
    // test, the framework's ANSI one is not made again.
    TWinControl::Dispatch(Message);
}

// ---- Tab control -----------------------------------------------------------------------------------

namespace {

// Get reads at most this many characters, the terminator included.
constexpr std::size_t TabTextCapacity = 4096;
constexpr const char* STabFailRetrieve = "Failed to retrieve tab at index %d";
constexpr const char* STabFailSetWide = "Failed to set tab \"%s\" at index %d";

UINT readingFlags(TWinControl* Control) {
    return Control->UseRightToLeftReading() ? TCIF_RTLREADING : 0;
}

// The message shows the ANSI form of the text.
EListError failedToSet(const WideString& S, Integer Index) {
    return EListError(Format(STabFailSetWide, {WideToAnsi(S), Index}));
}

} // namespace

// Both the platform and this control's window must be Unicode for the wide messages to be used.
bool TTntTabStrings::unicodeWindow() const {
    return Win32PlatformIsUnicode && IsWindowUnicode(control_->Handle());
}

// A non-Unicode window is read through the framework's ANSI list, widened. Otherwise TCM_GETITEMW
// fills a buffer, and a failure raises EListError.
WideString TTntTabStrings::Get(Integer Index) const {
    if (!unicodeWindow()) return AnsiToWide(ansiTabs_->Strings(Index));
    WideString buffer(TabTextCapacity, u'\0');
    TCITEMW item{};
    item.mask = TCIF_TEXT | readingFlags(control_);
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(TabTextCapacity);
    if (!SendMessageW(control_->Handle(), TCM_GETITEMW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item)))
        throw EListError(Format(STabFailRetrieve, {Index}));
    // The result is the text up to its first U+0000, not the whole buffer.
    return WideString(item.pszText);
}

// The framework's list keeps the ANSI copy (and writes it to the window);
// the window then gets the wide text.
// A Unicode window refuses a tab it does not have; that is found before the
// ANSI list is touched, which would raise its own index error.
void TTntTabStrings::Put(Integer Index, const WideString& S) {
    if (unicodeWindow() && (Index < 0 || Index >= GetCount())) throw failedToSet(S, Index);
    ansiTabs_->Put(Index, WideToAnsi(S));
    if (unicodeWindow()) setWideText(Index, S);
}

// A Unicode window puts a tab asked for beyond the last one at the end.
void TTntTabStrings::Insert(Integer Index, const WideString& S) {
    if (!unicodeWindow()) {
        ansiTabs_->Insert(Index, WideToAnsi(S));
        return;
    }
    // A negative index raises. One past the end is clamped: with 3 tabs, Index 7 inserts at 3, and
    // both the ANSI list and the window get 3.
    if (Index < 0) throw failedToSet(S, Index);
    const Integer at = std::min(Index, GetCount());
    ansiTabs_->Insert(at, WideToAnsi(S));
    setWideText(at, S);
}

// S is copied because pszText needs a writable pointer. The tab's image index is set along with
// the text, and a refusal raises EListError before UpdateTabImages runs.
void TTntTabStrings::setWideText(Integer Index, const WideString& S) {
    WideString text = S;
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | readingFlags(control_);
    item.pszText = text.data();
    item.iImage = control_->GetImageIndex(Index);
    if (!SendMessageW(control_->Handle(), TCM_SETITEMW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item)))
        throw failedToSet(S, Index);
    control_->UpdateTabImages();
}

// Update state is forwarded to the framework's ANSI list.
void TTntTabStrings::SetUpdateState(bool Updating) {
    if (Updating)
        ansiTabs_->BeginUpdate();
    else
        ansiTabs_->EndUpdate();
}

TTntCustomTabControl::TTntCustomTabControl(TComponent* AOwner)
    : TTntHinted(AOwner), tabs_(std::make_unique<TTntTabStrings>(this, TCustomTabControl::Tabs())) {}

TTntCustomTabControl::~TTntCustomTabControl() {
    tabs_.reset();
    savedTabs_.reset();
}

void TTntCustomTabControl::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle_ComCtl(this, Params, u"SysTabControl32");
}

// The wide texts are read through tabs_ while the window still exists, which is why this comes
// before the base DestroyWnd. With no tabs nothing is saved.
void TTntCustomTabControl::DestroyWnd() {
    if (tabs_->Count() > 0) {
        savedTabs_ = std::make_unique<TTntStringList>();
        savedTabs_->Assign(tabs_.get());
        savedTabIndex_ = TabIndex();
    }
    TTntHinted::DestroyWnd();
}

// After the base creates the window, each saved text is put back through Put, the copy is freed,
// and the saved tab index is restored last.
void TTntCustomTabControl::CreateWnd() {
    TTntHinted::CreateWnd();
    if (!savedTabs_) return;
    // The framework gave the new window the ANSI texts; the wide ones replace them.
    for (Integer i = 0; i < savedTabs_->Count(); ++i)
        tabs_->Put(i, savedTabs_->Strings(i));
    savedTabs_.reset();
    SetTabIndex(savedTabIndex_);
}

void TTntCustomTabControl::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_DIALOGCHAR)
        dialogChar(Message);
    else
        TTntHinted::Dispatch(Message);
}

// Same rule as the page control's, over the tab texts by index; the first match ends the search
// whether or not the tab changes.
void TTntCustomTabControl::dialogChar(TMessage& Message) {
    for (Integer i = 0; i < tabs_->Count(); ++i) {
        if (!IsWideCharAccel(LOWORD(Message.WParam), tabs_->Strings(i)) || !CanShowTab(i) || !CanFocus()) continue;
        Message.Result = 1;
        if (CanChange()) {
            SetTabIndex(i);
            Change();
        }
        return;
    }
    TWinControl::Dispatch(Message);
}

// ---- Panels -------------------------------------------------------------------------------------

WideString TTntStatusPanel::Text() {
    // The wide copy, unless the ANSI text was changed elsewhere; then the widened ANSI text.
    return GetSyncedWideString(text_, TStatusPanel::Text());
}

void TTntStatusPanel::SetText(const WideString& Value) {
    SetSyncedWideString(Value, text_, TStatusPanel::Text(),
                        TSetAnsiStrEvent(this, &TTntStatusPanel::setAnsiText));
}

// The base copies the ANSI properties. Only a TTntStatusPanel source also hands over its wide
// text; others leave the text derived from ANSI.
void TTntStatusPanel::Assign(TPersistent* Source) {
    TStatusPanel::Assign(Source);
    if (auto* panel = dynamic_cast<TTntStatusPanel*>(Source)) SetText(panel->Text());
}

// Adds the "W" and "_UTF7" properties after the framework's own.
void TTntStatusPanel::DefineProperties(TFiler* Filer) {
    TStatusPanel::DefineProperties(Filer);
    TntPersistent_AfterInherited_DefineProperties(Filer, this);
}

// Raises EInvalidCast when the item is not a TTntStatusPanel; CreatePanels makes that class the
// item class.
TTntStatusPanel* TTntStatusPanels::GetItem(Integer Index) const {
    auto* panel = dynamic_cast<TTntStatusPanel*>(Items(Index));
    if (!panel) throw EInvalidCast(SInvalidCast);
    return panel;
}

// ---- Status bar -----------------------------------------------------------------------------------

WideString TTntCustomStatusBar::SimpleText() {
    // Tabs are matched first, so a change only of alignment on the ANSI side keeps the wide
    // characters. Their ANSI form then equals the ANSI text again.
    syncLeadingTabs(simpleText_, TCustomStatusBar::SimpleText());
    return GetSyncedWideString(simpleText_, TCustomStatusBar::SimpleText());
}

void TTntCustomStatusBar::SetSimpleText(const WideString& Value) {
    SetSyncedWideString(Value, simpleText_, TCustomStatusBar::SimpleText(),
                        TSetAnsiStrEvent(this, &TTntCustomStatusBar::setAnsiSimpleText));
}

TTntStatusPanels* TTntCustomStatusBar::GetPanels() const {
    auto* panels = dynamic_cast<TTntStatusPanels*>(Panels());
    if (!panels) throw EInvalidCast(SInvalidCast);
    return panels;
}

void TTntCustomStatusBar::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle_ComCtl(this, Params, u"msctls_statusbar32");
}

bool TTntCustomStatusBar::ExecuteAction(TBasicAction* Action) {
    auto* hint = dynamic_cast<TTntHintAction*>(Action);
    // An assigned OnHint is called by the framework's ExecuteAction.
    if (!AutoHint() || !hint || OnHint) return TTntHinted::ExecuteAction(Action);
    // The hint goes to the first panel when panels are in use and there is at least one; otherwise
    // it becomes the simple text.
    if (!SimplePanel() && Panels()->Count() > 0)
        GetPanels()->GetItem(0)->SetText(hint->Hint());
    else
        SetSimpleText(hint->Hint());
    return true;
}

TStatusPanels* TTntCustomStatusBar::CreatePanels() {
    return new TTntStatusPanels(this, GetPanelClass());
}

TStatusPanelClass TTntCustomStatusBar::GetPanelClass() {
    return ClassOf<TTntStatusPanel>();
}

WideString TTntCustomStatusBar::panelText(const TMessage& Message) {
    // The panel index is the low byte of WParam, for example 0x0201 gives panel 1. Flags in higher
    // bits stay in WParam, which is passed on unchanged.
    const Integer index = LOBYTE(LOWORD(Message.WParam));
    const auto* ansi = reinterpret_cast<const char*>(Message.LParam);
    const AnsiString ansiText = ansi ? ansi : "";
    WideString text;
    if (index >= SimpleTextIndex)
        text = SimpleText();
    else if (Panels()->Count() > 0)
        text = GetPanels()->GetItem(index)->Text();
    else
        text = AnsiToWide(ansiText);
    // The wide text takes the alignment tabs of the ANSI text the framework sent.
    syncLeadingTabs(text, ansiText);
    return text;
}

// Owner-drawn parts are passed through, as their LParam is not text. The wide text lives until
// SendMessageW returns.
void TTntCustomStatusBar::WndProc(TMessage& Message) {
    if (Win32PlatformIsUnicode && Message.Msg == SB_SETTEXTA && !(Message.WParam & SBT_OWNERDRAW) &&
        HandleAllocated()) {
        const WideString text = panelText(Message);
        Message.Result =
            SendMessageW(WindowHandle(), SB_SETTEXTW, Message.WParam, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    if (Win32PlatformIsUnicode && Message.Msg == WM_GETTEXTLENGTH) {
        // Answered on a Unicode platform even without a handle: the length is the wide simple
        // text's, in UTF-16 units.
        Message.Result = static_cast<LRESULT>(SimpleText().size());
        return;
    }
    TCustomStatusBar::WndProc(Message);
}


namespace {
// Publishes the wide Caption, Hint and Text properties with their Stored tests. The status bar
// takes the properties set by DescribeStatusBarProperties, and the panels collection is described
// without extra properties.
const TClass tntTabSheetClass = DescribeClass<TTntTabSheet, TTabSheet>([](TClassBuilder<TTntTabSheet>& c) {
    c.Property("Caption", &TTntTabSheet::Caption, &TTntTabSheet::SetCaption)
        .Stored(&TTntTabSheet::IsCaptionStored);
    c.Property("Hint", &TTntTabSheet::Hint, &TTntTabSheet::SetHint).Stored(&TTntTabSheet::IsHintStored);
});
const TClass tntTabControlClass =
    DescribeClass<TTntTabControl, TCustomTabControl>([](TClassBuilder<TTntTabControl>& c) {
        c.Property("Hint", &TTntTabControl::Hint, &TTntTabControl::SetHint)
            .Stored(&TTntTabControl::IsHintStored);
    });
const TClass tntPageControlClass =
    DescribeClass<TTntPageControl, TPageControl>([](TClassBuilder<TTntPageControl>& c) {
        c.Property("Hint", &TTntPageControl::Hint, &TTntPageControl::SetHint)
            .Stored(&TTntPageControl::IsHintStored);
    });
const TClass tntStatusPanelClass =
    DescribeClass<TTntStatusPanel, TStatusPanel>([](TClassBuilder<TTntStatusPanel>& c) {
        // Text has no Stored test here.
        c.Property("Text", &TTntStatusPanel::Text, &TTntStatusPanel::SetText);
    });
const TClass tntStatusPanelsClass = DescribeClass<TTntStatusPanels, TStatusPanels>();
const TClass tntStatusBarClass =
    DescribeClass<TTntStatusBar, TCustomStatusBar>([](TClassBuilder<TTntStatusBar>& c) {
        DescribeStatusBarProperties(c);
        c.Property("Hint", &TTntStatusBar::Hint, &TTntStatusBar::SetHint)
            .Stored(&TTntStatusBar::IsHintStored);
    });
} // namespace
