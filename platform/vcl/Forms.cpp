/*
 * Provides forms, the screen object and the application object on top of Win32 windows. A
 * TCustomForm registers with Screen when it is built and reads its form resource in
 * AfterConstruction. It turns its border and style settings into window creation parameters, runs
 * a modal loop by pumping Application's messages, and walks focus between forms and nested
 * controls. TScreen keeps every form in a list with the most recently focused at the front, along
 * with cursors and system fonts. TApplication owns a hidden top-level window, runs the message
 * loop with idle work, action updates, hint timers and exception reporting, and is created on
 * first request through TApplicationAccess, as Screen is through TScreenAccess.
 */
#include "platform/vcl/Forms.h"

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Resources.h"
#include "platform/vcl/StdActns.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Bitmaps.h"
#include "platform/win/Cursors.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/DialogKeys.h"
#include "platform/win/DibFormat.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Icons.h"
#include "platform/win/Keyboard.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Mouse.h"
#include "platform/win/Painting.h"
#include "platform/win/ResourceImages.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowPos.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <span>

// When set, this is the class of hint window that ActivateHint creates; null means THintWindow.
TClass HintWindowClass = nullptr;

namespace {

// WM_MENUSELECT's flags when the menu closes.
constexpr Word MenuClosedFlags = 0xFFFF;

// Messages of the exceptions raised below; Format fills each %s with a control's Name or a class
// name.
constexpr const char* SParentRequired = "Control '%s' has no parent window";
constexpr const char* SCannotShowModal = "Cannot make a visible window modal";
constexpr const char* SCannotFocus = "Cannot focus a disabled or invisible window";
constexpr const char* SResNotFound = "Resource %s not found";
constexpr const char* SNoMDIForm = "Cannot create form. No MDI forms are currently active";
// The class of the application's hidden window; createHandle registers it only when the process
// has not registered it yet.
constexpr const char* ApplicationClassName = "TApplication";

// These are timer ids on the application window: WndProc passes WM_TIMER's id to hintTimerExpired,
// which tells the two apart.
constexpr UINT_PTR HintShowTimer = 1;
constexpr UINT_PTR HintHideTimer = 2;

// A form made with the framework's defaults.
constexpr Integer DefaultFormWidth = 320;
constexpr Integer DefaultFormHeight = 240;
// A system font of this LOGFONT weight or more counts as bold.
constexpr LONG BoldWeight = 700;

// The rectangle is half-open, so Right and Bottom lie outside: {0,0,10,10} holds x from 0 to 9.
bool pointInRect(const TRect& Rect, const TPoint& Point) {
    return Point.x >= Rect.Left && Point.x < Rect.Right && Point.y >= Rect.Top && Point.y < Rect.Bottom;
}

// The hint of a control, or of the nearest parent that has one.
AnsiString hintOf(TControl* Control) {
    // Gives the first non-empty Hint going up the parents, or an empty string when none has one or
    // Control is null.
    for (; Control; Control = Control->Parent())
        if (!Control->Hint().empty()) return Control->Hint();
    return AnsiString();
}

// The control that shows hints for Control: itself or the nearest parent with ShowHint.
TControl* hintControlOf(TControl* Control) {
    // Null when neither the control nor any parent has ShowHint set; HintMouseMessage then cancels
    // the hint.
    while (Control && !Control->ShowHint())
        Control = Control->Parent();
    return Control;
}

// Copies a system LOGFONT into Font; lfHeight goes to SetHeight unchanged, and italic, underline
// and strike-out map one to one onto the styles.
void assignLogFont(TFont* Font, const LOGFONTA& LogFont) {
    Font->SetName(LogFont.lfFaceName);
    Font->SetHeight(LogFont.lfHeight);
    TFontStyles style;
    if (LogFont.lfWeight >= BoldWeight) style.Include(fsBold);
    if (LogFont.lfItalic) style.Include(fsItalic);
    if (LogFont.lfUnderline) style.Include(fsUnderline);
    if (LogFont.lfStrikeOut) style.Include(fsStrikeOut);
    Font->SetStyle(style);
    Font->SetCharset(LogFont.lfCharSet);
}

// The windows of the program that a modal form disables meanwhile.
struct DisabledWindows {
    // The modal form's own window, which is left enabled.
    HWND keep = nullptr;
    // The windows that were visible and enabled, to be enabled again when the modal loop ends.
    std::vector<HWND> windows;
};

// Callback for EnumThreadWindows: it disables each visible, enabled window of the thread except
// keep and records it. Returning TRUE keeps the enumeration going.
BOOL disableWindow(HWND Window, LPARAM Param) {
    auto* disabled = reinterpret_cast<DisabledWindows*>(Param);
    if (Window != disabled->keep && IsWindowVisible(Window) && IsWindowEnabled(Window)) {
        disabled->windows.push_back(Window);
        EnableWindow(Window, FALSE);
    }
    return TRUE;
}

} // namespace

// ---- Parent forms ------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* Control) {
    // Climbs to the topmost parent; the result is null when that control is not a form or Control
    // is null.
    if (!Control) return nullptr;
    while (Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

// Raises instead of returning null; a null Control gives an empty name in the message.
TCustomForm* ValidParentForm(TControl* Control) {
    TCustomForm* form = GetParentForm(Control);
    if (!form) throw EInvalidOperation(Format(SParentRequired, {Control ? Control->Name() : AnsiString()}));
    return form;
}

// ---- TCustomForm: life -----------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>()),
      icon_(std::make_unique<TIcon>()) {
    // A new form starts hidden at 320x240, with the button-face colour and a font of its own
    // rather than its parent's.
    controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    canvas_->SetControl(this);
    icon_->OnChange = TNotifyEvent(this, &TCustomForm::iconChanged);
    width_ = DefaultFormWidth;
    height_ = DefaultFormHeight;
    visible_ = false;
    SetColor(clBtnFace);
    SetParentFont(false);
    // The form is listed in Screen from construction on, before its resource is read; the
    // destructor takes it out again.
    Screen->addForm(this);
}

TCustomForm::~TCustomForm() {
    // The icon's change handler and the canvas both point back at this form, so they are cleared
    // before it goes.
    icon_->OnChange = nullptr;
    canvas_->SetControl(nullptr);
    Screen->removeForm(this);
}

// Runs at most once. A plain TForm has no resource of its own, while any class derived from it
// must have one, or EResNotFound is raised. fsCreating is set during the read so that SetVisible
// only records the Visible value, and it is cleared on failure as well.
void TCustomForm::LoadFormResource() {
    if (resourceLoaded_) return;
    resourceLoaded_ = true;
    if (ClassTypeOf(this) == ClassOf<TForm>()) return;
    formState_.Include(fsCreating);
    try {
        // Reads the resource of each class below TForm down to this form's own class.
        if (!InitInheritedComponent(this, ClassOf<TForm>()))
            throw EResNotFound(Format(SResNotFound, {ClassName()}));
    } catch (...) {
        formState_.Exclude(fsCreating);
        throw;
    }
    formState_.Exclude(fsCreating);
}

// Runs once: it reads the resource, calls OnCreate, and then shows the form if the resource set
// Visible while fsCreating held it back.
void TCustomForm::AfterConstruction() {
    if (constructionFinished_) return;
    constructionFinished_ = true;
    LoadFormResource();
    DoCreate();
    // By now fsCreating is cleared, so SetVisible reaches TControl; the flag is removed first so
    // that it does not linger.
    if (formState_.Contains(fsVisible)) {
        formState_.Exclude(fsVisible);
        SetVisible(true);
    }
}

// A visible form is hidden before OnDestroy runs; DestructionPrepared makes a second call return
// at once.
void TCustomForm::BeforeDestruction() {
    if (DestructionPrepared()) return;
    if (WindowHandle() && Visible()) Hide();
    DoDestroy();
    TScrollingWinControl::BeforeDestruction();
}

// An exception of OnCreate or OnDestroy is shown, and making or freeing the form goes on.
void TCustomForm::DoCreate() {
    try {
        if (OnCreate) OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::DoDestroy() {
    try {
        if (OnDestroy) OnDestroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

// Unlike DoCreate, DoShow and DoHide let exceptions through; CMShowingChanged catches and reports
// them.
void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

// Action arrives preset by the caller (caHide from Close and closeModal), and the handler may
// change it.
void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

// ClientWidth and ClientHeight read from the resource were held by the setters while
// csReadingState was set. They are applied now, after the border style and menu are in, because
// the client size depends on the frame. Zero means that no value was read.
void TCustomForm::Loaded() {
    TScrollingWinControl::Loaded();
    if (pendingClientWidth_ > 0) TControl::SetClientWidth(pendingClientWidth_);
    if (pendingClientHeight_ > 0) TControl::SetClientHeight(pendingClientHeight_);
    pendingClientWidth_ = pendingClientHeight_ = 0;
    if (TWinControl* control = activeControl_) {
        // Cleared first, because SetActiveControl returns at once for an unchanged value; a
        // control that cannot take focus is dropped.
        activeControl_ = nullptr;
        if (control->CanFocus()) SetActiveControl(control);
    }
}

// Components owned by the form that have no parent come first, then the controls that the base
// class gives; this is the order in which TWriter writes them.
void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    for (Integer i = 0; i < ComponentCount(); ++i)
        if (!Components(i)->HasParent()) Proc(Components(i));
    TScrollingWinControl::GetChildren(Proc, Root);
}

// ---- TCustomForm: the window ------------------------------------------------------------

TMainMenu* TCustomForm::Menu() const {
    // GetFormMenu takes a non-const form, hence the cast.
    return GetFormMenu(const_cast<TCustomForm*>(this));
}

void TCustomForm::SetMenu(TMainMenu* Value) {
    SetFormMenu(this, Value);
}

// Only a showing form updates: each visible top-level item of its main menu starts its action
// update, then the actions of its controls follow.
void TCustomForm::UpdateActions() {
    if (!Showing()) return;
    if (TMainMenu* menu = Menu())
        for (Integer index = 0; index < menu->Items()->Count(); ++index)
            if (menu->Items()->Items(index)->Visible()) menu->Items()->Items(index)->InitiateAction();
    UpdateControlActions(this);
}

// A dialog frame shows no icon.
void TCustomForm::iconChanged(TObject*) {
    if (HandleAllocated() && borderStyle_ != bsDialog)
        SendMessageA(WindowHandle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_->Handle()));
}

void TCustomForm::CreateWnd() {
    TScrollingWinControl::CreateWnd();
    // A newly created window, for instance after RecreateWnd, starts without an icon, so a
    // non-empty icon is sent to it again.
    if (!icon_->Empty()) iconChanged(icon_.get());
}

void TCustomForm::CreateWindowHandle(const TCreateParams& Params) {
    TScrollingWinControl::CreateWindowHandle(Params);
    // Layered attributes can only be set on an existing window; CreateParams has already added
    // WS_EX_LAYERED.
    applyLayeredAttributes();
}

// Each of these four setters does nothing for an unchanged value; otherwise it reapplies the
// attributes, which wait until the window exists.
void TCustomForm::SetAlphaBlend(bool Value) {
    if (alphaBlend_ == Value) return;
    alphaBlend_ = Value;
    applyLayeredAttributes();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
    if (alphaBlendValue_ == Value) return;
    alphaBlendValue_ = Value;
    applyLayeredAttributes();
}

void TCustomForm::SetTransparentColor(bool Value) {
    if (transparentColor_ == Value) return;
    transparentColor_ = Value;
    applyLayeredAttributes();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
    if (transparentColorValue_ == Value) return;
    transparentColorValue_ = Value;
    applyLayeredAttributes();
}

// The window is layered only while it is translucent or colour-keyed; back
// to neither, it is painted afresh as a plain window.
void TCustomForm::applyLayeredAttributes() {
    // At design time the window stays opaque.
    if (!HandleAllocated() || ComponentState().Contains(csDesigning)) return;
    const HWND window = WindowHandle();
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    const auto layered = static_cast<LONG>(WS_EX_LAYERED);
    if (alphaBlend_ || transparentColor_) {
        // WS_EX_LAYERED is added only when it is missing, which avoids a needless style change.
        if (!(exStyle & layered)) SetWindowLongA(window, GWL_EXSTYLE, exStyle | layered);
        // Only the enabled features get flags: AlphaBlend with value 128 and no transparent colour
        // gives LWA_ALPHA alone, so the window draws at about half opacity and the key colour is
        // ignored.
        const DWORD flags = (alphaBlend_ ? LWA_ALPHA : 0) | (transparentColor_ ? LWA_COLORKEY : 0);
        // ColorToRGB turns a system colour constant into its RGB value; the key colour is passed
        // even when LWA_COLORKEY is off.
        SetLayeredWindowAttributes(window, static_cast<COLORREF>(ColorToRGB(transparentColorValue_)),
                                   alphaBlendValue_, flags);
    } else {
        SetWindowLongA(window, GWL_EXSTYLE, exStyle & ~layered);
        RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

// There are no MDI frame windows here, so an MDI child never finds one.
void TCustomForm::CreateParams(TCreateParams& Params) {
    if (formStyle_ == fsMDIChild) throw EInvalidOperation(SNoMDIForm);
    TScrollingWinControl::CreateParams(Params);
    // A form is a top-level window, so the child, group and tab-stop styles that the control base
    // adds are removed.
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.ExStyle &= ~WS_EX_CONTROLPARENT;
    // A form is owned by the application's hidden window unless it has a parent control or a
    // parent window.
    if (!parent_ && !ParentWindow()) Params.WndParent = Application->Handle();
    Params.WindowClass.style = CS_DBLCLKS;
    TBorderIcons icons = borderIcons_;
    switch (borderStyle_) {
    case bsNone:
        if (!parent_ && !ParentWindow()) Params.Style |= WS_POPUP;
        // bsNone has no title bar, so no border icons either.
        icons = {};
        break;
    case bsSingle:
    case bsToolWindow:
        Params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        Params.WindowClass.style |= CS_SAVEBITS;
        break;
    }
    if (borderStyle_ == bsDialog || borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin)
        icons = icons * TBorderIcons{biSystemMenu, biHelp};
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (icons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    if (icons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    // The window is topmost from creation on; SetFormStyle changes this on a live window.
    if (formStyle_ == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
    if ((alphaBlend_ || transparentColor_) && !ComponentState().Contains(csDesigning))
        Params.ExStyle |= WS_EX_LAYERED;
    // WindowState reaches a new window through its style bits.
    if (windowState_ == wsMinimized) Params.Style |= WS_MINIMIZE;
    if (windowState_ == wsMaximized) Params.Style |= WS_MAXIMIZE;
}

// Without a window the client area is what the window's frame and menu bar would leave.
TRect TCustomForm::GetClientRect() {
    if (WindowHandle()) return TScrollingWinControl::GetClientRect();
    return clientRectOfStyle();
}

TRect TCustomForm::clientRectOfStyle() {
    TCreateParams params;
    CreateParams(params);
    RECT frame{0, 0, 0, 0};
    // AdjustWindowRectEx on an empty rectangle gives the size of the frame, and also of the menu
    // bar when a menu is set. CreateParams raises for fsMDIChild here as well.
    AdjustWindowRectEx(&frame, params.Style, Menu() != nullptr, params.ExStyle);
    // A 320-wide form whose frame takes 16 has a client width of 304; the result is never below 0.
    return {0, 0, std::max(width_ - frame.Width(), 0), std::max(height_ - frame.Height(), 0)};
}

void TCustomForm::SetClientWidth(Integer Value) {
    // Loaded applies the value once the read is done, and drops zero or negative values.
    if (controlState_.Contains(csReadingState))
        pendingClientWidth_ = Value;
    else
        TControl::SetClientWidth(Value);
}

void TCustomForm::SetClientHeight(Integer Value) {
    if (controlState_.Contains(csReadingState))
        pendingClientHeight_ = Value;
    else
        TControl::SetClientHeight(Value);
}

// The paint DC is lent to the canvas only while Paint runs; Lock and Unlock, and clearing the
// handle, happen both on success and on an exception.
void TCustomForm::PaintWindow(HDC DC) {
    canvas_->Lock();
    canvas_->SetHandle(DC);
    try {
        Paint();
    } catch (...) {
        canvas_->SetHandle(nullptr);
        canvas_->Unlock();
        throw;
    }
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
}

// Border style and border icons are window creation styles, so a change recreates the window.
void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (borderIcons_ == Value) return;
    borderIcons_ = Value;
    RecreateWnd();
}

// Only entering or leaving fsStayOnTop touches a live window; other styles take effect at the next
// window creation.
void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (formStyle_ == Value) return;
    const bool topmostChanged = Value == fsStayOnTop || formStyle_ == fsStayOnTop;
    formStyle_ = Value;
    if (topmostChanged && WindowHandle())
        SetWindowPos(WindowHandle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int TCustomForm::showCommand() const {
    switch (windowState_) {
    case wsMinimized:
        return SW_SHOWMINIMIZED;
    case wsMaximized:
        return SW_SHOWMAXIMIZED;
    default:
        return SW_SHOWNORMAL;
    }
}

// The change is applied at once only to a showing window; otherwise CMShowingChanged or
// CreateParams use it later.
void TCustomForm::SetWindowState(TWindowState Value) {
    if (windowState_ == Value) return;
    windowState_ = Value;
    if (WindowHandle() && Showing()) ShowWindow(WindowHandle(), showCommand());
}

// ---- TCustomForm: showing and closing ----------------------------------------------------

void TCustomForm::SetVisible(bool Value) {
    // While the resource is read, Visible is only noted in fsVisible; AfterConstruction shows the
    // form after OnCreate has run.
    if (formState_.Contains(fsCreating)) {
        if (Value)
            formState_.Include(fsVisible);
        else
            formState_.Exclude(fsVisible);
        return;
    }
    TControl::SetVisible(Value);
}

// Besides making the form visible, this puts it at the top of the z-order.
void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
    if (WindowHandle()) SetWindowPos(WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// OnShow comes before the window appears, at the place Position asks for.
void TCustomForm::CMShowingChanged(TMessage&) {
    if (Showing()) {
        try {
            DoShow();
        } catch (...) {
            Application->HandleException(this);
        }
        // An exception of DoShow is reported, and showing goes on: the window is placed first,
        // then shown.
        placeWindow();
        ShowWindow(WindowHandle(), showCommand());
    } else {
        try {
            DoHide();
        } catch (...) {
            Application->HandleException(this);
        }
        ShowWindow(WindowHandle(), SW_HIDE);
    }
}

// Only the centring positions move the window; the others return at once and leave it where it is.
// Screen and desktop centre both use the primary screen's size.
void TCustomForm::placeWindow() {
    TRect area{0, 0, Screen->Width(), Screen->Height()};
    TCustomForm* around = nullptr;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        break;
    case poOwnerFormCenter:
        around = dynamic_cast<TCustomForm*>(Owner());
        [[fallthrough]];
    case poMainFormCenter:
        if (!around) around = Application->MainForm();
        // poOwnerFormCenter falls back to the main form when the owner is not a form, and a form
        // centred on itself uses the screen.
        if (around && around != this) area = around->BoundsRect();
        break;
    default:
        return;
    }
    // A 320x240 form on a 1920x1080 screen goes to (800, 420); a negative coordinate, from an area
    // smaller than the form, is held at 0.
    const Integer x = std::max(area.Left + (area.Width() - width_) / 2, 0);
    const Integer y = std::max(area.Top + (area.Height() - height_) / 2, 0);
    SetWindowPos(WindowHandle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs its own message loop until ModalResult is set; it raises for a form that is visible,
// disabled or already modal.
Integer TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || formState_.Contains(fsModal)) throw EInvalidOperation(SCannotShowModal);
    // A control holding the mouse is told with WM_CANCELMODE to end its mode before the capture is
    // released.
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    formState_.Include(fsModal);
    const HWND activeWindow = GetActiveWindow();
    // The modal form is the focused one from the start: ShowModal tells it CM_ACTIVATE itself.
    TCustomForm* savedFocusedForm = Screen->focusedForm_;
    Screen->focusedForm_ = this;
    DisabledWindows disabled;
    // Handle() creates the window if needed, so that the form itself is the one window left
    // enabled.
    disabled.keep = Handle();
    EnumThreadWindows(GetCurrentThreadId(), &disableWindow, reinterpret_cast<LPARAM>(&disabled));
    auto restore = [&] {
        for (HWND window : disabled.windows)
            if (IsWindow(window)) EnableWindow(window, TRUE);
        if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
        const auto& forms = Screen->customForms_;
        // The saved form may have been destroyed during the loop, so it is restored only when
        // Screen still lists it.
        Screen->focusedForm_ = std::find(forms.begin(), forms.end(), savedFocusedForm) != forms.end()
                                   ? savedFocusedForm
                                   : nullptr;
        formState_.Exclude(fsModal);
    };
    Integer result;
    try {
        Show();
        // CM_ACTIVATE is sent directly because focusedForm_ already points here, so
        // SetFocusedControl would not send it.
        SendMessageA(Handle(), CM_ACTIVATE, 0, 0);
        modalResult_ = mrNone;
        do {
            // HandleMessage waits in idle processing when no message is queued.
            Application->HandleMessage();
            // Termination ends the loop with mrCancel; a ModalResult set by Close or a button goes
            // through closeModal, which may set it back to mrNone to keep the form up.
            if (Application->Terminated())
                modalResult_ = mrCancel;
            else if (modalResult_ != mrNone)
                closeModal();
        } while (modalResult_ == mrNone);
        result = modalResult_;
        SendMessageA(Handle(), CM_DEACTIVATE, 0, 0);
        Hide();
    } catch (...) {
        if (WindowHandle()) Hide();
        restore();
        throw;
    }
    restore();
    return result;
}

// If OnCloseQuery refuses or OnClose chooses caNone, ModalResult goes back to mrNone and the loop
// goes on; an exception has the same effect.
void TCustomForm::closeModal() {
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        // caFree posts CM_RELEASE, so the form is deleted after ShowModal has returned.
        if (action == caNone)
            modalResult_ = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        modalResult_ = mrNone;
        Application->HandleException(this);
    }
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

// On a modal form Close only sets ModalResult and leaves the queries to the modal loop. Otherwise,
// closing the main form terminates the application for any action but caNone.
void TCustomForm::Close() {
    if (formState_.Contains(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // caHide hides the form, caMinimize minimizes it, and caFree or any other action releases it.
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// Deletion is posted, not done here, so that handlers still on the stack can finish with the form;
// Dispatch deletes it on CM_RELEASE.
void TCustomForm::Release() {
    PostMessageA(Handle(), CM_RELEASE, 0, 0);
}

// ---- TCustomForm: focus -----------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* Control) {
    // While loading, the control does not have to be focusable yet, and Loaded checks again. It
    // must lie on this form and must not be the form itself.
    if (activeControl_ == Control) return;
    const bool loading = ComponentState().Contains(csLoading);
    if (Control && (Control == this || GetParentForm(Control) != this || (!loading && !Control->CanFocus())))
        throw EInvalidOperation(SCannotFocus);
    activeControl_ = Control;
    // The focus moves only on an active form; an inactive form focuses the control through
    // setActive when it is activated.
    if (!loading && active_) setWindowFocus();
}

// An inactive form is then focused, and the focus lands on the control just chosen.
void TCustomForm::FocusControl(TWinControl* Control) {
    const bool wasActive = active_;
    SetActiveControl(Control);
    if (!wasActive) SetFocus();
}

// Does nothing on an active form.
void TCustomForm::SetFocus() {
    if (active_) return;
    if (!Visible() || !Enabled()) throw EInvalidOperation(SCannotFocus);
    setWindowFocus();
}

void TCustomForm::setWindowFocus() {
    // Without an active control, the form's own window takes the focus.
    HWND focus = activeControl_ ? activeControl_->Handle() : Handle();
    if (focus) ::SetFocus(focus);
}

// Called from WM_ACTIVATE.
void TCustomForm::setActive(bool Value) {
    active_ = Value;
    if (!Value) return;
    // Without an active control, FindNextControl picks the first one from the start.
    if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true, false);
    setWindowFocus();
}

namespace {
// Counts focus changes, so that a handler that moved the focus is noticed.
Integer focusCount = 0;
} // namespace

// Each call takes a new number. A CM_ handler that moves the focus again runs this method
// re-entrantly and bumps the counter, so this outer call stops with false and the newer call's
// result stands. The order is: the old form deactivates and this form activates, then CM_EXIT goes
// up from the old control and CM_ENTER comes down to Control.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    const Integer count = ++focusCount;
    activeControl_ = Control != this ? Control : nullptr;
    // Screen moves this form to the front of its list and fires its change events.
    Screen->setFocusedForm(this, Control);
    if (Screen->focusedForm_ != this) {
        if (TCustomForm* previous = Screen->focusedForm_) {
            Screen->focusedForm_ = nullptr;
            previous->Perform(CM_DEACTIVATE, 0, 0);
            if (count != focusCount) return false;
        }
        Screen->focusedForm_ = this;
        Perform(CM_ACTIVATE, 0, 0);
        if (count != focusCount) return false;
    }
    // Exits go up from the old control until a parent that contains Control: moving from an edit
    // in panel A to an edit in panel B, the first edit and A each hear CM_EXIT.
    while (focusedControl_ && !focusedControl_->ContainsControl(Control)) {
        focusedControl_->Perform(CM_EXIT, 0, 0);
        if (count != focusCount) return false;
        focusedControl_ = focusedControl_->Parent();
    }
    // Each pass climbs from Control to the child of focusedControl_, so the enters go one level
    // down at a time: first panel B, then its edit.
    while (focusedControl_ != Control) {
        TWinControl* next = Control;
        while (next->Parent() != focusedControl_)
            next = next->Parent();
        focusedControl_ = next;
        next->Perform(CM_ENTER, 0, 0);
        if (count != focusCount) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    // Every scrolling container round the control brings it into view.
    for (TWinControl* container = Control->Parent(); container; container = container->Parent())
        if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(container)) scrolling->AutoScrollInView(Control);
    return true;
}

// Called with Removing set when a control is going away: a focused control inside it hands its
// place to the parent.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    if (Removing && focusedControl_ && Control->ContainsControl(focusedControl_))
        focusedControl_ = Control->Parent();
    if (activeControl_ && Control->ContainsControl(activeControl_)) {
        activeControl_ = nullptr;
        // If the form is active and the control has the window focus, the focus goes to the form's
        // own window.
        if (Removing && active_ && Control->Focused()) ::SetFocus(Handle());
    }
}

// True when OnShortCut handled the key; always false without a handler.
bool TCustomForm::IsShortCut(TMessage& Message) {
    bool handled = false;
    if (OnShortCut) OnShortCut(Message, handled);
    return handled;
}

// Tells the active control of an active form to end any mode it is in; Sender is passed on in
// LParam.
void TCustomForm::SendCancelMode(TControl* Sender) {
    if (active_ && activeControl_)
        activeControl_->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

// ---- TCustomForm: messages --------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& Message) {
    // The form handles the messages listed here itself and passes the rest to the base class.
    switch (Message.Msg) {
    case WM_ACTIVATE:
        WMActivate(Message);
        break;
    case WM_CLOSE:
        WMClose(Message);
        break;
    case WM_MENUSELECT:
        WMMenuSelect(Message);
        break;
    case WM_PAINT:
        // csCustomPaint is set only for the duration of the paint and is cleared on an exception
        // as well.
        controlState_.Include(csCustomPaint);
        try {
            TScrollingWinControl::Dispatch(Message);
        } catch (...) {
            controlState_.Exclude(csCustomPaint);
            throw;
        }
        controlState_.Exclude(csCustomPaint);
        break;
    case WM_SIZE:
        // Only while the form is showing, WM_SIZE updates WindowState so that the property follows
        // the user minimizing, maximizing or restoring.
        if (Showing()) {
            if (Message.WParam == SIZE_MINIMIZED)
                windowState_ = wsMinimized;
            else if (Message.WParam == SIZE_MAXIMIZED)
                windowState_ = wsMaximized;
            else if (Message.WParam == SIZE_RESTORED)
                windowState_ = wsNormal;
        }
        TScrollingWinControl::Dispatch(Message);
        break;
    case CM_SHOWINGCHANGED:
        CMShowingChanged(Message);
        break;
    case CM_DIALOGKEY:
        CMDialogKey(Message);
        break;
    case CM_ACTIVATE:
        Activate();
        break;
    case CM_DEACTIVATE:
        Deactivate();
        break;
    case CM_RELEASE:
        // Posted by Release; nothing may touch the form after this line.
        delete this;
        break;
    default:
        TScrollingWinControl::Dispatch(Message);
    }
}

// The focus stays where SetActive puts it: the window's default handling would take it.
void TCustomForm::WMActivate(TMessage& Message) {
    setActive(LOWORD(Message.WParam) != WA_INACTIVE);
}

void TCustomForm::WMClose(TMessage&) {
    Close();
}

void TCustomForm::WMMenuSelect(TMessage& Message) {
    TMainMenu* menu = Menu();
    if (!menu) return;
    const Word item = LOWORD(Message.WParam);
    const Word flags = HIWORD(Message.WParam);
    TMenuItem* found = nullptr;
    // Both values set this way mark the menu closing, which clears the hint.
    if (flags != MenuClosedFlags || item != 0) {
        // For a popup, the item is an index into the menu in LParam, so the submenu's handle is
        // looked up; otherwise the item is a command id.
        if (flags & MF_POPUP)
            found = menu->FindItem(
                reinterpret_cast<UINT_PTR>(GetSubMenu(reinterpret_cast<HMENU>(Message.LParam), item)),
                fkHandle);
        else
            found = menu->FindItem(item, fkCommand);
    }
    Application->SetHint(found ? GetLongHint(found->Hint()) : AnsiString());
}

// Tab and Shift+Tab walk the tab order, the arrows the active control's siblings.
void TCustomForm::CMDialogKey(TMessage& Message) {
    // Only without Alt; a non-negative GetKeyState means that the key is up.
    if (GetKeyState(VK_MENU) >= 0) {
        const Word key = TWMKey(Message).CharCode();
        // Ctrl+Tab goes to the base class; Shift+Tab walks the tab order backwards.
        if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
            SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
            Message.Result = 1;
            return;
        }
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
            // Without an active control that has a parent, an arrow key is marked neither handled
            // nor passed to the base class.
            if (activeControl_ && activeControl_->Parent()) {
                activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN,
                                                     false);
                Message.Result = 1;
            }
            return;
        }
    }
    TScrollingWinControl::CMDialogKey(Message);
}

// ---- TScreen ------------------------------------------------------------------------------

namespace {

struct StandardCursor {
    TCursor cursor;
    IntegerResourceName name;
};

// The framework's own drag and split cursors take the nearest standard shape.
const StandardCursor standardCursors[] = {
    {crArrow, IDC_ARROW},
    {crCross, IDC_CROSS},
    {crIBeam, IDC_IBEAM},
    {crSizeNESW, IDC_SIZENESW},
    {crSizeNS, IDC_SIZENS},
    {crSizeNWSE, IDC_SIZENWSE},
    {crSizeWE, IDC_SIZEWE},
    {crUpArrow, IDC_UPARROW},
    {crHourGlass, IDC_WAIT},
    {crDrag, IDC_ARROW},
    {crNoDrop, IDC_NO},
    {crHSplit, IDC_SIZEWE},
    {crVSplit, IDC_SIZENS},
    {crMultiDrag, IDC_ARROW},
    {crSQLWait, IDC_WAIT},
    {crNo, IDC_NO},
    {crAppStart, IDC_APPSTARTING},
    {crHelp, IDC_HELP},
    {crHandPoint, IDC_HAND},
    {crSizeAll, IDC_SIZEALL},
};

// A cursor file: a directory of images, each a DIB of twice the cursor's
// height (the colour image, then the AND mask) with the hot spot in its entry.
constexpr std::size_t CursorHeaderSize = 6;
constexpr std::size_t CursorEntrySize = 16;
// The header's type field must hold this value for a cursor file.
constexpr Word CursorFileType = 2;

// Little-endian reads with no bounds check; the callers check the sizes first.
Word readWord(const Byte* Data) {
    return static_cast<Word>(Data[0] | (Data[1] << 8));
}

DWORD readDword(const Byte* Data) {
    return static_cast<DWORD>(Data[0]) | (static_cast<DWORD>(Data[1]) << 8) |
           (static_cast<DWORD>(Data[2]) << 16) | (static_cast<DWORD>(Data[3]) << 24);
}

// The AND mask's set bits (transparent pixels) white, the others black; rows bottom up.
std::shared_ptr<PixelSurface> decodeCursorMask(const Byte* Bits, std::size_t Size, int Width, int Height) {
    // Each mask row is one bit per pixel, padded to DibStride: a 32-pixel row takes 4 bytes. Too
    // little data gives null.
    const std::size_t stride = DibStride(Width, 1);
    if (Size < stride * static_cast<std::size_t>(Height)) return nullptr;
    auto mask = std::make_shared<PixelSurface>(Width, Height, true);
    for (int y = 0; y < Height; ++y) {
        // DIB rows are stored bottom up, so surface row y comes from stored row Height-1-y.
        const Byte* row = Bits + stride * static_cast<std::size_t>(Height - 1 - y);
        // Bit 7 of each byte is the leftmost pixel: x = 10 reads byte 1 with mask 0x20.
        for (int x = 0; x < Width; ++x)
            mask->Row(y)[x] = (row[x / 8] & (0x80 >> (x % 8))) ? PixelWhite : PixelBlack;
    }
    return mask;
}

// The first image of a cursor file as a cursor; null for a damaged file.
HCURSOR cursorFromFile(std::span<const Byte> File) {
    // The file must hold the header and one entry, have the cursor type and count at least one
    // image; only the first entry is used.
    if (File.size() < CursorHeaderSize + CursorEntrySize || readWord(File.data() + 2) != CursorFileType ||
        readWord(File.data() + 4) == 0)
        return nullptr;
    const Byte* entry = File.data() + CursorHeaderSize;
    // Bytes 4 to 7 of the entry hold the hot spot, and bytes 12 to 15 the image's offset in the
    // file.
    const DWORD hotX = readWord(entry + 4);
    const DWORD hotY = readWord(entry + 6);
    const std::size_t offset = readDword(entry + 12);
    if (offset >= File.size()) return nullptr;
    DibLayout layout;
    if (!ReadDibLayout(File.data() + offset, File.size() - offset, layout) || layout.height < 2)
        return nullptr;
    // The DIB height covers the colour rows and the mask, so halving gives the cursor's: a 32x64
    // header makes a 32x32 cursor.
    layout.height /= 2;
    const Byte* bits = File.data() + offset + layout.headerBytes;
    const std::size_t available = File.size() - offset - layout.headerBytes;
    auto colour = std::make_shared<PixelSurface>(layout.width, layout.height);
    if (!DecodeDibScanLines(layout, bits, available, 0, layout.height, *colour)) return nullptr;
    // The mask rows follow the colour rows directly.
    const std::size_t colourSize =
        DibStride(layout.width, layout.bitCount) * static_cast<std::size_t>(layout.height);
    if (available < colourSize) return nullptr;
    auto mask = decodeCursorMask(bits + colourSize, available - colourSize, layout.width, layout.height);
    if (!mask) return nullptr;
    // fIcon FALSE makes a cursor with this hot spot; CreateIconIndirect keeps copies of the
    // bitmaps, so these are deleted at once.
    ICONINFO info{FALSE, hotX, hotY, CreateBitmapFromSurface(mask), CreateBitmapFromSurface(colour)};
    HCURSOR cursor = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return cursor;
}

// The program's cursors are its embedded cursor files, found by name.
HCURSOR loadCursorResource(HINSTANCE, const AnsiString& Name) {
    // The module handle is ignored: cursor names are looked up among the embedded resources.
    const TResourceFile* file = FindResource(Name, rkCursor);
    return file ? cursorFromFile(file->Data) : nullptr;
}

// An icon resource as LoadIcon gives it; a damaged one is not found.
HICON loadIconResource(HINSTANCE, const AnsiString& Name) {
    // Only EInvalidGraphic is turned into "not found"; any other exception goes on to the caller.
    const TResourceFile* file = FindResource(Name, rkIcon);
    if (!file) return nullptr;
    TMemoryStream stream;
    stream.Write(file->Data.data(), static_cast<Integer>(file->Data.size()));
    stream.SetPosition(0);
    TIcon icon;
    try {
        icon.LoadFromStream(&stream);
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
    return icon.ReleaseHandle();
}

// The Windows face names that text can be drawn in here (each maps to an installed font).
const char* const fontFaceNames[] = {"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman"};

} // namespace

// The hint, menu and icon fonts follow the system's status, menu and message fonts, and keep
// TFont's defaults if the query fails.
TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), hintFont_(std::make_unique<TFont>()), menuFont_(std::make_unique<TFont>()),
      iconFont_(std::make_unique<TFont>()) {
    NONCLIENTMETRICSA metrics;
    // cbSize must be set before the call, or the query fails.
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        assignLogFont(hintFont_.get(), metrics.lfStatusFont);
        assignLogFont(menuFont_.get(), metrics.lfMenuFont);
        assignLogFont(iconFont_.get(), metrics.lfMessageFont);
    }
    hintFont_->SetColor(clInfoText);
    menuFont_->SetColor(clMenuText);
    SetCursorResourceLoader(&loadCursorResource);
    SetIconResourceLoader(&loadIconResource);
}

TScreen::~TScreen() = default;

// Runs on the first cursor request; a non-null defaultCursor_ marks the table as loaded.
void TScreen::loadStandardCursors() {
    if (defaultCursor_) return;
    defaultCursor_ = LoadCursorA(nullptr, IDC_ARROW);
    for (const StandardCursor& standard : standardCursors)
        cursors_[standard.cursor] = LoadCursorA(nullptr, standard.name);
    // crNone maps to a null cursor, which hides the pointer when it is set.
    cursors_[crNone] = nullptr;
}

// crDefault, and any index that is not in the table, give the default cursor.
HCURSOR TScreen::Cursors(Integer Index) const {
    const_cast<TScreen*>(this)->loadStandardCursors();
    if (Index != crDefault) {
        auto found = cursors_.find(Index);
        if (found != cursors_.end()) return found->second;
    }
    return defaultCursor_;
}

// A null handle restores the arrow for crDefault, and for any other index removes the entry, so
// that index then gives the default.
void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
    loadStandardCursors();
    if (Index == crDefault)
        defaultCursor_ = Handle ? Handle : LoadCursorA(nullptr, IDC_ARROW);
    else if (Handle)
        cursors_[Index] = Handle;
    else
        cursors_.erase(Index);
}

// Back to crDefault, the window under the mouse is asked for its cursor again.
void TScreen::SetCursor(TCursor Value) {
    if (cursor_ == Value) return;
    cursor_ = Value;
    if (Value != crDefault) {
        ::SetCursor(Cursors(Value));
        return;
    }
    POINT pos;
    GetCursorPos(&pos);
    // HTCLIENT with WM_MOUSEMOVE imitates the message the system sends on a mouse move, so the
    // window under the mouse sets its own cursor.
    if (HWND window = WindowFromPoint(pos))
        SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// Width and Height are those of the primary screen.
Integer TScreen::Width() const {
    return GetSystemMetrics(SM_CXSCREEN);
}

Integer TScreen::Height() const {
    return GetSystemMetrics(SM_CYSCREEN);
}

// The list is built once, from the fixed names above, and kept sorted.
TStrings* TScreen::Fonts() {
    if (!fonts_) {
        fonts_ = std::make_unique<TStringList>();
        for (const char* name : fontFaceNames)
            fonts_->Add(name);
        fonts_->SetSorted(true);
    }
    return fonts_.get();
}

// Range-checked; an index outside the list raises EListError.
TCustomForm* TScreen::CustomForms(Integer Index) const {
    if (Index < 0 || Index >= CustomFormCount()) throw EListError(Format(SListIndexError, {Index}));
    return customForms_[static_cast<std::size_t>(Index)];
}

// Index counts only the TForm objects, in list order: with a custom form A followed by forms B and
// C, Forms(1) is C. A negative index never matches and raises.
TForm* TScreen::Forms(Integer Index) const {
    Integer seen = 0;
    for (TCustomForm* form : customForms_)
        if (auto* plain = dynamic_cast<TForm*>(form); plain && seen++ == Index) return plain;
    throw EListError(Format(SListIndexError, {Index}));
}

Integer TScreen::FormCount() const {
    return static_cast<Integer>(std::count_if(customForms_.begin(), customForms_.end(),
                                              [](TCustomForm* f) { return dynamic_cast<TForm*>(f); }));
}

// A new form goes to the back; setFocusedForm moves a form to the front.
void TScreen::addForm(TCustomForm* Form) {
    customForms_.push_back(Form);
}

// Clears every pointer Screen keeps to the form, and fires OnActiveFormChange when it was the
// active form.
void TScreen::removeForm(TCustomForm* Form) {
    std::erase(customForms_, Form);
    if (focusedForm_ == Form) focusedForm_ = nullptr;
    if (activeCustomForm_ == Form) {
        activeCustomForm_ = nullptr;
        activeForm_ = nullptr;
        activeControl_ = nullptr;
        if (OnActiveFormChange) OnActiveFormChange(this);
    }
}

// The focused form goes to the front of the list, where the most recently active forms are.
void TScreen::setFocusedForm(TCustomForm* Form, TWinControl* Control) {
    const bool formChanged = activeCustomForm_ != Form;
    const bool controlChanged = activeControl_ != Control;
    activeControl_ = Control;
    activeCustomForm_ = Form;
    activeForm_ = dynamic_cast<TForm*>(Form);
    // Erasing before inserting keeps each form in the list once.
    std::erase(customForms_, Form);
    customForms_.insert(customForms_.begin(), Form);
    // The control event fires before the form event, each only on a change.
    if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
    if (formChanged && OnActiveFormChange) OnActiveFormChange(this);
}

// ---- TApplication: the window -------------------------------------------------------------

namespace {

TApplication* applicationInstance = nullptr;
TScreen* screenInstance = nullptr;

} // namespace

// Created on first use, with no owner.
TApplication* TApplicationAccess::get() const {
    if (!applicationInstance) applicationInstance = new TApplication(nullptr);
    return applicationInstance;
}

TScreen* TScreenAccess::get() const {
    if (!screenInstance) screenInstance = new TScreen(nullptr);
    return screenInstance;
}

// The object instance wraps WndProc as a plain window procedure for the hidden window. The title
// defaults to the program file name without its extension: app.exe gives app.
TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), objectInstance_(MakeObjectInstance(TWndMethod(this, &TApplication::WndProc))) {
    title_ = ChangeFileExt(ExtractFileName(ProgramFileName()), "");
    // Other threads wake the main thread through wakeMainThread, which posts WM_NULL, and WndProc
    // then runs CheckSynchronize.
    SetWakeMainThread(TNotifyEvent(this, &TApplication::wakeMainThread));
}

// The wake handler goes first, so nothing is posted to a window that is going away; owned
// components are destroyed before the window.
TApplication::~TApplication() {
    SetWakeMainThread(nullptr);
    DestroyComponents();
    if (handle_) DestroyWindow(handle_);
    FreeObjectInstance(objectInstance_);
}

HWND TApplication::Handle() {
    if (!handle_) createHandle();
    return handle_;
}

void TApplication::createHandle() {
    WNDCLASSA existing;
    if (!GetClassInfoA(HInstance(), ApplicationClassName, &existing)) {
        WNDCLASSA windowClass;
        windowClass.lpfnWndProc = WindowProcFromFunction(&TApplication::InitWndProc);
        windowClass.hInstance = HInstance();
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ApplicationClassName;
        if (!RegisterClassA(&windowClass)) RaiseLastOSError();
    }
    // A captioned popup without WS_VISIBLE and with zero size at the screen's centre; it owns the
    // forms and receives posted messages and timers.
    const HWND window = CreateWindowExA(0, ApplicationClassName, title_.c_str(),
                                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                                        0, 0, nullptr, nullptr, HInstance(), nullptr);
    if (!window) RaiseLastOSError();
    handle_ = window;
}

// The class procedure for the first messages, which arrive inside CreateWindowExA before it
// returns. It records the handle and replaces itself with the object instance, so later messages
// go straight to WndProc.
LRESULT TApplication::InitWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TApplication* application = Application;
    application->handle_ = Window;
    SetWindowLongPtrA(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(application->objectInstance_));
    return CallWindowProcA(application->objectInstance_, Window, Msg, WParam, LParam);
}

// Each hook sees a message first, in the order the hooks were added, and a hook returning true
// consumes it. An exception is reported, and the message goes no further.
void TApplication::WndProc(TMessage& Message) {
    try {
        // The hooks are iterated over a copy, so a hook may add or remove hooks meanwhile.
        for (const TWindowHook& hook : std::vector<TWindowHook>(windowHooks_))
            if (hook(Message)) return;
        switch (Message.Msg) {
        case WM_NULL:
            CheckSynchronize();
            break;
        case WM_CLOSE:
            if (mainForm_) mainForm_->Close();
            break;
        case WM_ACTIVATEAPP:
            Message.Result = DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
            // The activation state is set after default handling; OnActivate and OnDeactivate run
            // later, from a posted message.
            active_ = Message.WParam != 0;
            PostMessageA(handle_, active_ ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
            break;
        case CM_ACTIVATE:
            if (OnActivate) OnActivate(this);
            break;
        case CM_DEACTIVATE:
            if (OnDeactivate) OnDeactivate(this);
            break;
        case CM_ACTIONEXECUTE:
        case CM_ACTIONUPDATE:
            Message.Result =
                DispatchActionToTargets(Message.Msg, reinterpret_cast<TBasicAction*>(Message.LParam)) ? 1 : 0;
            break;
        case WM_TIMER:
            hintTimerExpired(Message.WParam);
            break;
        default:
            Message.Result = DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
        }
    } catch (...) {
        HandleException(this);
    }
}

// Duplicates are allowed; UnhookMainWindow removes every copy equal to Hook.
void TApplication::HookMainWindow(TWindowHook Hook) {
    windowHooks_.push_back(Hook);
}

void TApplication::UnhookMainWindow(TWindowHook Hook) {
    std::erase(windowHooks_, Hook);
}

void TApplication::wakeMainThread(TObject*) {
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

// Once the window exists, its text is the title, since something else may have changed it.
AnsiString TApplication::Title() {
    if (!handle_) return title_;
    const int length = GetWindowTextLengthA(handle_);
    // One extra byte for the null character that GetWindowTextA writes; the string is then cut to
    // the length it returns.
    AnsiString text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(std::max(GetWindowTextA(handle_, text.data(), length + 1), 0)));
    return text;
}

void TApplication::SetTitle(const AnsiString& Value) {
    title_ = Value;
    if (handle_) SetWindowTextA(handle_, Value.c_str());
}

AnsiString TApplication::ExeName() const {
    return ProgramFileName();
}

// The active form is brought forward first, else the main form; nothing happens when neither has a
// window.
void TApplication::BringToFront() {
    if (TCustomForm* form = Screen->ActiveCustomForm(); form && form->HandleAllocated())
        SetForegroundWindow(form->WindowHandle());
    else if (mainForm_ && mainForm_->HandleAllocated())
        SetForegroundWindow(mainForm_->WindowHandle());
}

// ---- TApplication: the loop ------------------------------------------------------------------

// The forms the program makes next are parsed meanwhile.
void TApplication::Initialize() {
    StartReadingFormResources();
}

// Only the first form registered becomes the main form, and its window is created at once.
void TApplication::registerMainForm(TCustomForm* Form) {
    if (mainForm_) return;
    Form->HandleNeeded();
    mainForm_ = Form;
}

// Returns at once without a main form. An exception from one message is reported and the loop goes
// on until WM_QUIT sets terminated_; running_ is reset on every way out.
void TApplication::Run() {
    running_ = true;
    try {
        if (mainForm_) {
            if (showMainForm_) mainForm_->SetVisible(true);
            do {
                try {
                    HandleMessage();
                } catch (...) {
                    HandleException(this);
                }
            } while (!terminated_);
        }
    } catch (...) {
        running_ = false;
        throw;
    }
    running_ = false;
}

// Drains the queue without idle work; a WM_QUIT sets terminated_, but the draining goes on.
void TApplication::ProcessMessages() {
    MSG msg;
    while (processMessage(msg)) {
    }
}

// Handles one message, or does idle work (which may wait) when the queue is empty.
void TApplication::HandleMessage() {
    MSG msg;
    if (!processMessage(msg)) idle();
}

// Termination is seen only when the posted WM_QUIT comes out of the queue.
void TApplication::Terminate() {
    PostQuitMessage(0);
}

// OnMessage runs first, then the hint check, then the key and dialog preprocessing; a message that
// any of these handles is not dispatched.
bool TApplication::processMessage(MSG& Msg) {
    if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (Msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    bool handled = false;
    if (OnMessage) OnMessage(Msg, handled);
    // The hint check runs even when OnMessage handled the message.
    if (hintActive_ && hintWindow_ && hintWindow_->IsHintMsg(Msg)) CancelHint();
    if (!handled && !IsKeyMsg(Msg) && !isDialogMessage(Msg)) {
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
    }
    return true;
}

// A modeless dialog of the system's kind (Application->DialogHandle) moves
// its focus with Tab and the arrows and presses its buttons with Enter and Esc.
bool TApplication::isDialogMessage(MSG& Msg) {
    return dialogHandle_ && IsDialogMessageA(dialogHandle_, &Msg) != FALSE;
}

// Keys go first to the framework control that would get them (or holds the
// mouse) as CN_ messages: a non-zero answer means the control used the key.
bool TApplication::IsKeyMsg(MSG& Msg) {
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
    // A window holding the mouse capture takes the key only when it belongs to this module;
    // without a capture, the key goes to the nearest framework control at or above the message's
    // window, else to that window itself.
    HWND target = GetCapture();
    if (!target) {
        target = Msg.hwnd;
        while (target && !IsVCLControl(target))
            target = GetParent(target);
        if (!target) target = Msg.hwnd;
    } else if (reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(target, GWLP_HINSTANCE)) != HInstance()) {
        return false;
    }
    // CN_BASE plus the message gives the notification, so WM_KEYDOWN arrives as CN_BASE +
    // WM_KEYDOWN.
    return target && SendMessageA(target, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// If OnIdle leaves done true, the actions are updated; an exception from either is reported.
void TApplication::idle() {
    trackMouseControl();
    bool done = true;
    try {
        if (OnIdle) OnIdle(this, done);
        if (done) updateActions();
    } catch (...) {
        HandleException(this);
    }
    // Pending synchronize calls mean more work, so the loop comes round again without waiting.
    if (CheckSynchronize()) done = false;
    if (done) WaitMessage();
}

// The forms are iterated over a copy, since an update may create or destroy forms; only visible,
// enabled windows update.
void TApplication::updateActions() {
    for (TCustomForm* form : std::vector<TCustomForm*>(Screen->customForms_))
        if (form->HandleAllocated() && IsWindowVisible(form->WindowHandle()) &&
            IsWindowEnabled(form->WindowHandle()))
            form->UpdateActions();
}

// The control under the mouse hears CM_MOUSEENTER and CM_MOUSELEAVE, and its
// long hint becomes the application's.
void TApplication::trackMouseControl() {
    POINT pos;
    GetCursorPos(&pos);
    TControl* control = FindDragTarget(pos, true);
    TControl* capture = GetCaptureControl();
    if (mouseControl_ != control) {
        // While a control holds the mouse capture, only that control hears enter and leave.
        auto told = [capture](TControl* c) { return c && (!capture || c == capture); };
        if (told(mouseControl_)) mouseControl_->Perform(CM_MOUSELEAVE, 0, 0);
        mouseControl_ = control;
        if (told(mouseControl_)) mouseControl_->Perform(CM_MOUSEENTER, 0, 0);
    }
    // With nothing under the mouse, a pending or shown hint is cancelled.
    if (showHint_ && !mouseControl_) CancelHint();
    // Runs on each idle pass; SetHint returns at once when the text is unchanged.
    SetHint(GetLongHint(hintOf(mouseControl_)));
}

// Called as a control is destroyed, so that no pointer to it stays in the application.
void TApplication::ControlDestroyed(TControl* Control) {
    if (mouseControl_ == Control) mouseControl_ = nullptr;
    if (hintControl_ == Control) CancelHint();
    if (mainForm_ == Control) mainForm_ = nullptr;
    if (hintWindow_ == Control) {
        hintWindow_ = nullptr;
        hintActive_ = false;
    }
}

// Only removals matter: the main form and the hint window are forgotten when they are freed.
void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == mainForm_) mainForm_ = nullptr;
    if (AComponent == hintWindow_) {
        hintWindow_ = nullptr;
        hintActive_ = false;
    }
}

// ---- TApplication: exceptions --------------------------------------------------------------

void TApplication::HandleException(TObject* Sender) {
    // Ends any capture mode first; with no current exception, nothing is reported.
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    if (std::exception_ptr error = std::current_exception()) handleException(Sender, error);
}

void TApplication::handleException(TObject* Sender, std::exception_ptr Error) {
    auto report = [&](Exception& error) {
        if (OnException)
            OnException(Sender, error);
        else
            ShowException(error);
    };
    try {
        std::rethrow_exception(Error);
    } catch (const EAbort&) {
        // The framework's silent exception: it ends an action without a word.
    } catch (Exception& error) {
        report(error);
    } catch (const std::exception& error) {
        // A standard exception is wrapped with its what() text, and anything else gets an empty
        // message.
        Exception wrapped(error.what());
        report(wrapped);
    } catch (...) {
        Exception wrapped("");
        report(wrapped);
    }
}

void TApplication::ShowException(const Exception& E) {
    AnsiString text = E.Message;
    // A message ending in a letter or digit gets a full stop: "Disk full" becomes "Disk full.";
    // one ending in '.', '!' or a space does not.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    MessageBox(text.c_str(), Title().c_str(), MB_OK | MB_ICONSTOP);
}

// The box belongs to the window that was active, so that it comes up over
// that window, above a stay-on-top one too, and the window waits for it.
template <typename ShowBox> Integer TApplication::boxOverActiveWindow(ShowBox Show) {
    const HWND active = GetActiveWindow();
    // Without an active window, or with a hidden one, the application's window owns the box.
    const HWND owner = active && IsWindowVisible(active) ? active : Handle();
    const Integer result = Show(owner);
    // Activation returns to the window that had it, if it still exists.
    if (active && IsWindow(active)) SetActiveWindow(active);
    return result;
}

Integer TApplication::MessageBox(const char* Text, const char* Caption, UINT Flags) {
    return boxOverActiveWindow([&](HWND Owner) { return MessageBoxA(Owner, Text, Caption, Flags); });
}

Integer TApplication::MessageBox(const WCHAR* Text, const WCHAR* Caption, UINT Flags) {
    return boxOverActiveWindow([&](HWND Owner) { return MessageBoxW(Owner, Text, Caption, Flags); });
}

// ---- TApplication: hints --------------------------------------------------------------------

AnsiString TApplication::CurrentHelpFile() const {
    // The active form's HelpFile wins when it is set, else the application's.
    const TCustomForm* form = Screen->ActiveForm();
    return form && !form->HelpFile().empty() ? form->HelpFile() : helpFile_;
}

bool TApplication::HelpContext(Integer Context) {
    return HelpCommand(HELP_CONTEXT, Context);
}

bool TApplication::HelpCommand(Word Command, Integer Data) {
    bool callHelp = true;
    // True only when an OnHelp handler exists and returns true.
    return OnHelp && OnHelp(Command, Data, callHelp);
}

void TApplication::SetHint(const AnsiString& Value) {
    // Returns for unchanged text, which matters since trackMouseControl calls this on every idle
    // pass.
    if (hint_ == Value) return;
    hint_ = Value;
    if (OnHint) {
        OnHint(this);
        return;
    }
    // Without a handler the hint goes out as an action, which a status bar
    // with AutoHint takes.
    THintAction action(nullptr);
    // The action carries the text, and Execute sends it out to whatever handles hint actions.
    action.SetHint(Value);
    action.Execute();
}

// Turning hints off hides any hint and frees the window; turning them on creates nothing until the
// next hint.
void TApplication::SetShowHint(bool Value) {
    if (showHint_ == Value) return;
    showHint_ = Value;
    if (!Value) {
        CancelHint();
        delete hintWindow_;
        hintWindow_ = nullptr;
    }
}

// A zero or negative delay becomes 1 ms; starting a running timer again restarts it with the new
// delay.
void TApplication::startHintTimer(UINT_PTR Timer, Integer Milliseconds) {
    SetTimer(Handle(), Timer, static_cast<UINT>(std::max(Milliseconds, 1)), nullptr);
}

// Without a window no timer can exist, so nothing is killed.
void TApplication::stopHintTimer(UINT_PTR Timer) {
    if (handle_) KillTimer(handle_, Timer);
}

// Both timers act once: each is killed before it acts. The show timer shows the hint at the mouse
// position, and the hide timer hides it.
void TApplication::hintTimerExpired(UINT_PTR Timer) {
    stopHintTimer(Timer);
    if (Timer == HintShowTimer) {
        POINT pos;
        GetCursorPos(&pos);
        ActivateHint(pos);
    } else if (Timer == HintHideTimer) {
        HideHint();
    }
}

// Mouse messages from controls drive the hints; nothing happens while the application is being
// destroyed.
void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
    if (ComponentState().Contains(csDestroying)) return;
    if (Message.Msg != WM_MOUSEMOVE) {
        // Button presses and releases, up to the middle double click, cancel the hint.
        if (Message.Msg > WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK) CancelHint();
        return;
    }
    // A control without a parent that is not a windowed control is ignored.
    if (!Control->Parent() && !dynamic_cast<TWinControl*>(Control)) return;
    const TPoint screenPos = Control->ClientToScreen(TWMMouse(Message).Pos());
    TControl* target = hintControlOf(FindDragTarget(screenPos, true));
    if (!showHint_ || !target) {
        CancelHint();
        return;
    }
    // While the mouse stays on the same hint control and inside the cursor rectangle, the current
    // hint is kept.
    if (target == hintControl_ && pointInRect(hintCursorRect_, screenPos)) return;
    const bool wasShowing = hintActive_;
    HideHint();
    hintControl_ = target;
    // A hint that was already up makes the next one come after the short pause, so moving along
    // controls shows each hint sooner.
    startHintTimer(HintShowTimer, wasShowing ? hintShortPause_ : hintPause_);
}

// A control whose action has a shortcut shows it after its hint: "Open (Ctrl+O)".
void TApplication::addShortCutToHint(THintInfo& Info) const {
    // Only with HintShortCuts on and a non-empty hint.
    if (!hintShortCuts_ || Info.HintStr.empty()) return;
    auto* action = Info.HintControl ? dynamic_cast<TCustomAction*>(Info.HintControl->Action()) : nullptr;
    if (action && action->ShortCut() != scNone)
        Info.HintStr = Format("%s (%s)", {Info.HintStr, ShortCutToText(action->ShortCut())});
}

// One window is kept, and asking for another class replaces it. The window is owned by the
// application, so Notification forgets it when it is freed; the result is null if Class does not
// make a THintWindow.
THintWindow* TApplication::hintWindowOfClass(TClass Class) {
    if (hintWindow_ && ClassTypeOf(hintWindow_) != Class) {
        delete hintWindow_;
        hintWindow_ = nullptr;
    }
    if (!hintWindow_) hintWindow_ = dynamic_cast<THintWindow*>(Class->CreateComponent(this));
    return hintWindow_;
}

// The control may change the hint's text, place, colour and window class (CM_HINTSHOW); a non-zero answer or
// an empty text shows none.
void TApplication::ActivateHint(const TPoint& CursorPos) {
    // A pending show timer is stopped; without a hint control there is nothing to show.
    stopHintTimer(HintShowTimer);
    if (!hintControl_) return;
    THintInfo info;
    info.HintControl = hintControl_;
    info.HintWindowClass = HintWindowClass ? HintWindowClass : ClassOf<THintWindow>();
    // By default the hint sits below the cursor, lower by the height of a cursor image.
    info.HintPos = {CursorPos.x, CursorPos.y + GetSystemMetrics(SM_CYCURSOR)};
    info.HintMaxWidth = Screen->Width();
    info.HintColor = hintColor_;
    // By default the cursor rectangle is the whole control, in client coordinates.
    info.CursorRect = hintControl_->ClientRect();
    info.CursorPos = hintControl_->ScreenToClient(CursorPos);
    info.HideTimeout = hintHidePause_;
    // The text is the short part of the nearest hint up the parents.
    info.HintStr = GetShortHint(hintOf(hintControl_));
    // The control gets a chance to change anything in info before the check below.
    const bool show = hintControl_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    addShortCutToHint(info);
    // The rectangle, perhaps changed by the control, is kept in screen coordinates for
    // HintMouseMessage's check.
    const TPoint origin = hintControl_->ClientToScreen({info.CursorRect.Left, info.CursorRect.Top});
    hintCursorRect_ = {origin.x, origin.y, origin.x + info.CursorRect.Width(),
                       origin.y + info.CursorRect.Height()};
    if (!show || info.HintStr.empty()) {
        HideHint();
        return;
    }
    THintWindow* window = hintWindowOfClass(info.HintWindowClass);
    if (!window) return;
    window->SetColor(info.HintColor);
    TRect rect = window->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    // CalcHintRect's rectangle is offset by HintPos.
    rect = {rect.Left + info.HintPos.x, rect.Top + info.HintPos.y, rect.Right + info.HintPos.x,
            rect.Bottom + info.HintPos.y};
    window->ActivateHintData(rect, info.HintStr, info.HintData);
    hintActive_ = true;
    // A ReshowTimeout restarts the show timer, so ActivateHint runs again after that delay.
    if (info.HideTimeout > 0) startHintTimer(HintHideTimer, info.HideTimeout);
    if (info.ReshowTimeout > 0) startHintTimer(HintShowTimer, info.ReshowTimeout);
}

void TApplication::HideHint() {
    stopHintTimer(HintHideTimer);
    // Only the window's handle is released; the THintWindow object stays for the next hint.
    if (hintWindow_ && hintActive_) hintWindow_->ReleaseHandle();
    hintActive_ = false;
}

// Also stops a pending show and forgets the control, so the next mouse move starts afresh.
void TApplication::CancelHint() {
    stopHintTimer(HintShowTimer);
    HideHint();
    hintControl_ = nullptr;
}

// ---- The end of the program --------------------------------------------------------------------

void DoneApplication() {
    // At the end of the program, hides any hint and destroys the components the application owns.
    if (!applicationInstance) return;
    TApplication* application = applicationInstance;
    application->CancelHint();
    application->DestroyComponents();
}

// ---- Published properties ----------------------------------------------------------------------

namespace {

// These are the names under which the enum values are read and written in form text.
const TTypeInfo* const formStyleType =
    DefineEnum<TFormStyle>("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
const TTypeInfo* const positionType = DefineEnum<TPosition>(
    "TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                  "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
const TTypeInfo* const windowStateType =
    DefineEnum<TWindowState>("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
const TTypeInfo* const borderIconType =
    DefineEnum<TBorderIcon>("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
const TTypeInfo* const closeActionType =
    DefineEnum<TCloseAction>("TCloseAction", {"caNone", "caHide", "caFree", "caMinimize"});

const TClass customFormClass =
    DescribeClass<TCustomForm, TScrollingWinControl>([](TClassBuilder<TCustomForm>& c) {
        // Set while the resource is read; Loaded checks the control again once loading is done.
        c.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
        c.Property("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(false);
        c.Property("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue)
            .Default(Byte{255});
        c.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
            .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
        c.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
            .Default(bsSizeable);
        c.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
        // Read, never written: Width and Height are what a written form keeps.
        c.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).Stored(false);
        c.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).Stored(false);
        // Whether Color is written also depends on IsColorStored.
        c.Property("Color", &TCustomForm::Color, &TCustomForm::SetColor)
            .Type(TypeInfoColor())
            .Default(clBtnFace)
            .Stored(&TCustomForm::IsColorStored);
        c.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
        c.Property("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
        c.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
        c.Property("HelpFile", &TCustomForm::HelpFile, &TCustomForm::SetHelpFile);
        c.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
        c.Property("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder)
            .Default(false);
        c.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
        c.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
        c.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
        c.Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
        c.Property("TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor)
            .Default(false);
        c.Property("TransparentColorValue", &TCustomForm::TransparentColorValue,
                   &TCustomForm::SetTransparentColorValue)
            .Type(TypeInfoColor())
            .Default(clBlack);
        // A Visible read from the resource is only noted while fsCreating holds it back.
        c.Property("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible).Default(false);
        c.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
        c.Property("OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate);
        c.Property("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose);
        c.Property("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery);
        c.Property("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
        c.Property("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate);
        c.Property("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy);
        c.Property("OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide);
        c.Property("OnPaint", &TCustomForm::OnPaint, &TCustomForm::OnPaint);
        c.Property("OnShortCut", &TCustomForm::OnShortCut, &TCustomForm::OnShortCut);
        c.Property("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
    });

// TForm adds no properties here; its class is the root ancestor at which LoadFormResource stops.
const TClass formClass = DescribeClass<TForm, TCustomForm>();

} // namespace
