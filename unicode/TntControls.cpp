/*
 * Gives framework controls Unicode windows plus wide captions and hints, while the framework
 * itself keeps working with ANSI strings. CreateUnicodeHandle registers a wide window class whose
 * first message reaches unicodeInitWndProc. That procedure binds the new window to the control
 * being created and to a TWinControlTrap, and SubClassUnicodeControl then puts the trap in front
 * of the window procedure, the default procedure and WindowProc. The trap remembers the message
 * the window is delivering, so a text message the framework performs on itself is re-sent through
 * SendMessageA and converted by the system. On WM_DESTROY the trap unhooks, the text is kept in a
 * helper, and the trap waits in a pending list for the next window. Non-windowed controls and
 * hints keep wide copies in helpers synced with their ANSI fields, and CM_HINTSHOW marks hints so
 * the wide hint window shows their wide text.
 */
#include "unicode/TntControls.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Atoms.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/DrawText.h"
#include "platform/win/Focus.h"
#include "platform/win/LastError.h"
#include "platform/win/Messages.h"
#include "platform/win/Props.h"
#include "platform/win/WindowProcedures.h"
#include "platform/win/Windows.h"
#include "unicode/TntClasses.h"
#include "unicode/TntFormatStrUtils.h"
#include "unicode/TntGraphics.h"
#include "unicode/TntMenus.h"
#include "unicode/TntSystem.h"
#include "unicode/TntWindows.h"

namespace {

// Appended to the framework's ANSI class name to name the wide class, so a class X is registered
// as X.UnicodeClass.
constexpr const char* SUnicodeClassSuffix = ".UnicodeClass";
// Raised by SubClassUnicodeControl when the control's window is not a Unicode window.
constexpr const char* SControlNotUnicode = "Internal Error: SubClassUnicodeControl.Control is not Unicode.";
// The border a hint window keeps around its text.
constexpr Integer HintTextInset = 2;
// Added to the rectangle DrawText measures in calcWideHintRect; HintSizeExtra is added to both
// sides when the text changes.
constexpr Integer HintExtraWidth = 6;
constexpr Integer HintExtraHeight = 2;
constexpr Integer HintSizeExtra = 6;

// Set only while CreateWindowExW runs in CreateUnicodeHandle, so a window that already got its
// handle from its first message, but whose creation has not returned, is answered as Unicode in
// WM_NOTIFYFORMAT.
TWinControl* unicodeCreationControl = nullptr;

// The wide properties of one control: its caption (or text) and its hint.
class TWideControlHelper : public TWideComponentHelper {
public:
    // Hands List to the base so that FindWideComponentHelper finds this helper again for AControl.
    TWideControlHelper(TControl* AControl, TComponentList* List)
        : TWideComponentHelper(AControl, List), control(AControl) {}

    // The ANSI setters of the synchronisation: the caption through the
    // framework (its change handling runs), the hint straight into the field.
    void SetAnsiCaption(const AnsiString& Value) { control->SetText(Value); }
    void SetAnsiHint(const AnsiString& Value) { control->SetHint(Value); }

    // The control whose ANSI Text and Hint these wide copies are kept in step with.
    TControl* control;
    WideString caption;
    WideString hint;
};

class TWinControlTrap;

// The process-wide lists of the unit. Never freed: a window kept in a static
// is destroyed at the very end of the process, and its controls still find
// their helpers and traps as they go.
struct ControlLists {
    // The helper list owns its helpers; the pending list does not own its traps, which delete
    // themselves.
    TComponentList wideControlHelpers{true};
    TComponentList pendingTraps{false};
};

ControlLists& lists() {
    // Allocated on the heap and never deleted, so static destruction cannot free the lists before
    // late windows are done with them.
    static ControlLists& instance = *new ControlLists;
    return instance;
}

// With Create false, a control that never had wide text returns nullptr, and callers fall back to
// the ANSI value.
TWideControlHelper* lookupControlHelper(TControl* Control, bool Create) {
    auto* helper =
        static_cast<TWideControlHelper*>(FindWideComponentHelper(&lists().wideControlHelpers, Control));
    if (!helper && Create) helper = new TWideControlHelper(Control, &lists().wideControlHelpers);
    return helper;
}

// The message that came in through the window procedure and has not reached
// the control's WindowProc yet.
struct Win32Message {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Cleared by takeFromWindow once WindowProc has claimed the message; deliveredByWindow ignores
    // it.
    bool pending = false;
};

// One per subclassed window: the window procedure in front of the control's
// object instance, the default procedure behind its handlers, and a method
// in front of its WindowProc. Text the framework sends itself goes to the
// window through SendMessageA, so the system converts it to the window's UTF-16.
class TWinControlTrap : public TComponent {
public:
    // Three object instances: controlInstance leads to the control's MainWndProc and is the window
    // procedure unicodeInitWndProc installs; trapInstance replaces it in SubClass; defTrapInstance
    // becomes the control's DefWndProc. FreeNotification makes Notification see the control go.
    explicit TWinControlTrap(TWinControl* AControl) : TComponent(nullptr), control(AControl) {
        AControl->FreeNotification(this);
        controlInstance = MakeObjectInstance(TWndMethod(AControl, &TWinControl::MainWndProc));
        trapInstance = MakeObjectInstance(TWndMethod(this, &TWinControlTrap::TrapWin32Proc));
        defTrapInstance = MakeObjectInstance(TWndMethod(this, &TWinControlTrap::TrapDefWin32Proc));
    }
    ~TWinControlTrap() override {
        FreeObjectInstance(defTrapInstance);
        FreeObjectInstance(trapInstance);
        FreeObjectInstance(controlInstance);
    }

    // When the control goes while TrapWin32Proc is still on the stack, deletion waits until its
    // outermost call returns, because that call still uses the trap's members.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove || AComponent != control) return;
        control = nullptr;
        if (nestingLevel > 0)
            freePending = true;
        else
            delete this;
    }

    void SubClass(bool IdeWindow);
    bool IsInWindowProcChain();

    WNDPROC controlInstance = nullptr;
    WNDPROC trapInstance = nullptr;
    WNDPROC defTrapInstance = nullptr;
    TWinControl* control;
    HWND handle = nullptr;
    // The procedures and method that the trap replaced; unSubClass puts them back.
    WNDPROC priorWindowProc = nullptr;
    WNDPROC priorDefWindowProc = nullptr;
    // Set only when SubClass inserts TrapWindowProc into WindowProc; TrapWindowProc forwards every
    // message it keeps to it.
    TWndMethod priorMethod;
    Win32Message lastWin32Message;
    // Depth of TrapWin32Proc calls now running on this trap; nested when a handler sends a message
    // to its own window.
    Integer nestingLevel = 0;
    // An IDE window's trap is freed rather than queued when its window is destroyed.
    bool ideWindow = false;
    bool freePending = false;
    bool probeActive = false;
    bool probeFoundNull = false;

private:
    void TrapWin32Proc(TMessage& Message);
    void TrapWindowProc(TMessage& Message);
    void TrapDefWin32Proc(TMessage& Message);
    bool takeFromWindow(const TMessage& Message);
    bool deliveredByWindow(const TMessage& Message) const;
    void unSubClass();
};

// The trap of Control among the pending ones (searched from the end), or a
// new one; with Requeue it goes (back) to the end of the pending list.
TWinControlTrap* trapOf(TWinControl* Control, bool Requeue) {
    TComponentList& pending = lists().pendingTraps;
    TWinControlTrap* trap = nullptr;
    for (Integer i = pending.Count() - 1; i >= 0 && !trap; --i) {
        auto* candidate = static_cast<TWinControlTrap*>(pending.Items(i));
        if (candidate->control == Control) trap = candidate;
    }
    if (!trap) trap = new TWinControlTrap(Control);
    if (Requeue) {
        pending.Extract(trap);
        pending.Add(trap);
    }
    return trap;
}

// A WindowProc that is the control's own WndProc cannot contain the trap. One that is
// TrapWindowProc starts with it. In any other case a probe message is sent down the chain, and
// TrapWindowProc reports whether it reached it.
bool TWinControlTrap::IsInWindowProcChain() {
    if (control->WindowProc.SameCode(TWndMethod(control, &TControl::WndProc))) return false;
    if (control->WindowProc.SameCode(TWndMethod(this, &TWinControlTrap::TrapWindowProc))) return true;
    // Someone hooked in front: a null message tells whether it reaches us.
    probeActive = true;
    probeFoundNull = false;
    TMessage probe;
    control->WindowProc(probe);
    return probeFoundNull;
}

// The trap leaves the pending list first, so trapOf will not hand it out again for another window.
void TWinControlTrap::SubClass(bool IdeWindow) {
    lists().pendingTraps.Extract(this);
    handle = control->WindowHandle();
    priorWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC));
    priorDefWindowProc = control->DefWndProc();
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(trapInstance));
    control->SetDefWndProc(defTrapInstance);
    // After a window is re-created, the trap can still be in the chain behind another hook,
    // because unSubClass leaves it there. Inserting it again would make priorMethod lead back into
    // itself.
    if (!IsInWindowProcChain()) {
        priorMethod = control->WindowProc;
        control->WindowProc = TWndMethod(this, &TWinControlTrap::TrapWindowProc);
    }
    ideWindow = IdeWindow;
}

// The previous record comes back afterwards, so that a message sent while
// another is being handled does not hide the outer one.
void TWinControlTrap::TrapWin32Proc(TMessage& Message) {
    // Saving and restoring the record around a nested call means a message sent from a handler
    // does not hide the outer one; for example, a WM_GETTEXT sent while WM_SETTEXT is handled
    // restores the WM_SETTEXT record afterwards.
    const Win32Message outer = lastWin32Message;
    ++nestingLevel;
    lastWin32Message = {Message.Msg, Message.WParam, Message.LParam, true};
    try {
        Message.Result =
            CallWindowProcW(priorWindowProc, handle, Message.Msg, Message.WParam, Message.LParam);
    } catch (...) {
        // The record and depth are restored on an exception too, or a later message would be
        // counted as nested and deletion would never happen.
        lastWin32Message = outer;
        --nestingLevel;
        throw;
    }
    lastWin32Message = outer;
    // Deletion comes after the last use of the trap's members, and only at depth zero.
    if (--nestingLevel == 0 && freePending) delete this;
}

// Only that very message (number and parameters) counts as the window's own:
// a text message the framework performs on itself while the window's message
// is on its way holds an ANSI buffer.
bool TWinControlTrap::takeFromWindow(const TMessage& Message) {
    const bool fromWindow = lastWin32Message.pending && lastWin32Message.msg == Message.Msg &&
                            lastWin32Message.wParam == Message.WParam &&
                            lastWin32Message.lParam == Message.LParam;
    // Consuming the record means that a second, identical message the framework performs later is
    // treated as the framework's own.
    if (fromWindow) lastWin32Message.pending = false;
    return fromWindow;
}

void TWinControlTrap::TrapWindowProc(TMessage& Message) {
    if (probeActive && Message.Msg == 0) probeFoundNull = true;
    // Without a window there is nothing to send to, so the message goes straight to the control's
    // own WndProc, bypassing the rerouting and priorMethod.
    if (!control->HandleAllocated()) {
        control->WndProc(Message);
        return;
    }
    const bool fromWindow = takeFromWindow(Message);
    // Marks the hint before the rest of the chain sees CM_HINTSHOW, so later handlers work with
    // the wide window class and ANSI short hint.
    if (Message.Msg == CM_HINTSHOW) ProcessCMHintShowMsg(Message);
    if (IsTextMessage(Message.Msg) && !fromWindow) {
        // The framework passes ANSI buffers, so the message goes to the window through the ANSI
        // entry point, and its result, such as a length, is the ANSI one.
        Message.Result = SendMessageA(handle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    // Packs a character above 255 so ANSI handlers see 255; TrapDefWin32Proc unpacks it before the
    // default procedure.
    if (Message.Msg == WM_CHAR) MakeWMCharMsgSafeForAnsi(Message);
    priorMethod(Message);
}

// Whether the window's procedure is delivering this very message now.
bool TWinControlTrap::deliveredByWindow(const TMessage& Message) const {
    // Unlike takeFromWindow this needs only a running TrapWin32Proc and the same number and
    // parameters, so it still holds after WindowProc has claimed the record.
    return nestingLevel > 0 && lastWin32Message.msg == Message.Msg &&
           lastWin32Message.wParam == Message.WParam && lastWin32Message.lParam == Message.LParam;
}

void TWinControlTrap::TrapDefWin32Proc(TMessage& Message) {
    // The framework's destructor takes WindowProc back (so this trap's
    // TrapWindowProc is passed by) and then reads the text with an ANSI
    // buffer: a text message that is not the window's own goes through the
    // ANSI entry point here too, or UTF-16 would overrun the buffer.
    if (IsTextMessage(Message.Msg) && !deliveredByWindow(Message)) {
        Message.Result = SendMessageA(handle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    switch (Message.Msg) {
    case WM_NOTIFYFORMAT: {
        // The WParam of WM_NOTIFYFORMAT is the window asking which notification format to use.
        const auto window = reinterpret_cast<HWND>(Message.WParam);
        const bool wide = Win32PlatformIsUnicode &&
                          (IsWindowUnicode(window) ||
                           (unicodeCreationControl && unicodeCreationControl->WindowHandle() == window));
        Message.Result = wide ? NFR_UNICODE : NFR_ANSI;
        return;
    }
    case WM_CHAR:
        // Unpacks the character so the default procedure gets the real UTF-16 code.
        RestoreWMCharMsg(Message);
        break;
    case WM_IME_CHAR:
        // Before XP, an IME character is sent back to the window as WM_CHAR through the wide entry
        // point, and the default procedure is not called for it.
        if (!Win32PlatformIsXP) {
            Message.Result = SendMessageW(handle, WM_CHAR, Message.WParam, Message.LParam);
            return;
        }
        break;
    default:
        break;
    }
    const WNDPROC defaultProc = priorDefWindowProc;
    const HWND window = handle;
    // On WM_DESTROY all hooks come off before the default procedure runs, so messages during the
    // rest of destruction reach the prior procedures directly.
    if (Message.Msg == WM_DESTROY) unSubClass();
    Message.Result = CallWindowProcW(defaultProc, window, Message.Msg, Message.WParam, Message.LParam);
}

// The text survives in the side object until the next window; the trap
// waits among the pending ones for that window.
void TWinControlTrap::unSubClass() {
    // A control being destroyed neither saves its text nor queues the trap, since Notification
    // deletes the trap when the control goes.
    const bool controlGoes = control->ComponentState().Contains(csDestroying);
    // Reads the window's UTF-16 text while the window still exists and keeps it in the helper, for
    // the next window's SubClassUnicodeControl.
    if (!controlGoes) TntControl_SetStoredText(control, TntControl_GetText(control));
    // If another hook sits in front, WindowProc is left alone and the trap stays in the chain
    // behind it; IsInWindowProcChain then finds it at the next SubClass.
    if (control->WindowProc.SameCode(TWndMethod(this, &TWinControlTrap::TrapWindowProc)))
        control->WindowProc = priorMethod;
    control->SetDefWndProc(priorDefWindowProc);
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(priorWindowProc));
    // An IDE window's trap is only marked, and it is deleted by TrapWin32Proc once its depth drops
    // to zero.
    if (ideWindow)
        freePending = true;
    else if (!controlGoes)
        lists().pendingTraps.Add(this);
}

// The first message of every Unicode window: the control that the framework
// is creating gets its handle, and the window its trap's object instance.
LRESULT unicodeInitWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // CreationControl is the framework's record of the control being created, set in
    // ReCreateUnicodeWnd. Without it the window acts as a plain wide window.
    TWinControl* control = CreationControl;
    if (!control) return DefWindowProcW(Window, Msg, WParam, LParam);
    // The handle is set before CreateWindowExW returns, so messages sent during creation find it.
    control->SetWindowHandle(Window);
    // Requeueing puts the trap last, where trapOf in SubClassUnicodeControl finds it first.
    TWinControlTrap* trap = trapOf(control, true);
    SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(trap->controlInstance));
    // A child window whose ID is zero gets its own handle as its ID.
    if ((GetWindowLongPtrW(Window, GWL_STYLE) & WS_CHILD) && GetWindowLongPtrW(Window, GWLP_ID) == 0)
        SetWindowLongPtrW(Window, GWLP_ID, reinterpret_cast<LONG_PTR>(Window));
    // The two properties let the framework find the control from the window handle.
    SetPropA(Window, MAKEINTATOM(ControlAtom()), control);
    SetPropA(Window, MAKEINTATOM(WindowAtom()), control);
    // Cleared so later windows do not bind to this control.
    CreationControl = nullptr;
    // The first message itself is also handled by the control through its object instance.
    return CallWindowProcW(trap->controlInstance, Window, Msg, WParam, LParam);
}

WNDPROC initialProcedure(bool IdeWindow) {
    // IDE windows keep the framework's own initial procedure; all others go through
    // unicodeInitWndProc.
    return IdeWindow ? TWinControl::InitialWindowProc() : WindowProcFromFunction(&unicodeInitWndProc);
}

bool isWindowed(TControl* Control) {
    return dynamic_cast<TWinControl*>(Control) != nullptr;
}

// The ANSI road, and windows that are not Unicode windows.
bool usesAnsiText(TControl* Control) {
    // True on a non-Unicode platform, and for a windowed control whose existing window is ANSI. A
    // non-windowed control, or a windowed one without a window, keeps its wide text itself.
    if (!Win32PlatformIsUnicode) return true;
    auto* winControl = dynamic_cast<TWinControl*>(Control);
    return winControl && winControl->HandleAllocated() && !IsWindowUnicode(winControl->WindowHandle());
}

WideString unicodeWindowText(HWND Window) {
    // The buffer has room for the terminator and is then cut to the length: length 5 reads into 6
    // characters and keeps 5; length 0 gives an empty string.
    const int length = GetWindowTextLengthW(Window);
    WideString text(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(Window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The hint window a hint was marked for, while its hint is being shown.
const THintInfo* markedHintInfo = nullptr;

bool isWideHintWindowClass(TClass Class) {
    return Class && Class->InheritsFrom(ClassOf<TTntCustomHintWindow>());
}

bool isMarkedWideHint(void* Data) {
    // The data must be the last marked hint info, its HintData must point back to itself, and its
    // window class must be wide. Any other data takes the ANSI path.
    return Win32PlatformIsUnicode && Data && Data == markedHintInfo && markedHintInfo->HintData == Data &&
           isWideHintWindowClass(markedHintInfo->HintWindowClass);
}

// The framework adds " (shortcut)" to the hint of a control whose action has a shortcut.
WideString shortCutDecoratedHint(const THintInfo& Info, const WideString& ShortHint) {
    // Rebuilds the ANSI form the framework would make and compares it with HintStr. For a short
    // hint "Save" with shortcut text "Ctrl+S", that form is "Save (Ctrl+S)", and a match returns
    // the same text built from the wide strings.
    if (!Application->HintShortCuts() || !Info.HintControl) return {};
    auto* action = dynamic_cast<TCustomAction*>(Info.HintControl->Action());
    if (!action || action->ShortCut() == scNone) return {};
    const AnsiString ansiForm =
        Format("%s (%s)", {WideToAnsi(ShortHint), ShortCutToText(action->ShortCut())});
    if (Info.HintStr != ansiForm) return {};
    return Tnt_WideFormat(u"%s (%s)", {ShortHint, WideShortCutToText(action->ShortCut())});
}

WideString wideTextOfMarkedHint(const THintInfo& Info) {
    // An empty HintStr stays empty. HintStr still equal to the ANSI short hint set by
    // ProcessCMHintShowMsg gives the wide short hint. A shortcut-decorated one gives the wide
    // decoration, and anything else is converted from ANSI.
    const WideString hint = AnsiToWide(Info.HintStr);
    if (hint.empty()) return hint;
    const WideString shortHint = WideGetShortHint(WideGetHint(Info.HintControl));
    if (WideToAnsi(shortHint) == Info.HintStr) return shortHint;
    const WideString decorated = shortCutDecoratedHint(Info, shortHint);
    return decorated.empty() ? hint : decorated;
}

void requireWMChar(const TMessage& Message) {
    Assert(Message.Msg == WM_CHAR);
}

Word charCode(const TMessage& Message) {
    return LOWORD(Message.WParam);
}
Word spareWord(const TMessage& Message) {
    return HIWORD(Message.WParam);
}
void setCharWords(TMessage& Message, Word Code, Word Spare) {
    Message.WParam = MAKEWPARAM(Code, Spare);
}

} // namespace

// ---- Window creation ----------------------------------------------------------------------

void RegisterUnicodeClass(const TCreateParams& Params, WideString& WideWinClassName, bool IdeWindow) {
    // Registers the wide class named after the framework's class, unless it already exists with
    // the same initial procedure. A class registered with the other procedure (IDE or not) is
    // unregistered and registered again; failures raise the OS error.
    WideWinClassName = AnsiToWide(Params.WinClassName + SUnicodeClassSuffix);
    const WNDPROC initial = initialProcedure(IdeWindow);
    const HINSTANCE instance = HInstance();
    WNDCLASSW existing;
    if (GetClassInfoW(instance, WideWinClassName.c_str(), &existing)) {
        if (existing.lpfnWndProc == initial) return;
        if (!UnregisterClassW(WideWinClassName.c_str(), instance)) RaiseLastOSError();
    }
    const WNDCLASSA& source = Params.WindowClass;
    // An integer menu resource passes unchanged; a named one is converted and kept in menuName
    // until RegisterClassW has copied it.
    const bool menuIsNumber = Tnt_Is_IntResource(source.lpszMenuName);
    const WideString menuName =
        menuIsNumber || !source.lpszMenuName ? WideString() : AnsiToWide(source.lpszMenuName);
    WNDCLASSW windowClass;
    windowClass.style = source.style;
    windowClass.lpfnWndProc = initial;
    windowClass.cbClsExtra = source.cbClsExtra;
    windowClass.cbWndExtra = source.cbWndExtra;
    windowClass.hInstance = instance;
    windowClass.hIcon = source.hIcon;
    windowClass.hCursor = source.hCursor;
    windowClass.hbrBackground = source.hbrBackground;
    windowClass.lpszMenuName = menuIsNumber          ? reinterpret_cast<LPCWSTR>(source.lpszMenuName)
                               : source.lpszMenuName ? menuName.c_str()
                                                     : nullptr;
    windowClass.lpszClassName = WideWinClassName.c_str();
    if (!RegisterClassW(&windowClass)) RaiseLastOSError();
}

void CreateUnicodeHandle(TWinControl* Control, const TCreateParams& Params, const WideString& SubClass,
                         bool IdeWindow) {
    // On an ANSI platform the window is an ordinary ANSI one and is not subclassed.
    if (!Win32PlatformIsUnicode) {
        Control->SetWindowHandle(CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(),
                                                 Params.Caption.c_str(), Params.Style, Params.X, Params.Y,
                                                 Params.Width, Params.Height, Params.WndParent, nullptr,
                                                 Params.WindowClass.hInstance, Params.Param));
        return;
    }
    WNDCLASSW subClassInfo;
    // The default procedure behind the control is the registered SubClass class's procedure when
    // there is one, otherwise DefWindowProcW.
    if (!SubClass.empty() && GetClassInfoW(Params.WindowClass.hInstance, SubClass.c_str(), &subClassInfo))
        Control->SetDefWndProc(subClassInfo.lpfnWndProc);
    else
        Control->SetDefWndProc(WindowProcFromFunction(&DefWindowProcW));
    WideString className;
    RegisterUnicodeClass(Params, className, IdeWindow);
    unicodeCreationControl = Control;
    HWND window = nullptr;
    try {
        // Created without a caption; SubClassUnicodeControl sets the wide text afterwards.
        window = CreateWindowExW(Params.ExStyle, className.c_str(), nullptr, Params.Style, Params.X, Params.Y,
                                 Params.Width, Params.Height, Params.WndParent, nullptr, HInstance(),
                                 Params.Param);
    } catch (...) {
        // Cleared on exception as well, so a stale control is never matched in WM_NOTIFYFORMAT.
        unicodeCreationControl = nullptr;
        throw;
    }
    unicodeCreationControl = nullptr;
    if (!window) {
        // A window that refused creation is gone: the control must not keep
        // the handle its first message gave it.
        const DWORD error = GetLastError();
        Control->SetWindowHandle(nullptr);
        RaiseLastOSError(error);
    }
    Control->SetWindowHandle(window);
    if (IdeWindow) SetWindowLongPtrW(window, GWLP_WNDPROC, GetWindowLongPtrA(window, GWLP_WNDPROC));
    // Subclassing needs the final handle, which is set just above.
    SubClassUnicodeControl(Control, Params.Caption.c_str(), IdeWindow);
}

void SubClassUnicodeControl(TWinControl* Control, const char* Caption, bool IdeWindow) {
    // Only a Unicode window can be trapped, since the trap calls the window through the wide entry
    // points.
    if (!IsWindowUnicode(Control->WindowHandle())) throw ETntInternalError(SControlNotUnicode);
    trapOf(Control, false)->SubClass(IdeWindow);
    // Text saved when the previous window was destroyed wins over Caption, so a re-created window
    // keeps its wide text.
    TntControl_SetText(Control, TntControl_GetStoredText(Control, AnsiToWide(Caption ? Caption : "")));
}

namespace {

// The creation steps a windowed control keeps to itself, reached as the
// control's own class would reach them.
class WinControlSteps : public TWinControl {
public:
    // Taking the member pointer inside a derived class gives access to the protected steps; the
    // call through it stays virtual, so the control's own override runs.
    static void CreateParamsOf(TWinControl* Control, TCreateParams& Params) {
        (Control->*&WinControlSteps::CreateParams)(Params);
    }
    static void AdjustSizeOf(TWinControl* Control) { (Control->*&WinControlSteps::AdjustSize)(); }
    static void DestroyHandleOf(TWinControl* Control) { (Control->*&WinControlSteps::DestroyHandle)(); }
};

} // namespace

void ReCreateUnicodeWnd(TWinControl* Control, const WideString& SubClass, bool IdeWindow) {
    // Focus is read before the window goes, so it can be given back to the new window.
    const bool wasFocused = Control->Focused();
    WinControlSteps::DestroyHandleOf(Control);
    TCreateParams params;
    WinControlSteps::CreateParamsOf(Control, params);
    // Read and cleared by unicodeInitWndProc on the new window's first message; cleared here only
    // if creation throws.
    CreationControl = Control;
    try {
        CreateUnicodeHandle(Control, params, SubClass, IdeWindow);
    } catch (...) {
        CreationControl = nullptr;
        throw;
    }
    // The new window gets the control's font and is told to redraw.
    Control->Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Control->Font()->Handle()), 1);
    if (Control->AutoSize()) WinControlSteps::AdjustSizeOf(Control);
    Control->UpdateControlState();
    if (wasFocused && Control->WindowHandle()) SetFocus(Control->WindowHandle());
}

// ---- Text and hint ------------------------------------------------------------------------------

WideString TntControl_GetStoredText(TControl* Control, const WideString& Default) {
    TWideControlHelper* helper = lookupControlHelper(Control, false);
    // Default is returned when the control has no helper, which is the case until wide text was
    // first stored.
    return helper ? helper->caption : Default;
}

void TntControl_SetStoredText(TControl* Control, const WideString& Value) {
    lookupControlHelper(Control, true)->caption = Value;
    // The framework's ANSI Text is updated as well, so both stay in step.
    Control->SetText(WideToAnsi(Value));
}

WideString TntControl_GetText(TControl* Control) {
    if (usesAnsiText(Control)) return AnsiToWide(Control->Text());
    if (!isWindowed(Control)) {
        TWideControlHelper* helper = lookupControlHelper(Control, false);
        // A non-windowed control keeps its wide text in its helper, reconciled against the ANSI
        // Text by GetSyncedWideString.
        return helper ? GetSyncedWideString(helper->caption, Control->Text()) : AnsiToWide(Control->Text());
    }
    auto* winControl = static_cast<TWinControl*>(Control);
    // A window that exists holds the current text itself, in UTF-16.
    if (winControl->HandleAllocated()) return unicodeWindowText(winControl->WindowHandle());
    return TntControl_GetStoredText(Control, AnsiToWide(Control->Text()));
}

void TntControl_SetText(TControl* Control, const WideString& Text) {
    if (usesAnsiText(Control)) {
        Control->SetText(WideToAnsi(Text));
        return;
    }
    if (!isWindowed(Control)) {
        TWideControlHelper* helper = lookupControlHelper(Control, true);
        SetSyncedWideString(Text, helper->caption, Control->Text(),
                            TSetAnsiStrEvent(helper, &TWideControlHelper::SetAnsiCaption));
        return;
    }
    auto* winControl = static_cast<TWinControl*>(Control);
    if (!winControl->HandleAllocated()) {
        TntControl_SetStoredText(Control, Text);
        return;
    }
    // Unchanged text neither touches the window nor sends CM_TEXTCHANGED.
    if (Text == TntControl_GetText(Control)) return;
    Tnt_SetWindowTextW(winControl->WindowHandle(), Text.c_str());
    // The framework is told of the change, since the text was set past its own setter.
    Control->Perform(CM_TEXTCHANGED, 0, 0);
}

bool TntControl_IsCaptionStored(TControl* Control) {
    TControlActionLink* link = Control->ActionLink();
    // A caption linked to an action comes from the action and is not stored with the control.
    return !link || !link->IsCaptionLinked();
}

bool TntControl_IsHintStored(TControl* Control) {
    TControlActionLink* link = Control->ActionLink();
    return !link || !link->IsHintLinked();
}

WideString TntControl_GetHint(TControl* Control) {
    // On an ANSI platform the hint is only the ANSI field.
    if (!Win32PlatformIsUnicode) return AnsiToWide(Control->Hint());
    TWideControlHelper* helper = lookupControlHelper(Control, false);
    return helper ? GetSyncedWideString(helper->hint, Control->Hint()) : AnsiToWide(Control->Hint());
}

void TntControl_SetHint(TControl* Control, const WideString& Value) {
    if (!Win32PlatformIsUnicode) {
        Control->SetHint(WideToAnsi(Value));
        return;
    }
    TWideControlHelper* helper = lookupControlHelper(Control, true);
    // The wide copy lives in the helper; SetAnsiHint writes the ANSI form to the control.
    SetSyncedWideString(Value, helper->hint, Control->Hint(),
                        TSetAnsiStrEvent(helper, &TWideControlHelper::SetAnsiHint));
}

WideString WideGetHint(TControl* Control) {
    // Walks up through the parents and returns the first non-empty hint; if none has one, it is
    // empty.
    for (TControl* control = Control; control; control = control->Parent()) {
        WideString hint = TntControl_GetHint(control);
        if (!hint.empty()) return hint;
    }
    return {};
}

WideString WideGetShortHint(const WideString& Hint) {
    // Only the first bar splits: "Save|Save the document" gives "Save"; without a bar the whole
    // hint is the short hint.
    const auto bar = Hint.find(u'|');
    return bar == WideString::npos ? Hint : Hint.substr(0, bar);
}

WideString WideGetLongHint(const WideString& Hint) {
    const auto bar = Hint.find(u'|');
    // "Save|Save the document" gives "Save the document"; without a bar the whole hint is also the
    // long hint.
    return bar == WideString::npos ? Hint : Hint.substr(bar + 1);
}

void WideListControl_AddItem(TCustomListControl* Control, const WideString& Item, TObject* AObject) {
    // Controls implementing the wide list interface get the item unconverted; others get its ANSI
    // form.
    if (auto* wide = dynamic_cast<IWideCustomListControl*>(Control))
        wide->AddItem(Item, AObject);
    else
        Control->AddItem(WideToAnsi(Item), AObject);
}

// ---- Character messages -----------------------------------------------------------------------

bool IsTextMessage(UINT Msg) {
    // The three messages whose buffers differ between the ANSI and wide entry points.
    return Msg == WM_SETTEXT || Msg == WM_GETTEXT || Msg == WM_GETTEXTLENGTH;
}

void MakeWMCharMsgSafeForAnsi(TMessage& Message) {
    requireWMChar(Message);
    Assert(spareWord(Message) == 0);
    // A character above 255 travels in the high word, with 255 in the low word: U+4E2D, 20013,
    // becomes low 255 and high 20013. Characters up to 255 are unchanged.
    if (charCode(Message) > 255) setCharWords(Message, 255, charCode(Message));
}

void RestoreWMCharMsg(TMessage& Message) {
    requireWMChar(Message);
    // Only a low word of 255 with a non-zero high word is packed, so a real character 255 stays as
    // it is.
    const bool carried = spareWord(Message) != 0 && charCode(Message) == 255;
    setCharWords(Message, carried ? spareWord(Message) : charCode(Message), 0);
}

WideChar GetWideCharFromWMCharMsg(const TMessage& Message) {
    requireWMChar(Message);
    const bool carried = spareWord(Message) != 0 && charCode(Message) == 255;
    return static_cast<WideChar>(carried ? spareWord(Message) : charCode(Message));
}

void SetWideCharForWMCharMsg(TMessage& Message, WideChar Char) {
    requireWMChar(Message);
    // The high word is cleared first, which the packing step asserts.
    setCharWords(Message, Char, 0);
    MakeWMCharMsgSafeForAnsi(Message);
}

// ---- Hints ----------------------------------------------------------------------------------------

void ProcessCMHintShowMsg(TMessage& Message) {
    // Returns without marking unless the platform is Unicode, the info exists and the class is
    // wide or the plain THintWindow.
    if (!Win32PlatformIsUnicode) return;
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    if (!info) return;
    // The plain hint window class is swapped for the wide one; other hint window classes that are
    // not wide are left unmarked.
    if (info->HintWindowClass == ClassOf<THintWindow>())
        info->HintWindowClass = ClassOf<TTntCustomHintWindow>();
    else if (!isWideHintWindowClass(info->HintWindowClass))
        return;
    // HintData pointing at the info itself is the mark isMarkedWideHint checks.
    info->HintData = info;
    markedHintInfo = info;
    // HintStr becomes the ANSI form of the wide short hint, which wideTextOfMarkedHint later
    // recognises to pick the wide text.
    info->HintStr = WideToAnsi(WideGetShortHint(WideGetHint(info->HintControl)));
}

TTntCustomHintWindow::TTntCustomHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

WideString TTntCustomHintWindow::Caption() {
    return TntControl_GetText(this);
}

void TTntCustomHintWindow::SetCaption(const WideString& Value) {
    TntControl_SetText(this, Value);
}

void TTntCustomHintWindow::CreateWindowHandle(const TCreateParams& Params) {
    CreateUnicodeHandle(this, Params, WideString());
}

void TTntCustomHintWindow::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    if (Win32PlatformIsXP) Params.WindowClass.style |= CS_DROPSHADOW;
}

void TTntCustomHintWindow::Paint() {
    // Painting waits while ActivateHintData sets the wide caption; Invalidate repaints afterwards.
    if (suppressPaint_) return;
    if (!Win32PlatformIsUnicode) {
        THintWindow::Paint();
        return;
    }
    TRect rect = ClientRect();
    // The text is inset by HintTextInset at the left and top, wrapped, drawn without prefix
    // handling, and read in the control's reading order.
    rect.Left += HintTextInset;
    rect.Top += HintTextInset;
    Canvas()->Font()->SetColor(Screen->HintFont()->Color());
    const WideString text = Caption();
    Tnt_DrawTextW(Canvas()->Handle(), text.c_str(), -1, &rect,
                  DT_LEFT | DT_NOPREFIX | DT_WORDBREAK |
                      static_cast<UINT>(DrawTextBiDiModeFlagsReadingOnly()));
}

void TTntCustomHintWindow::Dispatch(TMessage& Message) {
    if (Message.Msg != CM_TEXTCHANGED) {
        THintWindow::Dispatch(Message);
        return;
    }
    // Otherwise a change of text resizes the window to the wide text plus HintSizeExtra on each
    // side: text 100 by 13 gives 106 by 19.
    if (suppressResize_) return;
    const WideString text = Caption();
    SetBounds(Left(), Top(), WideCanvasTextWidth(Canvas(), text) + HintSizeExtra,
              WideCanvasTextHeight(Canvas(), text) + HintSizeExtra);
}

void TTntCustomHintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
    // The base sizes the window from Rect, so text changes during activation must not resize it;
    // the flag is reset on exceptions too.
    suppressResize_ = true;
    try {
        THintWindow::ActivateHint(Rect, AHint);
    } catch (...) {
        suppressResize_ = false;
        throw;
    }
    suppressResize_ = false;
}

void TTntCustomHintWindow::ActivateHintData(TRect Rect, const AnsiString& AHint, void* AData) {
    // Hints not marked by ProcessCMHintShowMsg take the ANSI path unchanged.
    if (!isMarkedWideHint(AData)) {
        THintWindow::ActivateHintData(Rect, AHint, AData);
        return;
    }
    suppressResize_ = suppressPaint_ = true;
    try {
        // The wide caption is set before the base activates the window, with resizing and painting
        // held off.
        SetCaption(wideTextOfMarkedHint(*static_cast<THintInfo*>(AData)));
        THintWindow::ActivateHintData(Rect, AHint, AData);
    } catch (...) {
        suppressResize_ = suppressPaint_ = false;
        throw;
    }
    suppressResize_ = suppressPaint_ = false;
    Invalidate();
}

TRect TTntCustomHintWindow::calcWideHintRect(Integer MaxWidth, const WideString& AHint) {
    // DT_CALCRECT only measures, wrapping at MaxWidth: text measured 120 by 13 becomes 0,0,126,15.
    TRect rect{0, 0, MaxWidth, 0};
    Tnt_DrawTextW(Canvas()->Handle(), AHint.c_str(), -1, &rect,
                  DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX |
                      static_cast<UINT>(DrawTextBiDiModeFlagsReadingOnly()));
    rect.Right += HintExtraWidth;
    rect.Bottom += HintExtraHeight;
    return rect;
}

TRect TTntCustomHintWindow::CalcHintRect(Integer MaxWidth, const AnsiString& AHint, void* AData) {
    // Unmarked hints are measured by the base from their ANSI text.
    if (!isMarkedWideHint(AData)) return THintWindow::CalcHintRect(MaxWidth, AHint, AData);
    return calcWideHintRect(MaxWidth, wideTextOfMarkedHint(*static_cast<THintInfo*>(AData)));
}

void TTntHintWindow::ActivateHint(TRect Rect, const WideString& AHint) {
    suppressResize_ = true;
    try {
        // This window takes the wide hint directly, so no marking is needed; the base gets its
        // ANSI form.
        SetCaption(AHint);
        THintWindow::ActivateHint(Rect, WideToAnsi(AHint));
    } catch (...) {
        suppressResize_ = false;
        throw;
    }
    suppressResize_ = false;
}

void TTntHintWindow::ActivateHintData(TRect Rect, const WideString& AHint, void* AData) {
    suppressResize_ = suppressPaint_ = true;
    try {
        SetCaption(AHint);
        THintWindow::ActivateHintData(Rect, WideToAnsi(AHint), AData);
    } catch (...) {
        suppressResize_ = suppressPaint_ = false;
        throw;
    }
    suppressResize_ = suppressPaint_ = false;
    Invalidate();
}

TRect TTntHintWindow::CalcHintRect(Integer MaxWidth, const WideString& AHint, void*) {
    // Always measured from the wide text; the data is unused.
    return calcWideHintRect(MaxWidth, AHint);
}

namespace {
// Each hint window class is described together with its base: TTntHintWindow under
// TTntCustomHintWindow, which sits under THintWindow.
const TClass tntCustomHintWindowClass = DescribeClass<TTntCustomHintWindow, THintWindow>();
const TClass tntHintWindowClass = DescribeClass<TTntHintWindow, TTntCustomHintWindow>();
} // namespace
