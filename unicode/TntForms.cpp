/*
 * Ties the wide-text layer into the application's message flow. A thread message hook hands each
 * message removed from the queue to the TTntApplication singleton. The singleton dispatches
 * WM_CHAR and WM_SYSCHAR with codes from 256 up through DispatchMessageW and blanks them to
 * WM_NULL for the normal loop. It also hooks the application's main window to record setting
 * changes, to apply a title set before that window existed, and to swap the ANSI hint action for a
 * wide one. Its wide hint is refreshed at idle through TTntForm::UpdateActions, or through an
 * added control's action for a main form of another class. InitializeTntForms installs the hook,
 * and FinalizeTntForms removes it and frees the singleton.
 */
#include "unicode/TntForms.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/DialogKeys.h"
#include "platform/win/Hooks.h"
#include "platform/win/Messages.h"
#include "platform/win/Profile.h"
#include "platform/win/Windows.h"
#include "unicode/TntClasses.h"
#include "unicode/TntControls.h"
#include "unicode/TntMenus.h"
#include "unicode/TntStdActns.h"
#include "unicode/TntSystem.h"

#include <iostream>
#include <memory>
#include <typeinfo>

// Holds the tick count of the last setting change, set when the application object is made and on
// each WM_WININICHANGE, always equal to the object's own copy.
DWORD _SettingChangeTime = 0;

namespace {

// The high word compared in WMMenuSelect: together with a zero low word, it means no item is
// looked up and the hint is cleared.
constexpr Word MenuClosedFlags = 0xFFFF;
// A scroll box follows size changes this deep (exclusive).
constexpr Integer DeepestSizeNesting = 32;

std::unique_ptr<TTntApplication>& tntApplicationInstance() {
    // Created on first use by TntApplication() and freed by FinalizeTntForms.
    static std::unique_ptr<TTntApplication> instance;
    return instance;
}

HHOOK messageHook = nullptr;
// While this is above zero, the hook leaves every message to the code that peeks it.
Cardinal manualPeekCounter = 0;

LRESULT getMessageHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    // Only messages being removed from the queue are taken, so a peek without removal does not
    // dispatch the same message twice; with no application object, the hook just passes the
    // message on.
    if (Code >= 0 && WParam == PM_REMOVE && manualPeekCounter == 0 && tntApplicationInstance()) {
        auto* msg = reinterpret_cast<MSG*>(LParam);
        // A message taken over becomes WM_NULL, so the loop that receives it does nothing with it.
        if (tntApplicationInstance()->ProcessMessage(*msg)) msg->message = WM_NULL;
    }
    return CallNextHookEx(messageHook, Code, WParam, LParam);
}

// Owns an action whose update (at idle time, as the framework updates the
// actions of a form's controls) refreshes the wide application hint.
class TTntAppIdleEventControl : public TControl {
public:
    explicit TTntAppIdleEventControl(TComponent* AOwner) : TControl(AOwner) {
        auto* action = new TAction(this);
        // The same handler serves both update and execute.
        action->OnUpdate = TNotifyEvent(this, &TTntAppIdleEventControl::onIdle);
        action->SetOnExecute(TNotifyEvent(this, &TTntAppIdleEventControl::onIdle));
        SetControlAction(this, action);
    }

private:
    void onIdle(TObject*) { TntApplication()->DoIdle(); }
};

WideString windowTextThroughDefWindowProc(HWND Window) {
    // The length excludes the terminator, so the buffer gets one extra slot and is trimmed back
    // afterwards: a 4-character title uses a buffer of 5.
    const auto length = static_cast<std::size_t>(DefWindowProcW(Window, WM_GETTEXTLENGTH, 0, 0));
    WideString text(length + 1, u'\0');
    DefWindowProcW(Window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

// Alt with a letter beyond the ANSI code page: the framework's key step
// (CM_DIALOGCHAR with the 16-bit character) before the menu bar sees it.
bool isWideAccelerator(MSG& Msg) {
    // IsKeyMsg answers true when the framework took the key.
    return Msg.message == WM_SYSCHAR && Application->IsKeyMsg(Msg);
}

} // namespace

// ---- TTntApplication -------------------------------------------------------------------------

TTntApplication::TTntApplication(TComponent* AOwner) : TComponent(AOwner) {
    // Gives WndProc the main window's messages; the destructor removes the same hook.
    Application->HookMainWindow(TWindowHook(this, &TTntApplication::WndProc));
    settingChangeTime_ = GetTickCount();
    _SettingChangeTime = settingChangeTime_;
}

TTntApplication::~TTntApplication() {
    // Null if the control was already destroyed, since Notification clears it.
    delete idleEventControl_;
    Application->UnhookMainWindow(TWindowHook(this, &TTntApplication::WndProc));
}

void TTntApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // checkMainForm's FreeNotification makes this run when the idle control is destroyed, so the
    // destructor does not delete it a second time.
    if (Operation == opRemove && AComponent == idleEventControl_) idleEventControl_ = nullptr;
}

WideString TTntApplication::Hint() {
    return GetSyncedWideString(hint_, Application->Hint());
}

void TTntApplication::SetHint(const WideString& Value) {
    SetSyncedWideString(Value, hint_, Application->Hint(),
                        TSetAnsiStrEvent(this, &TTntApplication::setAnsiHint));
}

WideString TTntApplication::Title() {
    // With a Unicode platform and a window, the title is read straight from the window as UTF-16.
    if (Application->HandleAllocated() && Win32PlatformIsUnicode)
        return windowTextThroughDefWindowProc(Application->Handle());
    return GetSyncedWideString(title_, Application->Title());
}

void TTntApplication::SetTitle(const WideString& Value) {
    // Without a window, the value is kept in title_ (WM_CREATE writes it later) and in the ANSI
    // title.
    if (!Application->HandleAllocated() || !Win32PlatformIsUnicode) {
        SetSyncedWideString(Value, title_, Application->Title(),
                            TSetAnsiStrEvent(this, &TTntApplication::setAnsiTitle));
        return;
    }
    // Nothing is written when the window already shows the value and no title is pending.
    if (Value == Title() && title_.empty()) return;
    DefWindowProcW(Application->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    // The window now holds the text; an empty title_ means nothing is pending.
    title_.clear();
}

WideString TTntApplication::ExeName() const {
    return WideParamStr(0);
}

void TTntApplication::DoIdle() {
    // Takes the long part of the hint of the control under the mouse.
    SetHint(WideGetLongHint(WideGetHint(Application->MouseControl())));
}

bool TTntApplication::IsDlgMsg(MSG& Msg) {
    const HWND dialog = Application->DialogHandle();
    if (!dialog) return false;
    // Uses wide or ANSI dialog processing, matching the kind of the dialog window.
    return IsWindowUnicode(dialog) ? IsDialogMessageW(dialog, &Msg) != FALSE
                                   : IsDialogMessageA(dialog, &Msg) != FALSE;
}

void TTntApplication::checkMainForm() {
    // Runs once per application, and only after a main form exists.
    if (mainFormChecked_ || !Application->MainForm()) return;
    TCustomForm* mainForm = Application->MainForm();
    // A TTntForm refreshes the hint itself in UpdateActions; any other main form gets the idle
    // control as a child.
    if (!dynamic_cast<TTntForm*>(mainForm)) {
        idleEventControl_ = new TTntAppIdleEventControl(mainForm);
        idleEventControl_->FreeNotification(this);
        idleEventControl_->SetParent(mainForm);
    }
    mainFormChecked_ = true;
}

bool TTntApplication::ProcessMessage(MSG& Msg) {
    checkMainForm();
    const HWND dialog = Application->DialogHandle();
    // Only character messages with codes of 256 or more, sent to Unicode windows and not inside an
    // ANSI dialog, are taken over; a wParam of 65 returns false and goes through the normal loop.
    if ((Msg.message != WM_CHAR && Msg.message != WM_SYSCHAR) || static_cast<Integer>(Msg.wParam) < 256 ||
        !IsWindowUnicode(Msg.hwnd) || (dialog && !IsWindowUnicode(dialog)))
        return false;
    bool handled = false;
    // OnMessage still sees the message first, as it would in normal processing.
    if (Application->OnMessage) Application->OnMessage(Msg, handled);
    Application->CancelHint();
    if (!handled && !isWideAccelerator(Msg) && !IsDlgMsg(Msg)) DispatchMessageW(&Msg);
    // Returns true even when OnMessage handled the message, so the hook blanks it either way.
    return true;
}

// The framework's own hint action (not a descendant) carrying the ANSI form
// of the wide hint is replaced by a wide one, so that a status bar showing
// hints gets the UTF-16 text.
bool TTntApplication::executeHintAction(TMessage& Message) {
    auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
    // A null LParam or any other action class falls through to the framework.
    if (!action || typeid(*action) != typeid(THintAction)) return false;
    // Acts only when the ANSI hint is this application's wide hint converted, so hints set by
    // other means pass through untouched.
    if (static_cast<THintAction*>(action)->Hint() != WideToAnsi(Hint())) return false;
    TTntHintAction wideAction(nullptr);
    wideAction.SetHint(Hint());
    wideAction.Execute();
    // A Result of 1 with a true return marks the message handled.
    Message.Result = 1;
    return true;
}

bool TTntApplication::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_WININICHANGE:
        settingChangeTime_ = GetTickCount();
        _SettingChangeTime = settingChangeTime_;
        return false;
    case WM_CREATE:
        // A title set before the window existed is applied now; SetTitle clears title_.
        if (!title_.empty()) SetTitle(WideString(title_));
        return false;
    case CM_ACTIONEXECUTE:
        return executeHintAction(Message);
    default:
        return false;
    }
}

TTntApplication* TntApplication() {
    std::unique_ptr<TTntApplication>& instance = tntApplicationInstance();
    // Created on the first call, with no owner.
    if (!instance) instance = std::make_unique<TTntApplication>(nullptr);
    return instance.get();
}

namespace {
constexpr const char* FontSubstitutesSection = "FontSubstitutes";
constexpr const char* ShellDialogFont = "MS Shell Dlg";
constexpr const char* ShellDialog2Font = "MS Shell Dlg 2";
constexpr const char* ShellDialogFontStandIn = "MS Sans Serif";
constexpr const char* ShellDialog2FontStandIn = "Tahoma";
constexpr UINT SettingChangeTimeout = 250;
// Longer than any face name, so that a substitute is never cut.
constexpr DWORD SubstituteBufferSize = 256;

AnsiString fontSubstitute(const char* face) {
    char buffer[SubstituteBufferSize];
    // The empty default makes a missing entry read as an empty string; the returned length, not a
    // terminator, sizes the result.
    const DWORD length = GetProfileStringA(FontSubstitutesSection, face, "", buffer, SubstituteBufferSize);
    return AnsiString(buffer, length);
}

// Every window learns that the substitutes changed, so that it can pick up the new fonts.
void announceSubstitutesChange() {
    // Each window is waited on for at most SettingChangeTimeout milliseconds.
    SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(FontSubstitutesSection),
                        SMTO_NORMAL, SettingChangeTimeout, nullptr);
}

void ensureFontSubstitute(const char* face, const AnsiString& standIn) {
    // An existing substitute is never overwritten.
    if (!fontSubstitute(face).empty()) return;
    WriteProfileStringA(FontSubstitutesSection, face, standIn.c_str());
    announceSubstitutesChange();
}

// "MS Shell Dlg 2" stands for Tahoma when the screen has it, else for what "MS Shell Dlg" stands for.
void ensureShellDialogSubstitutes() {
    // The first entry is ensured first, so the fallback for "MS Shell Dlg 2" can read it.
    ensureFontSubstitute(ShellDialogFont, ShellDialogFontStandIn);
    ensureFontSubstitute(ShellDialog2Font, Screen->Fonts()->IndexOf(ShellDialog2FontStandIn) >= 0
                                               ? AnsiString(ShellDialog2FontStandIn)
                                               : fontSubstitute(ShellDialogFont));
}
} // namespace

// This system is never a library loaded by a development environment, and its
// platform is never Windows 9x, so neither of their cases arises here.
void InitTntEnvironment() {
    ensureShellDialogSubstitutes();
    // New fonts take whatever face "MS Shell Dlg 2" now stands for.
    SetDefaultNewFontName(fontSubstitute(ShellDialog2Font));
    // Hint windows are made from the wide class.
    HintWindowClass = ClassOf<TTntHintWindow>();
}

void InitializeTntForms() {
    // The application object exists before the hook can call it.
    TntApplication();
    // A second call installs no second hook.
    if (messageHook) return;
    // The hook covers this thread only; if it cannot be installed, the last OS error is raised.
    messageHook = SetWindowsHookExW(WH_GETMESSAGE, &getMessageHookProc, nullptr, GetCurrentThreadId());
    if (!messageHook) RaiseLastOSError();
}

// Tear-down never throws: a hook that will not go is reported.
void FinalizeTntForms() {
    if (messageHook && !UnhookWindowsHookEx(messageHook))
        std::cerr << "Could not remove the message hook of the Unicode controls (error " << GetLastError()
                  << ")\n";
    // The handle is dropped even if removal failed; freeing the application object then unhooks
    // the main window.
    messageHook = nullptr;
    tntApplicationInstance().reset();
}

void EnableManualPeekMessageWithRemove() {
    // Calls nest, so each Enable needs a matching Disable before the hook takes messages again.
    ++manualPeekCounter;
}

void DisableManualPeekMessageWithRemove() {
    // The count never goes below zero.
    if (manualPeekCounter > 0) --manualPeekCounter;
}

bool IsWideCharAccel(Word CharCode, const WideString& Caption) {
    const WideString hotkey = WideGetHotkey(Caption);
    const WideChar character = KeyUnicode(CharCode);
    // An empty hotkey never matches; the key's character is compared as a one-character string.
    return !hotkey.empty() && LocaleCompareWide(WideString(1, character), hotkey, true) == 0;
}

// ---- TTntForm ---------------------------------------------------------------------------------------

WideString TTntForm::Caption() {
    return TntControl_GetText(this);
}

void TTntForm::SetCaption(const WideString& Value) {
    TntControl_SetText(this, Value);
}

bool TTntForm::IsCaptionStored() const {
    // The helper takes a non-const control.
    return TntControl_IsCaptionStored(const_cast<TTntForm*>(this));
}

void TTntForm::CreateWindowHandle(const TCreateParams& Params) {
    if (!Win32PlatformIsUnicode) {
        TForm::CreateWindowHandle(Params);
        return;
    }
    // The copy leaves the caller's parameters with their style.
    TCreateParams params = Params;
    params.ExStyle &= ~WS_EX_LAYERED;
    CreateUnicodeHandle(this, params, WideString());
    // Made without the layered style, the window gets it and its attributes
    // when the translucency or the colour key is switched on afresh.
    if (AlphaBlend()) {
        SetAlphaBlend(false);
        SetAlphaBlend(true);
    } else if (TransparentColor()) {
        SetTransparentColor(false);
        SetTransparentColor(true);
    }
}

void TTntForm::UpdateActions() {
    TTntHinted::UpdateActions();
    // The inherited update runs first, then the wide hint is refreshed, so a TTntForm main form
    // needs no idle control.
    TntApplication()->DoIdle();
}

// The system loses a wide menu's first caption when the reading order
// changes or the window moves: it is written again.
void TTntForm::Dispatch(TMessage& Message) {
    TTntHinted::Dispatch(Message);
    if (Message.Msg == CM_BIDIMODECHANGED) {
        // Every TMenu among the form's components is handled, not just the main menu.
        for (Integer i = 0; i < ComponentCount(); ++i)
            if (auto* menu = dynamic_cast<TMenu*>(Components(i))) FixMenuBiDiProblem(menu);
    } else if (Message.Msg == WM_WINDOWPOSCHANGING) {
        if (TMainMenu* menu = Menu()) FixMenuBiDiProblem(menu);
    }
}

void TTntForm::WMMenuSelect(TMessage& Message) {
    TMainMenu* menu = GetFormMenu(this);
    if (!menu) return;
    const Word flags = HIWORD(Message.WParam);
    const auto menuHandle = reinterpret_cast<HMENU>(Message.LParam);
    TMenuItem* item = nullptr;
    if (flags != MenuClosedFlags || LOWORD(Message.WParam) != 0) {
        // For a submenu, the low word is its position and the item is found by the submenu's
        // handle; otherwise the low word is a command id.
        if (flags & MF_POPUP)
            item = menu->FindItem(reinterpret_cast<UINT_PTR>(GetSubMenu(menuHandle, LOWORD(Message.WParam))),
                                  fkHandle);
        else
            item = menu->FindItem(LOWORD(Message.WParam), fkCommand);
    }
    // No matching item clears the hint.
    TntApplication()->SetHint(item ? WideGetLongHint(WideGetMenuItemHint(item)) : WideString());
}

// ---- TTntScrollBox, TTntCustomFrame -------------------------------------------------------------

void TTntScrollBox::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle(this, Params, WideString());
}

void TTntScrollBox::Dispatch(TMessage& Message) {
    if (Message.Msg != WM_SIZE) {
        TTntHinted::Dispatch(Message);
        return;
    }
    // The depth is counted around the inherited handling, and the count is restored even on a
    // throw; a WM_SIZE arriving at depth 32 is dropped, which stops sizing that keeps resizing the
    // box.
    ++sizeNesting_;
    try {
        if (sizeNesting_ < DeepestSizeNesting) TTntHinted::Dispatch(Message);
    } catch (...) {
        --sizeNesting_;
        throw;
    }
    --sizeNesting_;
}

void TTntCustomFrame::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle(this, Params, WideString());
}

namespace {
const TClass tntFormClass = DescribeClass<TTntForm, TForm>([](TClassBuilder<TTntForm>& c) {
    c.Property("Caption", &TTntForm::Caption, &TTntForm::SetCaption).Stored(&TTntForm::IsCaptionStored);
    c.Property("Hint", &TTntForm::Hint, &TTntForm::SetHint).Stored(&TTntForm::IsHintStored);
});
const TClass tntScrollBoxClass =
    DescribeClass<TTntScrollBox, TScrollBox>([](TClassBuilder<TTntScrollBox>& c) {
        c.Property("Hint", &TTntScrollBox::Hint, &TTntScrollBox::SetHint)
            .Stored(&TTntScrollBox::IsHintStored);
    });
// The custom frame is described with no properties of its own.
const TClass tntCustomFrameClass = DescribeClass<TTntCustomFrame, TCustomFrame>();
const TClass tntFrameClass = DescribeClass<TTntFrame, TTntCustomFrame>([](TClassBuilder<TTntFrame>& c) {
    c.Property("Hint", &TTntFrame::Hint, &TTntFrame::SetHint).Stored(&TTntFrame::IsHintStored);
});

struct RegisterTntFormClasses {
    // Runs at static initialisation; only the scroll box and frame classes are registered here.
    RegisterTntFormClasses() {
        RegisterClass(tntScrollBoxClass);
        RegisterClass(tntFrameClass);
    }
} registerTntFormClasses;
} // namespace
