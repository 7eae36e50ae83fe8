/*
 * Implements the controls: TControl for every control, TWinControl for those with an OS window,
 * plus painted variants, the hint window, the mouse object and the published property tables. A
 * window's messages go through the object instance to MainWndProc, then WindowProc (WndProc),
 * Dispatch and finally DefaultHandler, which calls the class procedure; windowed parents pass
 * mouse and paint messages on to windowless children in local coordinates. File-scope state holds
 * the graphic capture control, the canvases that own device contexts (freed after each message),
 * the single active drag, and CreationControl, which hands a control to its new window's first
 * message. Aligning, anchoring, tab order and showing walk the child lists and wait while a
 * resource is read.
 */
#include "platform/vcl/Controls.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Atoms.h"
#include "platform/win/Cursors.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/DialogKeys.h"
#include "platform/win/DrawText.h"
#include "platform/win/Drawing.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Messages.h"
#include "platform/win/Mouse.h"
#include "platform/win/Painting.h"
#include "platform/win/Props.h"
#include "platform/win/StandardControls.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowPos.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <mutex>

// Set elsewhere to show a popup menu: WMContextMenu calls it with the menu, the control and a
// screen position, and takes true as handled. While it is null, no popup menu is shown here.
TPopupMenuHook PopupMenuHook = nullptr;
// The control whose window is being made. createWindow sets it only around CreateWindowHandle, and
// InitWndProc takes it and clears it at the new window's first message; that is how a window finds
// its control.
TWinControl* CreationControl = nullptr;

namespace {

// Format strings whose %s takes the control's Name.
constexpr const char* SParentRequired = "Control '%s' has no parent window";
constexpr const char* SControlParentSetToSelf = "A control cannot have itself as its parent";
constexpr const char* SCannotDragForm = "Cannot drag a form";
constexpr const char* SWindowDCError = "Error creating window device context";

// Key data bit of a key message: the Alt key was held.
constexpr LongInt AltKeyDataMask = 0x20000000;
// The position WM_CANCELMODE reports a pending button release at: outside every control.
constexpr LPARAM OutsidePosition = -1;

// The graphic control that has the mouse: the window capture is its parent's.
TControl* captureControl = nullptr;

// Client-area mouse messages from WM_MOUSEFIRST to WM_MOUSELAST; TWinControl::WndProc takes the
// wheel out of this range itself.
bool isMouseMessage(UINT Msg) {
    return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST;
}

bool isKeyMessage(UINT Msg) {
    return Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST;
}

// Strictly after WM_MOUSEMOVE: the press, release and double-click messages of the left, right and
// middle buttons, used by IsHintMsg.
bool isButtonMessage(UINT Msg) {
    return Msg > WM_MOUSEMOVE && Msg <= WM_MBUTTONDBLCLK;
}

// The edges an alignment sticks to. AlignControls applies anchors itself only when a control's
// anchors differ from these; alNone and alCustom give the default anchors.
TAnchors anchorsOfAlign(TAlign Align) {
    switch (Align) {
    case alTop:
        return {akLeft, akTop, akRight};
    case alBottom:
        return {akLeft, akRight, akBottom};
    case alLeft:
        return {akLeft, akTop, akBottom};
    case alRight:
        return {akRight, akTop, akBottom};
    case alClient:
        return {akLeft, akTop, akRight, akBottom};
    default:
        return DefaultAnchors;
    }
}

// Whether A goes before B among the children aligned the same way.
bool alignsBefore(const TControl* A, const TControl* B, TAlign Align) {
    // Top and left order by the near edge, so the control nearest that edge is placed first;
    // bottom and right order by the far edge, lowest or rightmost first. Example for alTop: tops
    // 10 and 30 put the first before the second; equal tops give false, so a later control goes
    // after an earlier one. Other alignments never sort.
    switch (Align) {
    case alTop:
        return A->Top() < B->Top();
    case alBottom:
        return A->Top() + A->Height() >= B->Top() + B->Height();
    case alLeft:
        return A->Left() < B->Left();
    case alRight:
        return A->Left() + A->Width() >= B->Left() + B->Width();
    default:
        return false;
    }
}

// Each 16-bit half is sign-extended, so positions left of or above a window come out negative.
TPoint pointOf(LPARAM Param) {
    return {GET_X_LPARAM(Param), GET_Y_LPARAM(Param)};
}

// The reverse of pointOf: each coordinate is cut to 16 bits, so (-5, 10) packs to the words 0xFFFB
// and 0x000A and pointOf reads back (-5, 10).
LPARAM paramOf(TPoint Point) {
    return MAKELPARAM(static_cast<WORD>(Point.x), static_cast<WORD>(Point.y));
}

// Half-open: the right and bottom edges lie outside, so a rect 100 wide holds x from 0 to 99.
bool pointInRect(const TRect& Rect, const TPoint& Point) {
    return Point.x >= Rect.Left && Point.x < Rect.Right && Point.y >= Rect.Top && Point.y < Rect.Bottom;
}

// The fields of the notification records through which a notification names its control.
struct NotifyHeader {
    // Laid out like the leading fields of the record WM_NOTIFY's LParam points to; only hwndFrom
    // is read, to hand the message to that control.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// The control an owner-draw request is about: the draw, delete and compare
// records name its window; the measure record only its id (and menus have none).
HWND ownerDrawnControl(HWND Parent, const TMessage& Message) {
    // No record, no control. The default case is WM_MEASUREITEM, the only other message
    // TWinControl::Dispatch sends here.
    if (!Message.LParam) return nullptr;
    switch (Message.Msg) {
    case WM_DRAWITEM:
        return reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam)->hwndItem;
    case WM_DELETEITEM:
        return reinterpret_cast<const DELETEITEMSTRUCT*>(Message.LParam)->hwndItem;
    case WM_COMPAREITEM:
        return reinterpret_cast<const COMPAREITEMSTRUCT*>(Message.LParam)->hwndItem;
    default: {
        const auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam);
        // Menus are measured by item, not by window, so they reach no control; other controls are
        // found among Parent's child windows by their id.
        return measure->CtlType == ODT_MENU ? nullptr : GetDlgItem(Parent, static_cast<int>(measure->CtlID));
    }
    }
}

// ---- Control canvases ----

std::mutex& canvasListMutex() {
    // Never freed: forms destroyed at exit, after this unit, still reach it.
    static std::mutex& mutex = *new std::mutex;
    return mutex;
}
// Every canvas that holds a device context, so FreeDeviceContexts can release them; always read
// and changed under canvasListMutex.
std::vector<TControlCanvas*>& canvasList() {
    // Never freed: forms destroyed at exit, after this unit, still reach it.
    static std::vector<TControlCanvas*>& list = *new std::vector<TControlCanvas*>;
    return list;
}

} // namespace

// ---- Shift states and hints -----------------------------------------------------------

TShiftState KeysToShiftState(WPARAM Keys) {
    // The button, Shift and Ctrl flags come from the message's key state; Alt is not in it, so it
    // is read from the keyboard, where a negative GetKeyState means the key is down.
    TShiftState state;
    if (Keys & MK_SHIFT) state.Include(ssShift);
    if (Keys & MK_CONTROL) state.Include(ssCtrl);
    if (Keys & MK_LBUTTON) state.Include(ssLeft);
    if (Keys & MK_RBUTTON) state.Include(ssRight);
    if (Keys & MK_MBUTTON) state.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) state.Include(ssAlt);
    return state;
}

// For key messages: Shift and Ctrl from the keyboard state, Alt from the context bit of the key
// data.
TShiftState KeyDataToShiftState(LongInt KeyData) {
    TShiftState state;
    if (GetKeyState(VK_SHIFT) < 0) state.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) state.Include(ssCtrl);
    if (KeyData & AltKeyDataMask) state.Include(ssAlt);
    return state;
}

// The part before the first bar: "Open|Opens a file" gives "Open". Without a bar the whole hint
// serves as short and long hint alike.
AnsiString GetShortHint(const AnsiString& Hint) {
    const auto bar = Hint.find('|');
    return bar == AnsiString::npos ? Hint : Hint.substr(0, bar);
}

// The part after the first bar: the same hint gives "Opens a file".
AnsiString GetLongHint(const AnsiString& Hint) {
    const auto bar = Hint.find('|');
    return bar == AnsiString::npos ? Hint : Hint.substr(bar + 1);
}

// ---- TSizeConstraints ----------------------------------------------------------------------

void TSizeConstraints::Assign(TPersistent* Source) {
    // Copies all four limits at once and tells OnChange a single time; any other kind of source
    // goes to the inherited Assign.
    auto* source = dynamic_cast<TSizeConstraints*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    minHeight_ = source->minHeight_;
    maxHeight_ = source->maxHeight_;
    minWidth_ = source->minWidth_;
    maxWidth_ = source->maxWidth_;
    change();
}

// A maximum below the minimum lowers the minimum, and the other way round.
void TSizeConstraints::SetMaxHeight(Integer Value) {
    // Zero means no limit and negatives become zero. Example: min 100, then max 80 makes min 80
    // too; max 0 leaves min alone. The early return keeps OnChange quiet when nothing changes.
    if (Value == maxHeight_) return;
    maxHeight_ = std::max(Value, 0);
    if (maxHeight_ > 0 && minHeight_ > maxHeight_) minHeight_ = maxHeight_;
    change();
}

void TSizeConstraints::SetMaxWidth(Integer Value) {
    if (Value == maxWidth_) return;
    maxWidth_ = std::max(Value, 0);
    if (maxWidth_ > 0 && minWidth_ > maxWidth_) minWidth_ = maxWidth_;
    change();
}

// Raising the minimum above a set maximum raises the maximum: max 80, then min 100 gives max 100.
void TSizeConstraints::SetMinHeight(Integer Value) {
    if (Value == minHeight_) return;
    minHeight_ = std::max(Value, 0);
    if (maxHeight_ > 0 && minHeight_ > maxHeight_) maxHeight_ = minHeight_;
    change();
}

void TSizeConstraints::SetMinWidth(Integer Value) {
    if (Value == minWidth_) return;
    minWidth_ = std::max(Value, 0);
    if (maxWidth_ > 0 && minWidth_ > maxWidth_) maxWidth_ = minWidth_;
    change();
}

// For a control's constraints OnChange is ConstraintsChanged, which fits the control's size again.
void TSizeConstraints::change() {
    if (OnChange) OnChange(this);
}

// ---- TControlCanvas -------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() {
    // Gives back any device context still held and leaves canvasList.
    FreeHandle();
}

// A different control means a different window, so the old context goes first.
void TControlCanvas::SetControl(TControl* AControl) {
    if (control_ == AControl) return;
    FreeHandle();
    control_ = AControl;
}

// Reuses a context it holds; a new one comes from the control (for a graphic control its parent
// window's, moved and clipped) and is listed for FreeDeviceContexts. The text flags follow the
// control's reading order on each call.
void TControlCanvas::CreateHandle() {
    if (!control_) return;
    if (!deviceContext_) {
        // Making the context may make the window, whose messages free contexts.
        deviceContext_ = control_->GetDeviceContext(windowHandle_);
        // Listed only after GetDeviceContext returns, so a FreeDeviceContexts run inside that call
        // cannot see this canvas half made.
        std::lock_guard lock(canvasListMutex());
        canvasList().push_back(this);
    }
    SetHandle(deviceContext_);
    UpdateTextFlags();
}

// Detaches the canvas from the context before releasing it, then forgets the window as well; a
// canvas without a context returns at once.
void TControlCanvas::FreeHandle() {
    if (!deviceContext_) return;
    SetHandle(nullptr);
    ReleaseDC(windowHandle_, deviceContext_);
    deviceContext_ = nullptr;
    windowHandle_ = nullptr;
    std::lock_guard lock(canvasListMutex());
    std::erase(canvasList(), this);
}

// Adds or removes ETO_RTLREADING in the text-output flags to match the control's reading order;
// without a control the flags stay as they are.
void TControlCanvas::UpdateTextFlags() {
    if (!control_) return;
    SetTextFlags(control_->UseRightToLeftReading() ? TextFlags() | ETO_RTLREADING
                                                   : TextFlags() & ~static_cast<Integer>(ETO_RTLREADING));
}

// Runs after every window message (MainWndProc) and before a window is destroyed, so contexts
// taken during a message are released at its end unless their canvas is locked.
void FreeDeviceContexts() {
    std::vector<TControlCanvas*> canvases;
    {
        std::lock_guard lock(canvasListMutex());
        // A copy, because FreeHandle takes the same mutex and erases from the list.
        canvases = canvasList();
    }
    for (TControlCanvas* canvas : canvases) {
        // A canvas that some code holds (this thread's or a worker's) keeps its context.
        if (canvas->LockCount() != 0 || !canvas->TryLock()) continue;
        canvas->FreeHandle();
        canvas->Unlock();
    }
}

// ---- The drag manager -------------------------------------------------------------------

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) {
    // crDrag over a target that accepts, crNoDrop elsewhere; the coordinates are the target's
    // client position and unused here.
    return Accepted ? crDrag : crNoDrop;
}

// A plain drag object has nothing to report; TDragControlObject tells its control.
void TDragObject::Finished(TObject*, Integer, Integer, bool) {}

TObject* TDragControlObject::Source() {
    return control_;
}

// Over an accepting target the dragged control's own DragCursor shows.
TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer, Integer) {
    return Accepted ? control_->DragCursor() : crNoDrop;
}

// A refused drop first tells the control it was cancelled, then OnEndDrag runs with a null target;
// an accepted one passes the target and the drop position.
void TDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
    if (!Accepted) {
        control_->DragCanceled();
        Target = nullptr;
    }
    control_->DoEndDrag(Target, X, Y);
}

// One drag at a time: the dragged control, the object that describes it, and a
// hidden window that holds the mouse capture while the mouse moves. Targets
// hear of it through CM_DRAG.
class DragManager {
public:
    // A drag is active from Begin until Done, while object_ is set; Done clears it before doing
    // anything else.
    static bool Active() { return object_ != nullptr; }
    static TControl* Control() { return control_; }

    // DoStartDrag may supply a drag object, which stays its supplier's; otherwise a
    // TDragControlObject is made here and freed by Done. A hidden window takes the mouse capture
    // so that every move and release reaches Receiver wherever the pointer is. Without Immediate
    // the drag waits until the pointer has moved Threshold pixels.
    static void Begin(TControl* Control, bool Immediate, Integer Threshold) {
        TDragObject* object = nullptr;
        Control->DoStartDrag(object);
        ownsObject_ = object == nullptr;
        if (!object) object = new TDragControlObject(Control);
        control_ = Control;
        object_ = object;
        threshold_ = Threshold;
        GetCursorPos(&startPos_);
        object_->dragPos_ = startPos_;
        savedCursor_ = GetCursor();
        // Its messages reach receiver_'s WndProc.
        captureWindow_ = AllocateHWnd(TWndMethod(&receiver_, &Receiver::WndProc));
        SetCapture(captureWindow_);
        dragging_ = Immediate;
        if (Immediate) MoveTo(startPos_);
    }

    // Example, threshold 5 from (100,100): (103,104) is ignored and (105,100) starts the drag.
    // Leaving one target for another sends dmDragLeave to the old one and dmDragEnter to the new
    // one before the move.
    static void MoveTo(TPoint Pos) {
        if (!dragging_) {
            if (std::abs(Pos.x - startPos_.x) < threshold_ && std::abs(Pos.y - startPos_.y) < threshold_)
                return;
            dragging_ = true;
        }
        TControl* target = FindDragTarget(Pos, false);
        if (target != object_->dragTarget_) {
            if (object_->dragTarget_) tell(dmDragLeave);
            object_->dragTarget_ = target;
            // The window under the pointer, which may be a child window inside the target control.
            object_->dragHandle_ = target ? WindowFromPoint(Pos) : nullptr;
            object_->dragPos_ = Pos;
            if (target) tell(dmDragEnter);
        }
        object_->dragPos_ = Pos;
        // The target's answer to dmDragMove picks the cursor; GetDragCursor gets the pointer in
        // the target's client coordinates.
        const bool accepted = target && tell(dmDragMove) != 0;
        const TPoint local = target ? target->ScreenToClient(Pos) : Pos;
        ::SetCursor(Screen->Cursors(object_->GetDragCursor(accepted, local.x, local.y)));
    }

    // The target's answer to the last dmDragLeave decides whether a drop is accepted.
    static void Done(bool Drop) {
        // A second call, such as the WM_CAPTURECHANGED that releaseCapture provokes, finds object_
        // already null and returns.
        if (!object_) return;
        TDragObject* object = object_;
        const bool ownsObject = ownsObject_;
        // A drag that never passed the threshold has no target, so it ends with no drop and no
        // drag messages.
        TControl* target = dragging_ ? object->dragTarget_ : nullptr;
        // Cleared before the capture is released: the capture change comes back here as
        // Done(false) and must find no drag.
        object_ = nullptr;
        control_ = nullptr;
        releaseCapture();
        bool accepted = false;
        TPoint targetPos;
        if (target) {
            // Restored only so tell can build its record, and cleared again before Finished runs.
            object_ = object;
            // A drop needs both the release (Drop) and the target's yes to dmDragLeave; otherwise
            // the target hears dmDragCancel.
            accepted = tell(dmDragLeave) != 0 && Drop;
            targetPos = target->ScreenToClient(object->dragPos_);
            if (accepted) {
                object->dropped_ = true;
                tell(dmDragDrop);
            } else {
                object->cancelling_ = true;
                tell(dmDragCancel);
            }
            object_ = nullptr;
        }
        ::SetCursor(savedCursor_);
        // A drag object made here is freed whether Finished returns or throws.
        try {
            object->Finished(accepted ? target : nullptr, targetPos.x, targetPos.y, accepted);
        } catch (...) {
            if (ownsObject) delete object;
            throw;
        }
        if (ownsObject) delete object;
    }

    // The dragged control goes: the drag ends without a drop.
    static void ControlDestroyed(TControl* Control) {
        // Called from TControl::BeforeDestruction, so a drag never outlives its control.
        if (control_ == Control) Done(false);
    }

private:
    struct Receiver : TObject {
        // Runs on the hidden capture window.
        void WndProc(TMessage& Message) {
            switch (Message.Msg) {
            case WM_MOUSEMOVE: {
                TPoint pos = pointOf(Message.LParam);
                // Positions arrive in the capture window's client coordinates; MoveTo wants screen
                // ones.
                ClientToScreen(captureWindow_, &pos);
                MoveTo(pos);
                break;
            }
            case WM_LBUTTONUP:
                Done(true);
                break;
            // A right press, or the capture going to another window, cancels the drag.
            case WM_RBUTTONDOWN:
            case WM_CAPTURECHANGED:
                Done(false);
                break;
            // Escape cancels; Result 1 says the key was used.
            case CN_KEYDOWN:
                if (Message.WParam == VK_ESCAPE) {
                    Done(false);
                    Message.Result = 1;
                }
                break;
            default:
                // Everything else gets the system's default handling.
                Message.Result = DefWindowProcA(captureWindow_, Message.Msg, Message.WParam, Message.LParam);
            }
        }
    };

    // Sends CM_DRAG to the current target with the screen position and the drag object; callers
    // make sure a target is set. The record lives on this stack, so a target must not keep it.
    static LRESULT tell(TDragMessage Message) {
        TDragRec record;
        record.Pos = object_->dragPos_;
        record.Source = object_;
        record.Target = object_->dragTarget_;
        return record.Target->Perform(CM_DRAG, Message, reinterpret_cast<LPARAM>(&record));
    }

    // The field is cleared first so a re-entering call finds no window; the capture is released
    // only if this window still holds it.
    static void releaseCapture() {
        HWND window = captureWindow_;
        captureWindow_ = nullptr;
        if (!window) return;
        if (GetCapture() == window) ReleaseCapture();
        DeallocateHWnd(window);
    }

    static inline TControl* control_ = nullptr;
    static inline TDragObject* object_ = nullptr;
    static inline bool ownsObject_ = false;
    static inline bool dragging_ = false;
    static inline Integer threshold_ = 0;
    static inline TPoint startPos_;
    static inline HCURSOR savedCursor_ = nullptr;
    static inline HWND captureWindow_ = nullptr;
    static inline Receiver receiver_;
};

// Ends any drag without a drop; with no drag it does nothing.
void CancelDrag() {
    DragManager::Done(false);
}

// ---- Finding controls --------------------------------------------------------------------

ATOM ControlAtom() {
    // A property name per module and thread: the low 32 bits of the module instance handle and the
    // id of the thread that first calls, each as eight hex digits. Made once, so later threads
    // share that name.
    static const ATOM atom = [] {
        const auto instance = static_cast<UInt64>(reinterpret_cast<UINT_PTR>(HInstance())) & 0xFFFFFFFF;
        return GlobalAddAtomA(
            ("ControlOfs" + IntToHex(instance, 8) + IntToHex(static_cast<UInt64>(GetCurrentThreadId()), 8))
                .c_str());
    }();
    return atom;
}

// A property name per process, built once from the process id in eight hex digits; InitWndProc and
// CreateHandle set both properties on every control's window.
ATOM WindowAtom() {
    static const ATOM atom =
        GlobalAddAtomA(("Delphi" + IntToHex(static_cast<UInt64>(GetCurrentProcessId()), 8)).c_str());
    return atom;
}

// Reads the property InitWndProc sets; null for a null handle or a window of no control.
TWinControl* FindControl(HWND Handle) {
    if (!Handle) return nullptr;
    return static_cast<TWinControl*>(GetPropA(Handle, MAKEINTATOM(ControlAtom())));
}

bool IsVCLControl(HWND Handle) {
    return FindControl(Handle) != nullptr;
}

// Walks from the window under Pos up through its parents to the first one that belongs to a
// control, so a foreign child window inside a control still leads to it.
TWinControl* FindVCLWindow(const TPoint& Pos) {
    HWND window = WindowFromPoint(Pos);
    while (window) {
        if (TWinControl* control = FindControl(window)) return control;
        window = GetParent(window);
    }
    return nullptr;
}

// The graphic or windowed child under Pos if there is one, else the window's own control; disabled
// children count only with AllowDisabled.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
    TWinControl* window = FindVCLWindow(Pos);
    if (!window) return nullptr;
    if (TControl* child = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled)) return child;
    return window;
}

// The capture is always held by a window; a graphic control has it only while recorded here with
// the capturing window's control as its parent.
TControl* GetCaptureControl() {
    TWinControl* window = FindControl(GetCapture());
    if (window && captureControl && captureControl->Parent() == window) return captureControl;
    return window;
}

// Releases any capture first. A windowed control captures with its own window, made if needed; a
// graphic one through its parent's, and without a parent nothing is captured.
void SetCaptureControl(TControl* Control) {
    ReleaseCapture();
    captureControl = nullptr;
    if (!Control) return;
    auto* windowed = dynamic_cast<TWinControl*>(Control);
    if (!windowed) {
        if (!Control->Parent()) return;
        captureControl = Control;
        windowed = Control->Parent();
    }
    SetCapture(windowed->Handle());
}

// ---- TControl: life --------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks},
      constraints_(std::make_unique<TSizeConstraints>(this)), font_(std::make_unique<TFont>()) {
    // Messages go through WindowProc, which others may replace to watch or filter them; it starts
    // at WndProc. Font and constraint changes call back into the control.
    WindowProc = TWndMethod(this, &TControl::WndProc);
    font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
    constraints_->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
}

TControl::~TControl() {
    // Without effect after the destroying delete; controls not made with new
    // (members of other objects) come here first.
    WindowProc = TWndMethod(this, &TControl::WndProc);
    // Guarded by beforeDestructionDone_, so it does its work once whether the destroying delete or
    // the destructor came first.
    TControl::BeforeDestruction();
}

// Null while no action is linked.
TBasicAction* TControl::Action() const {
    return actionLink_ ? actionLink_->Action() : nullptr;
}

// While the control is read, the action fills in only what the resource left at its defaults.
void TControl::SetAction(TBasicAction* Value) {
    // A null action drops the link; a link is made from GetActionLinkClass only when first needed
    // and is reused for later actions.
    if (!Value) {
        actionLink_.reset();
        return;
    }
    if (!actionLink_) actionLink_.reset(GetActionLinkClass()->Create(this));
    actionLink_->SetAction(Value);
    ActionChange(Value, ComponentState().Contains(csLoading));
}

// Sender should be the action; anything else reaches ControlActionChange as null.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
    ControlActionChange(this, dynamic_cast<TBasicAction*>(Sender), CheckDefaults);
}

TControlActionLinkClass TControl::GetActionLinkClass() {
    return ActionLinkClassOf<TControlActionLink>();
}

// Lets the linked action refresh the control; nothing happens without a link.
void TControl::InitiateAction() {
    if (actionLink_) actionLink_->Update();
}

void* TControl::operator new(std::size_t Size) {
    return ::operator new(Size);
}

void TControl::operator delete(void* Memory) {
    ::operator delete(Memory);
}

// A destroying delete: delete on a TControl comes here before any destructor, so BeforeDestruction
// runs while the whole object and its overrides are still there; then the destructors run and the
// memory is freed.
void TControl::operator delete(TControl* Control, std::destroying_delete_t) {
    Control->BeforeDestruction();
    Control->~TControl();
    ::operator delete(Control);
}

// Marks the component as going, ends a drag of this control, drops a graphic capture, tells
// Application, then leaves the parent, whose RemoveControl may still send this control messages.
void TControl::BeforeDestruction() {
    if (beforeDestructionDone_) return;
    beforeDestructionDone_ = true;
    Destroying();
    DragManager::ControlDestroyed(this);
    if (captureControl == this) SetCaptureControl(nullptr);
    Application->ControlDestroyed(this);
    SetParent(nullptr);
}

// ---- TControl: messages ------------------------------------------------------------------

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Calls WindowProc directly on this thread, without the system's message queue; Result starts
    // at 0.
    TMessage message{Msg, WParam, LParam, 0};
    WindowProc(message);
    return message.Result;
}

namespace {

// What a docked control tells its dock site.
bool toldToDockSite(UINT Msg) {
    // Only text changes and visibility changes reach the dock site.
    return Msg == WM_SETTEXT || Msg == CM_VISIBLECHANGED;
}

} // namespace

void TControl::WndProc(TMessage& Message) {
    // Before Dispatch, mouse messages may turn from double clicks into presses, may start an
    // automatic drag, update the left-button state, and are shown to the application's hint
    // handling.
    if (isMouseMessage(Message.Msg)) {
        // A control that takes no double clicks sees a second press instead.
        if (!controlStyle_.Contains(csDoubleClicks) &&
            (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
             Message.Msg == WM_MBUTTONDBLCLK))
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        // With dmAutomatic a left press starts a drag and goes no further: no MouseDown, no
        // capture, no click. Designing skips this.
        if (Message.Msg == WM_LBUTTONDOWN && dragMode_ == dmAutomatic && dragKind_ == dkDrag &&
            !ComponentState().Contains(csDesigning)) {
            BeginDrag(Mouse->DragImmediate(), Mouse->DragThreshold());
            return;
        }
        // csLButtonDown lets WMCancelMode send a release for a press whose end the control never
        // saw.
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)
            controlState_.Include(csLButtonDown);
        else if (Message.Msg == WM_LBUTTONUP)
            controlState_.Exclude(csLButtonDown);
        // Every mouse message that gets this far is shown for hints before it is dispatched.
        Application->HintMouseMessage(this, Message);
    } else if (isKeyMessage(Message.Msg) && DragManager::Active()) {
        // During a drag keys go nowhere else; Escape ends the drag without a drop.
        if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE) CancelDrag();
        return;
    }
    Dispatch(Message);
    // After Dispatch, so the site sees the Result the control gave.
    if (TWinControl* site = toldToDockSite(Message.Msg) ? HostDockSite() : nullptr) {
        TDockNotifyRec notice{Message.Msg, Message.WParam, Message.LParam, Message.Result};
        site->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notice));
    }
}

// Kept only while the site is still among the control's parents: a site
// that went is never reached through it.
TWinControl* TControl::HostDockSite() const {
    // Walks the parent chain; the stored site counts only while it is still an ancestor.
    for (TWinControl* parent = parent_; parent; parent = parent->Parent())
        if (parent == hostDockSite_) return hostDockSite_;
    return nullptr;
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
    // csDocking is set only while the site takes the client in; if that throws, the old site stays
    // recorded.
    controlState_.Include(csDocking);
    try {
        if (NewDockSite) NewDockSite->DoAddDockClient(this, ARect);
    } catch (...) {
        controlState_.Exclude(csDocking);
        throw;
    }
    hostDockSite_ = NewDockSite;
    controlState_.Exclude(csDocking);
}

// The default site just makes the client its child; ARect is unused here.
void TWinControl::DoAddDockClient(TControl* Client, const TRect&) {
    Client->SetParent(this);
}

// Maps each handled message to its handler; the double-click cases add ssDouble, and anything
// unlisted goes to DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        WMMouseDown(Message, mbLeft, {});
        break;
    case WM_RBUTTONDOWN:
        WMMouseDown(Message, mbRight, {});
        break;
    case WM_MBUTTONDOWN:
        WMMouseDown(Message, mbMiddle, {});
        break;
    case WM_LBUTTONDBLCLK:
        WMMouseDown(Message, mbLeft, {ssDouble});
        break;
    case WM_RBUTTONDBLCLK:
        WMMouseDown(Message, mbRight, {ssDouble});
        break;
    case WM_MBUTTONDBLCLK:
        WMMouseDown(Message, mbMiddle, {ssDouble});
        break;
    case WM_LBUTTONUP:
        WMMouseUp(Message, mbLeft);
        break;
    case WM_RBUTTONUP:
        WMMouseUp(Message, mbRight);
        break;
    case WM_MBUTTONUP:
        WMMouseUp(Message, mbMiddle);
        break;
    case WM_MOUSEMOVE:
        WMMouseMove(Message);
        break;
    case WM_CANCELMODE:
        WMCancelMode(Message);
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(Message);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(Message);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(Message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(Message);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(Message);
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(Message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(Message);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(Message);
        break;
    case CM_PARENTBIDIMODECHANGED:
        CMParentBiDiModeChanged(Message);
        break;
    case CM_HITTEST:
        CMHitTest(Message);
        break;
    case CM_MOUSEWHEEL:
        CMMouseWheel(Message);
        break;
    case CM_DRAG:
        CMDrag(Message);
        break;
    default:
        DefaultHandler(Message);
    }
}

// A windowless control keeps its text in text_; a windowed control's DefaultHandler sends these
// messages to its window once it has one.
void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        const auto capacity = static_cast<std::size_t>(Message.WParam);
        if (!buffer || capacity == 0) {
            Message.Result = 0;
            break;
        }
        // Copies at most capacity minus one characters and always ends with a zero. Example:
        // "Hello" into a 4-byte buffer gives "Hel" and Result 3.
        const std::size_t count = std::min(text_.size(), capacity - 1);
        std::memcpy(buffer, text_.data(), count);
        buffer[count] = '\0';
        Message.Result = static_cast<LRESULT>(count);
        break;
    }
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(text_.size());
        break;
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char*>(Message.LParam);
        // A null text clears it.
        text_ = text ? text : "";
        Message.Result = 1;
        break;
    }
    default:
        break;
    }
}

void TControl::WMMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
    // Every form from this control up ends its menus or other modes first.
    SendCancelMode(this);
    DefaultHandler(Message);
    if (Button == mbLeft) {
        // A left press captures the mouse (csCaptureMouse) and either fires DblClick or sets
        // csClicked, which the release turns into Click.
        if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
        if (controlStyle_.Contains(csClickEvents)) {
            if (Shift.Contains(ssDouble))
                DblClick();
            else
                controlState_.Include(csClicked);
        }
    }
    if (controlStyle_.Contains(csNoStdEvents)) return;
    const TWMMouse mouse(Message);
    // The shift set joins the held keys and buttons with ssDouble for a double click.
    MouseDown(Button, KeysToShiftState(mouse.Keys()) + Shift, mouse.XPos(), mouse.YPos());
}

void TControl::WMMouseUp(TMessage& Message, TMouseButton Button) {
    DefaultHandler(Message);
    const TWMMouse mouse(Message);
    if (Button == mbLeft) {
        if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
        if (controlState_.Contains(csClicked)) {
            controlState_.Exclude(csClicked);
            // A click needs the release inside the client area; the OutsidePosition release from
            // WMCancelMode never gives one.
            if (Message.LParam != OutsidePosition && pointInRect(ClientRect(), mouse.Pos())) Click();
        }
    }
    if (controlStyle_.Contains(csNoStdEvents)) return;
    // MouseUp runs even for a release that made no click.
    MouseUp(Button, KeysToShiftState(mouse.Keys()), mouse.XPos(), mouse.YPos());
}

void TControl::WMMouseMove(TMessage& Message) {
    DefaultHandler(Message);
    if (controlStyle_.Contains(csNoStdEvents)) return;
    const TWMMouse mouse(Message);
    MouseMove(KeysToShiftState(mouse.Keys()), mouse.XPos(), mouse.YPos());
}

// Another window took the mouse: a press in progress ends without a click.
void TControl::WMCancelMode(TMessage& Message) {
    DefaultHandler(Message);
    // Only a control holding the capture has anything to cancel.
    if (!MouseCapture()) return;
    SetMouseCapture(false);
    // The made-up release ends the press through WMMouseUp without a click, with no keys held.
    if (controlState_.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, OutsidePosition);
}

void TControl::WMContextMenu(TMessage& Message) {
    // A non-zero Result means a child already showed its menu.
    if (Message.Result != 0) return;
    TPoint screenPos = pointOf(Message.LParam);
    // A menu asked for from the keyboard comes with (-1, -1), which OnContextPopup gets as it is
    // and the menu gets replaced by the control's top-left corner on screen.
    const bool fromKeyboard = screenPos.x == -1 && screenPos.y == -1;
    bool handled = false;
    DoContextPopup(fromKeyboard ? screenPos : ScreenToClient(screenPos), handled);
    if (handled) {
        Message.Result = 1;
        return;
    }
    // The control's own popup menu, or the nearest parent's.
    TComponent* menu = GetPopupMenu();
    if (menu && PopupMenuHook) {
        // Other modes end, on every form in the chain, before the menu opens.
        SendCancelMode(nullptr);
        if (fromKeyboard) screenPos = ClientToScreen({0, 0});
        if (PopupMenuHook(menu, this, screenPos)) Message.Result = 1;
    }
    // Unhandled, the message goes to DefaultHandler, which for a windowed control calls the class
    // procedure.
    if (Message.Result == 0) DefaultHandler(Message);
}

void TControl::CMVisibleChanged(TMessage&) {
    // A graphic control has no window, so its area in the parent's window is invalidated and
    // erased and the parent repaints what lay under it.
    if (parent_ && parent_->HandleAllocated()) {
        const TRect bounds = BoundsRect();
        InvalidateRect(parent_->WindowHandle(), &bounds, TRUE);
    }
}

void TControl::CMEnabledChanged(TMessage&) {
    Invalidate();
}

// Enabled, font and colour changes only repaint here; TWinControl adds its own work.
void TControl::CMFontChanged(TMessage&) {
    Invalidate();
}

void TControl::CMColorChanged(TMessage&) {
    Invalidate();
}

// The parent font and colour messages carry the new value in LParam when WParam is set.
void TControl::CMParentFontChanged(TMessage& Message) {
    // Only while the control follows its parent; with no value in the message and no parent
    // nothing changes.
    if (!parentFont_) return;
    if (Message.WParam)
        SetFont(reinterpret_cast<TFont*>(Message.LParam));
    else if (parent_)
        SetFont(parent_->Font());
    // Set again in case taking the value cleared it, as SetColor and FontChanged do for their
    // flags.
    parentFont_ = true;
}

void TControl::CMParentColorChanged(TMessage& Message) {
    if (!parentColor_) return;
    if (Message.WParam)
        SetColor(static_cast<TColor>(Message.LParam));
    else if (parent_)
        SetColor(parent_->Color());
    // SetColor cleared parentColor_, so it is set again.
    parentColor_ = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
    // Without a parent there is nothing to follow.
    if (!parentShowHint_ || !parent_) return;
    SetShowHint(parent_->ShowHint());
    // SetShowHint cleared it.
    parentShowHint_ = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
    if (!parentBiDiMode_ || !parent_) return;
    SetBiDiMode(parent_->BiDiMode());
    // SetBiDiMode cleared it.
    parentBiDiMode_ = true;
}

void TControl::CMHitTest(TMessage& Message) {
    // Any non-zero answer lets ControlAtPos take the control; this default takes every point of
    // it.
    Message.Result = HTCLIENT;
}

// WParam: the shift state in the low word, the wheel delta in the high word; LParam: the screen position.
void TControl::CMMouseWheel(TMessage& Message) {
    // The low word holds the shift set's bits and the high word the wheel delta, as WMMouseWheel
    // packs them; a delta of -120 is stored as its 16-bit word and read back signed.
    const TShiftState shift = TShiftState::FromBits(Message.WParamLo());
    const auto delta = static_cast<SmallInt>(Message.WParamHi());
    Message.Result = 0;
    // Not handled here, the wheel climbs to the parent with the same parameters, so the first
    // control up the chain that uses it ends it.
    if (DoMouseWheel(shift, delta, pointOf(Message.LParam)))
        Message.Result = 1;
    else if (parent_)
        Message.Result = parent_->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TControl::CMDrag(TMessage& Message) {
    auto* record = reinterpret_cast<TDragRec*>(Message.LParam);
    // The record's position is on screen; the handlers get it in this control's client
    // coordinates.
    const TPoint pos = ScreenToClient(record->Pos);
    // The source the drag object reports, the dragged control for a TDragControlObject.
    TObject* source = record->Source->Source();
    switch (Message.WParam) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        const TDragState state = Message.WParam == dmDragEnter   ? dsDragEnter
                                 : Message.WParam == dmDragLeave ? dsDragLeave
                                                                 : dsDragMove;
        bool accept = false;
        DragOver(source, pos.x, pos.y, state, accept);
        // DragOver's answer becomes the reply DragManager reads for accepting.
        Message.Result = accept ? 1 : 0;
        break;
    }
    case dmDragDrop:
        DragDrop(source, pos.x, pos.y);
        break;
    case dmFindTarget:
        // Answers with the control itself, as a pointer in Result.
        Message.Result = reinterpret_cast<LRESULT>(this);
        break;
    default:
        break;
    }
}

// ---- TControl: place -----------------------------------------------------------------------

void TControl::SetParent(TWinControl* AParent) {
    // Leaves the old parent before joining the new one; anchor rules are then taken against the
    // new parent's client area.
    if (parent_ == AParent) return;
    if (AParent == this) throw EInvalidOperation(SControlParentSetToSelf);
    if (parent_) parent_->RemoveControl(this);
    if (AParent) {
        AParent->InsertControl(this);
        UpdateAnchorRules();
    }
}

TComponent* TControl::GetParentComponent() const {
    return parent_;
}

// Used while a resource is read: only a windowed control can be a parent, and anything else is
// ignored.
void TControl::SetParentComponent(TComponent* Value) {
    if (auto* parent = dynamic_cast<TWinControl*>(Value); parent && parent != parent_) SetParent(parent);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // checkNewSize may refuse the change (CanResize) or move the size into the constraints before
    // anything is stored.
    if (!checkNewSize(AWidth, AHeight)) return;
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    // Called before the fields change, so the old area repaints; Invalidate afterwards covers the
    // new one.
    InvalidateControl();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    UpdateAnchorRules();
    Invalidate();
    RequestAlign();
    // OnResize is held back while loading.
    if (!ComponentState().Contains(csLoading)) Resize();
}

bool TControl::checkNewSize(Integer& NewWidth, Integer& NewHeight) {
    // Works on copies, so the caller's values change only when the resize is allowed.
    Integer width = NewWidth;
    Integer height = NewHeight;
    if (!CanResize(width, height)) return false;
    applyConstraints(width, height);
    // An auto-sizing control may pick its own size, which is then constrained once more.
    if (autoSize_ && CanAutoSize(width, height)) applyConstraints(width, height);
    NewWidth = width;
    NewHeight = height;
    return true;
}

void TControl::applyConstraints(Integer& NewWidth, Integer& NewHeight) {
    // Zero means no limit; OnConstrainedResize may change the limits for this call only. Example:
    // min 50 and max 200 make 300 into 200 and 20 into 50, and leave 100.
    Integer minWidth = constraints_->MinWidth();
    Integer minHeight = constraints_->MinHeight();
    Integer maxWidth = constraints_->MaxWidth();
    Integer maxHeight = constraints_->MaxHeight();
    ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
    if (maxWidth > 0 && NewWidth > maxWidth)
        NewWidth = maxWidth;
    else if (minWidth > 0 && NewWidth < minWidth)
        NewWidth = minWidth;
    if (maxHeight > 0 && NewHeight > maxHeight)
        NewHeight = maxHeight;
    else if (minHeight > 0 && NewHeight < minHeight)
        NewHeight = minHeight;
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
    bool resize = true;
    if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
    return resize;
}

// A control has no natural size here; an override can give one by returning true.
bool TControl::CanAutoSize(Integer&, Integer&) {
    return false;
}

void TControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth,
                                 Integer& MaxHeight) {
    if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::AdjustSize() {
    // While loading the size stays as read.
    if (ComponentState().Contains(csLoading)) return;
    Integer width = width_;
    Integer height = height_;
    // Applies only when the allowed size differs from the current one, such as after the
    // constraints tighten.
    if (checkNewSize(width, height) && (width != width_ || height != height_))
        SetBounds(left_, top_, width, height);
}

void TControl::ConstraintsChanged(TObject*) {
    AdjustSize();
}

void TControl::SetAutoSize(bool Value) {
    if (autoSize_ == Value) return;
    autoSize_ = Value;
    // Turning it on fits the size at once; turning it off keeps the current size.
    if (Value) AdjustSize();
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// The whole control; a windowed control answers its window's client area instead.
TRect TControl::GetClientRect() {
    return {0, 0, width_, height_};
}

void TControl::SetClientWidth(Integer Value) {
    // Keeps the border the client area leaves. Example: width 120 with client right 100, then
    // ClientWidth 150 gives width 170.
    SetBounds(left_, top_, width_ - ClientRect().Right + Value, height_);
}

void TControl::SetClientHeight(Integer Value) {
    SetBounds(left_, top_, width_, height_ - ClientRect().Bottom + Value);
}

TPoint TControl::GetClientOrigin() {
    // A windowless control's client origin is its parent's plus its own position, recursing up to
    // a windowed control that asks its window.
    if (!parent_) throw EInvalidOperation(Format(SParentRequired, {Name()}));
    const TPoint origin = parent_->ClientOrigin();
    return {origin.x + left_, origin.y + top_};
}

TPoint TControl::ClientToScreen(const TPoint& Point) {
    const TPoint origin = ClientOrigin();
    return {Point.x + origin.x, Point.y + origin.y};
}

TPoint TControl::ScreenToClient(const TPoint& Point) {
    const TPoint origin = ClientOrigin();
    return {Point.x - origin.x, Point.y - origin.y};
}

void TControl::SetAlign(TAlign Value) {
    if (align_ == Value) return;
    const TAlign old = align_;
    align_ = Value;
    // The anchors follow the alignment's edges.
    anchors_ = anchorsOfAlign(Value);
    // Turning between the vertical and horizontal edges swaps the size, so
    // that a control keeps its thickness across the edge it now sits on.
    const bool wasVertical = old == alTop || old == alBottom;
    const bool isHorizontal = Value == alLeft || Value == alRight;
    const bool edgeToEdge = old != alNone && old != alClient && old != alCustom && Value != alNone &&
                            Value != alClient && Value != alCustom;
    // Examples: an alTop control 300 by 40 turned alLeft becomes 40 by 300; alTop to alBottom
    // keeps its size. Changes to or from alNone, alClient or alCustom never swap, and nothing
    // swaps while loading.
    if (!ComponentState().Contains(csLoading) && edgeToEdge && wasVertical == isHorizontal)
        SetBounds(left_, top_, height_, width_);
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
    if (anchors_ == Value) return;
    anchors_ = Value;
    // While loading, Loaded takes the rules once the control is in place.
    if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

// The parent realigns its children, this one first among those of its alignment (alignedChildren);
// without a parent nothing moves.
void TControl::RequestAlign() {
    if (parent_) parent_->AlignControl(this);
}

// What the anchors keep when the parent resizes: with both opposite anchors
// the size, with only the far one the near position, with neither the centre.
void TControl::UpdateAnchorRules() {
    // anchorMove_ is set while AlignControls moves the control, so those moves keep the rules
    // taken against the original parent size.
    if (anchorMove_ || ComponentState().Contains(csLoading)) return;
    // The default anchors need no rules; a zero original size makes applyAnchors do nothing.
    if (anchors_ == DefaultAnchors) {
        originalParentSize_ = {0, 0};
        return;
    }
    // Per axis. Example: left 100, width 50 and no horizontal anchor store the centre 125; right
    // only stores 100; left and right store 50.
    if (anchors_.Contains(akRight))
        anchorRules_.x = anchors_.Contains(akLeft) ? width_ : left_;
    else
        anchorRules_.x = left_ + width_ / 2;
    if (anchors_.Contains(akBottom))
        anchorRules_.y = anchors_.Contains(akTop) ? height_ : top_;
    else
        anchorRules_.y = top_ + height_ / 2;
    if (!parent_) return;
    // A parent without a window yet (a form being read) answers the client
    // area its frame will leave, so the control keeps the distances it was
    // designed with once the window exists.
    const TRect client = parent_->ClientRect();
    originalParentSize_ = {client.Right, client.Bottom};
}

void TControl::BringToFront() {
    // In the parent's lists the last child lies on top.
    if (parent_) parent_->SetZOrderOf(this, true);
}

void TControl::SendToBack() {
    if (parent_) parent_->SetZOrderOf(this, false);
}

void TControl::UpdateBoundsRect(const TRect& R) {
    // Takes bounds the window already has, without moving or repainting anything, then takes the
    // anchor rules again.
    left_ = R.Left;
    top_ = R.Top;
    width_ = R.Width();
    height_ = R.Height();
    UpdateAnchorRules();
}

// ---- TControl: looks -----------------------------------------------------------------------

void TControl::SetVisible(bool Value) {
    if (visible_ == Value) return;
    // Called while the old value is still set.
    VisibleChanging();
    visible_ = Value;
    // WParam carries the new visibility; the parent then realigns, since hidden aligned children
    // take no room.
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    RequestAlign();
}

void TControl::Show() {
    // The parents are asked to show this control before it becomes visible.
    if (parent_) parent_->ShowControl(this);
    SetVisible(true);
}

void TControl::Hide() {
    SetVisible(false);
}

void TControl::SetEnabled(bool Value) {
    if (enabled_ == Value) return;
    enabled_ = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
    if (color_ == Value) return;
    color_ = Value;
    // An explicit colour stops following the parent.
    parentColor_ = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
    if (parentColor_ == Value) return;
    parentColor_ = Value;
    // Turning it on pulls the parent's colour at once through CM_PARENTCOLORCHANGED; while
    // reading, ReadState does that afterwards.
    if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
    // Any change to the font stops following the parent's.
    parentFont_ = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
    if (parentFont_ == Value) return;
    parentFont_ = Value;
    if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
    if (cursor_ == Value) return;
    cursor_ = Value;
    // A windowed control sets the new cursor at once when the pointer is over it
    // (CMCursorChanged).
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
    if (biDiMode_ == Value) return;
    biDiMode_ = Value;
    parentBiDiMode_ = false;
    Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
    if (parentBiDiMode_ == Value) return;
    parentBiDiMode_ = Value;
    if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// DT_RTLREADING for right-to-left reading, added to Flags or on its own.
Integer TControl::DrawTextBiDiModeFlags(Integer Flags) const {
    return UseRightToLeftReading() ? Flags | static_cast<Integer>(DT_RTLREADING) : Flags;
}

Integer TControl::DrawTextBiDiModeFlagsReadingOnly() const {
    return UseRightToLeftReading() ? static_cast<Integer>(DT_RTLREADING) : 0;
}

void TControl::SetShowHint(bool Value) {
    if (showHint_ == Value) return;
    showHint_ = Value;
    parentShowHint_ = false;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
    if (parentShowHint_ == Value) return;
    parentShowHint_ = Value;
    if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::Invalidate() {
    InvalidateControl();
}

void TControl::InvalidateControl() {
    // Only a visible control in a parent with a window can be invalidated. The background is
    // erased unless the control or its parent is opaque.
    if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
    const TRect bounds = BoundsRect();
    const bool opaque = controlStyle_.Contains(csOpaque) || parent_->ControlStyle().Contains(csOpaque);
    InvalidateRect(parent_->WindowHandle(), &bounds, opaque ? FALSE : TRUE);
}

void TControl::Update() {
    // A windowless control paints with its parent, so updating means updating the parent's window.
    if (parent_) parent_->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

// ---- TControl: text ------------------------------------------------------------------------

Integer TControl::GetTextLen() {
    // Text goes through messages, so a windowed control's text comes from its window and a
    // windowless one's from text_.
    return static_cast<Integer>(Perform(WM_GETTEXTLENGTH, 0, 0));
}

Integer TControl::GetTextBuf(char* Buffer, Integer BufSize) {
    return static_cast<Integer>(
        Perform(WM_GETTEXT, static_cast<WPARAM>(BufSize), reinterpret_cast<LPARAM>(Buffer)));
}

// CM_TEXTCHANGED follows every set, even of the same text.
void TControl::SetTextBuf(const char* Buffer) {
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Buffer));
    Perform(CM_TEXTCHANGED, 0, 0);
}

AnsiString TControl::Text() {
    // Example: length 5 gives a 6-byte buffer with room for the zero; the copied count is clamped
    // into 0..5 and the string cut to it.
    const Integer length = GetTextLen();
    if (length <= 0) return AnsiString();
    AnsiString text(static_cast<std::size_t>(length) + 1, '\0');
    const Integer copied = GetTextBuf(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
    return text;
}

void TControl::SetText(const AnsiString& Value) {
    // Sets only a different text, so an unchanged one sends no CM_TEXTCHANGED.
    if (Text() != Value) SetTextBuf(Value.c_str());
}

// A control still called as it was named takes its new name as caption.
void TControl::SetName(const AnsiString& NewName) {
    auto* ownerControl = dynamic_cast<TControl*>(Owner());
    // Decided before the rename, against the old name: a Button1 captioned Button1 renamed OK is
    // captioned OK, while an edited caption stays. Nothing follows while the control or its owner
    // control is loading.
    const bool followName = controlStyle_.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                            Name() == Text() &&
                            !(ownerControl && ownerControl->ComponentState().Contains(csLoading));
    TComponent::SetName(NewName);
    if (followName) SetText(NewName);
}

// ---- TControl: state, capture, popup, drag ----------------------------------------------------

bool TControl::MouseCapture() {
    // True only when GetCaptureControl picks this control.
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value) {
    // Only the control that holds the capture can release it here.
    if (MouseCapture() == Value) return;
    SetCaptureControl(Value ? this : nullptr);
}

void TControl::SetPopupMenu(TComponent* Value) {
    popupMenu_ = Value;
    // Asks to hear when the menu is freed, so Notification can forget it.
    if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The popup menu going clears the reference.
    if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

TComponent* TControl::GetPopupMenu() {
    if (popupMenu_) return popupMenu_;
    return parent_ ? parent_->GetPopupMenu() : nullptr;
}

void TControl::BeginDrag(bool Immediate, Integer Threshold) {
    // A form moves only as a dock client, never as a drag; a second drag while one runs is
    // ignored.
    if (dynamic_cast<TCustomForm*>(this) && dragKind_ != dkDock) throw EInvalidOperation(SCannotDragForm);
    if (DragManager::Active()) return;
    // A negative threshold means the mouse object's setting.
    DragManager::Begin(this, Immediate, Threshold < 0 ? Mouse->DragThreshold() : Threshold);
}

void TControl::EndDrag(bool Drop) {
    // Only the control being dragged can end the drag.
    if (Dragging()) DragManager::Done(Drop);
}

bool TControl::Dragging() const {
    return DragManager::Control() == this;
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
    // Without OnDragOver every drop is refused; with one the answer starts as yes and the handler
    // may say no.
    Accept = false;
    if (!OnDragOver) return;
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
    if (OnStartDrag) OnStartDrag(this, DragObject);
}

// ---- TControl: events ---------------------------------------------------------------------

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// Unhandled turns are collected until they make whole notches, each told as one step down or up.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
    bool handled = false;
    // WHEEL_DELTA, one notch, is 120. Example: two turns of 60 first send nothing, then one
    // DoMouseWheelUp; a turn of -240 sends two downs. Only the last step's answer is returned, and
    // a remainder waits for the next turn.
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    if (handled) return true;
    wheelAccumulator_ += WheelDelta;
    while (std::abs(wheelAccumulator_) >= WHEEL_DELTA) {
        if (wheelAccumulator_ < 0) {
            wheelAccumulator_ += WHEEL_DELTA;
            handled = DoMouseWheelDown(Shift, MousePos);
        } else {
            wheelAccumulator_ -= WHEEL_DELTA;
            handled = DoMouseWheelUp(Shift, MousePos);
        }
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::SendCancelMode(TControl* Sender) {
    // Each form among this control and its parents gets the call, with Sender passed on.
    for (TControl* control = this; control; control = control->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SendCancelMode(Sender);
}

HDC TControl::GetDeviceContext(HWND& WindowHandle) {
    // A windowless control draws with its parent window's context, its origin moved to this
    // control's corner and clipped to its size; WindowHandle tells the caller which window the
    // context must be released for.
    if (!parent_) throw EInvalidOperation(Format(SParentRequired, {Name()}));
    HDC dc = parent_->GetDeviceContext(WindowHandle);
    SetViewportOrgEx(dc, left_, top_, nullptr);
    IntersectClipRect(dc, 0, 0, width_, height_);
    return dc;
}

// ---- TControl: streaming ------------------------------------------------------------------

void TControl::ReadState(TReader* Reader) {
    // csReadingState keeps the control from showing (updateShowing) and sets tab orders aside
    // while it is read.
    controlState_.Include(csReadingState);
    // The reader's parent is joined first, so the properties read next apply inside it.
    if (auto* parent = dynamic_cast<TWinControl*>(Reader->Parent())) SetParent(parent);
    TComponent::ReadState(Reader);
    controlState_.Exclude(csReadingState);
    if (!parent_) return;
    // InsertControl skips these while reading; now the control takes whatever it still follows
    // from the parent.
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::Loaded() {
    TComponent::Loaded();
    // Rules are taken now that position and parent are final.
    UpdateAnchorRules();
}

// ---- TWinControl: life ---------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), objectInstance_(MakeObjectInstance(TWndMethod(this, &TWinControl::MainWndProc))),
      defWndProc_(WindowProcFromFunction(&DefWindowProcA)), brush_(std::make_unique<TBrush>()) {
    // objectInstance_ is a window procedure that calls MainWndProc on this object; defWndProc_
    // starts at the system default until createWindow takes the class's own. The background brush
    // starts in the control's colour, and CMColorChanged keeps them matched.
    brush_->SetColor(Color());
}

TWinControl::~TWinControl() {
    // The procedure is reset so messages during the teardown reach this class's handlers; the
    // window and children go before the object instance their window used is freed.
    WindowProc = TWndMethod(this, &TControl::WndProc);
    TWinControl::BeforeDestruction();
    FreeObjectInstance(objectInstance_);
}

// The window goes while the whole object still answers its messages; the
// children go with their parent, whoever owns them.
void TWinControl::BeforeDestruction() {
    if (DestructionPrepared()) return;
    // Marks this and its owned components as going, so AlignControl skips work during the
    // teardown.
    Destroying();
    if (parent_)
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, true);
    // The window goes first, while the object still answers its messages, and its children's
    // windows with it.
    if (handle_) DestroyHandle();
    // Children are freed last first; a delete takes a child out of these lists through its
    // SetParent(nullptr), so the count falls.
    while (ControlCount() > 0) {
        TControl* child = Controls(ControlCount() - 1);
        delete child;
        // A child that did not leave (it was not made with new) is let go here.
        if (ControlCount() > 0 && Controls(ControlCount() - 1) == child) removeChild(child);
    }
    TControl::BeforeDestruction();
}

// ---- TWinControl: the window ------------------------------------------------------------------

HWND TWinControl::Handle() {
    // Makes the window on first use, parents' windows first.
    HandleNeeded();
    return handle_;
}

void TWinControl::HandleNeeded() {
    if (handle_) return;
    if (parent_) parent_->HandleNeeded();
    CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
    // Only a control without a parent control can be hosted in a foreign window. An existing
    // window moves to the new host; without a window or a new host it is destroyed, and
    // UpdateControlState remakes it if the control should show.
    if (parentWindow_ == Value || parent_) return;
    if (handle_ && Value) {
        ::SetParent(handle_, Value);
    } else {
        DestroyHandle();
    }
    parentWindow_ = Value;
    UpdateControlState();
}

void TWinControl::CreateParams(TCreateParams& Params) {
    // Starts from empty parameters: a child window clipping its siblings, at the control's bounds,
    // under the parent's window (made if needed) or the foreign host. Containers also clip their
    // children and take part in dialog navigation. The class name is the control's class name.
    Params = TCreateParams();
    Params.Caption = text_;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (controlStyle_.Contains(csAcceptsControls)) {
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!Enabled()) Params.Style |= WS_DISABLED;
    if (tabStop_) Params.Style |= WS_TABSTOP;
    Params.X = left_;
    Params.Y = top_;
    Params.Width = width_;
    Params.Height = height_;
    Params.WndParent = parent_ ? parent_->Handle() : parentWindow_;
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.lpfnWndProc = WindowProcFromFunction(&DefWindowProcA);
    Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    Params.WindowClass.hInstance = HInstance();
    Params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& Params, LPCSTR ControlClassName) {
    const HINSTANCE instance = HInstance();
    // Copies a registered class from this module, or else a system class, so the control's own
    // class behaves like it; the copy is made this module's and non-global so it can be registered
    // under the control's name.
    if (GetClassInfoA(instance, ControlClassName, &Params.WindowClass) ||
        GetClassInfoA(nullptr, ControlClassName, &Params.WindowClass)) {
        Params.WindowClass.hInstance = instance;
        Params.WindowClass.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    }
}

void TWinControl::registerWindowClass(TCreateParams& Params) {
    // The class is registered with InitWndProc as its procedure. A class already registered with
    // that procedure is reused; one registered otherwise is unregistered and made anew. Failure
    // raises the OS error.
    const WNDPROC initial = InitialWindowProc();
    WNDCLASSA existing;
    if (GetClassInfoA(Params.WindowClass.hInstance, Params.WinClassName.c_str(), &existing)) {
        if (existing.lpfnWndProc == initial) return;
        UnregisterClassA(Params.WinClassName.c_str(), Params.WindowClass.hInstance);
    }
    WNDCLASSA windowClass = Params.WindowClass;
    windowClass.lpfnWndProc = initial;
    windowClass.lpszClassName = Params.WinClassName.c_str();
    if (!RegisterClassA(&windowClass)) RaiseLastOSError();
}

WNDPROC TWinControl::InitialWindowProc() {
    return WindowProcFromFunction(&TWinControl::InitWndProc);
}

LRESULT TWinControl::InitWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // The first message of a new window, sent from inside the window's creation.
    TWinControl* control = CreationControl;
    // A window of a framework class made by someone else gets no control.
    if (!control) return DefWindowProcA(Window, Msg, WParam, LParam);
    CreationControl = nullptr;
    control->handle_ = Window;
    // From now on the window's messages go straight to the object instance.
    SetWindowLongPtrA(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control->objectInstance_));
    // A child window without an id gets its handle as id, so ids differ among siblings.
    if ((GetWindowLongA(Window, GWL_STYLE) & WS_CHILD) && GetWindowLongPtrA(Window, GWLP_ID) == 0)
        SetWindowLongPtrA(Window, GWLP_ID, reinterpret_cast<LONG_PTR>(Window));
    SetPropA(Window, MAKEINTATOM(ControlAtom()), control);
    SetPropA(Window, MAKEINTATOM(WindowAtom()), control);
    // The first message reaches the control too.
    return CallWindowProcA(control->objectInstance_, Window, Msg, WParam, LParam);
}

// csCreating marks the control while its window is being made.
void TWinControl::CreateWnd() {
    // Cleared again on failure.
    controlState_.Include(csCreating);
    try {
        createWindow();
    } catch (...) {
        controlState_.Exclude(csCreating);
        throw;
    }
    controlState_.Exclude(csCreating);
}

void TWinControl::createWindow() {
    TCreateParams params;
    CreateParams(params);
    // A child window needs a parent window; CreateParams gives null only with neither a parent nor
    // a foreign host.
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(Format(SParentRequired, {Name()}));
    // The class's own procedure, a system one for a subclassed control, handles what the control
    // leaves to DefaultHandler.
    defWndProc_ = params.WindowClass.lpfnWndProc;
    registerWindowClass(params);
    CreationControl = this;
    try {
        CreateWindowHandle(params);
    } catch (...) {
        CreationControl = nullptr;
        throw;
    }
    CreationControl = nullptr;
    // No window came out: raises the OS error.
    if (!handle_) RaiseLastOSError();
    // The window holds the text from now on.
    text_.clear();
    // The window may sit elsewhere than asked; the fields take its real bounds.
    updateBounds();
    // With redraw on (LParam 1).
    Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
    if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    handle_ = CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(),
                              Params.Style, Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent,
                              nullptr, Params.WindowClass.hInstance, Params.Param);
}

void TWinControl::CreateHandle() {
    if (handle_) return;
    CreateWnd();
    SetPropA(handle_, MAKEINTATOM(ControlAtom()), this);
    SetPropA(handle_, MAKEINTATOM(WindowAtom()), this);
    // Placed behind the next later windowed sibling that has a window, since later siblings lie
    // above; HWND_TOP when none has. This keeps the window order matching winControls_.
    if (parent_)
        SetWindowPos(handle_, parent_->PrecedingWindow(this), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The client area exists now, so the children take their anchor rules against it.
    for (Integer i = 0; i < ControlCount(); ++i)
        Controls(i)->UpdateAnchorRules();
}

void TWinControl::DestroyHandle() {
    if (!handle_) return;
    // Children's windows go before the parent's.
    for (TWinControl* child : winControls_)
        child->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    // The control keeps the window's text until the next window.
    const AnsiString text = Text();
    // Canvases may still hold this window's context; they are released before the window goes.
    FreeDeviceContexts();
    DestroyWindowHandle();
    text_ = text;
}

void TWinControl::DestroyWindowHandle() {
    // Set while the window is destroyed, so WMWindowPosChanged reads no bounds from it.
    controlState_.Include(csDestroyingHandle);
    const BOOL destroyed = DestroyWindow(handle_);
    controlState_.Exclude(csDestroyingHandle);
    // A failed destroy raises and keeps handle_.
    if (!destroyed) RaiseLastOSError();
    handle_ = nullptr;
    showing_ = false;
}

void TWinControl::RecreateWnd() {
    // Goes through a message so descendants can take part; a control without a window does
    // nothing.
    if (handle_) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
    const bool wasFocused = Focused();
    DestroyHandle();
    // The window comes back only if the control should show; the focus then returns to the new
    // window.
    UpdateControlState();
    if (wasFocused && handle_) ::SetFocus(handle_);
}

void TWinControl::MainWndProc(TMessage& Message) {
    try {
        // Exceptions never cross into the system: Application reports them and the message ends
        // there. Device contexts are released either way.
        WindowProc(Message);
    } catch (...) {
        FreeDeviceContexts();
        Application->HandleException(this);
        return;
    }
    FreeDeviceContexts();
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
    // Handle() makes the window when needed; a missing context raises EOutOfResources.
    HDC dc = GetDC(Handle());
    if (!dc) throw EOutOfResources(SWindowDCError);
    WindowHandle = handle_;
    return dc;
}

void TWinControl::updateBounds() {
    RECT rect;
    GetWindowRect(handle_, &rect);
    // A child window's bounds are kept relative to its parent's client area, so the screen rect is
    // mapped into it; a top-level window keeps screen bounds.
    if (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) {
        if (HWND parentWindow = GetParent(handle_))
            MapWindowPoints(nullptr, parentWindow, reinterpret_cast<LPPOINT>(&rect), 2);
    }
    UpdateBoundsRect(rect);
}

// ---- TWinControl: showing ------------------------------------------------------------------

// Only a control whose chain of parents ends in a form, or in a window outside
// the framework, can show.
void TWinControl::UpdateControlState() {
    // Walks up to the topmost control; any ancestor not showing means nothing changes here.
    TWinControl* top = this;
    while (top->parent_) {
        top = top->parent_;
        if (!top->showing_) return;
    }
    if (dynamic_cast<TCustomForm*>(top) || top->parentWindow_) updateShowing();
}

void TWinControl::updateShowing() {
    // Shown when visible (or designing) and not being read.
    const bool show =
        (Visible() || ComponentState().Contains(csDesigning)) && !controlState_.Contains(csReadingState);
    if (show) {
        // Showing makes the window first, then each child decides, over a copy of the list since
        // their handling may change it; children's windows are shown before this one.
        HandleNeeded();
        for (TWinControl* child : std::vector<TWinControl*>(winControls_))
            child->updateShowing();
    }
    // Hiding does not recurse: the children's windows stay as they are inside the hidden one.
    if (!handle_ || showing_ == show) return;
    showing_ = show;
    try {
        Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
        // A failed show or hide leaves showing_ as it was.
        showing_ = !show;
        throw;
    }
}

void TWinControl::CMShowingChanged(TMessage&) {
    // Shows or hides without moving, sizing, reordering or activating.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
    // A control being hidden gives the focus back to its form first.
    if (!Visible() && parent_)
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
    TControl::CMVisibleChanged(Message);
    UpdateControlState();
}

void TWinControl::ShowControl(TControl*) {
    // Asks each parent in turn to show its child.
    if (parent_) parent_->ShowControl(this);
}

// ---- TWinControl: children ------------------------------------------------------------------

TControl* TWinControl::Controls(Integer Index) const {
    // Graphic children come first, then windowed ones. Example: with 2 graphic and 3 windowed
    // children, index 3 is the second windowed child and 5 or -1 raises EListError.
    const auto graphicCount = static_cast<Integer>(graphicControls_.size());
    if (Index < 0 || Index >= ControlCount()) throw EListError(Format(SListIndexError, {Index}));
    return Index < graphicCount ? graphicControls_[static_cast<std::size_t>(Index)]
                                : winControls_[static_cast<std::size_t>(Index - graphicCount)];
}

void TWinControl::insertChild(TControl* AControl) {
    // A new windowed child is last, on top, in the window order and last in the tab order.
    if (auto* windowed = dynamic_cast<TWinControl*>(AControl)) {
        winControls_.push_back(windowed);
        tabList_.push_back(windowed);
    } else {
        graphicControls_.push_back(AControl);
    }
    AControl->parent_ = this;
}

void TWinControl::removeChild(TControl* AControl) {
    // Only the parent's lists change; the child's window is left alone here.
    std::erase(graphicControls_, AControl);
    std::erase_if(winControls_, [AControl](TWinControl* c) { return c == AControl; });
    std::erase_if(tabList_, [AControl](TWinControl* c) { return c == AControl; });
    AControl->parent_ = nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
    // CM_CONTROLLISTCHANGE comes before the child joins the lists and CM_CONTROLCHANGE after;
    // LParam 1 means insertion and 0 removal, and RemoveControl sends them in reverse order.
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
    insertChild(AControl);
    // While reading, the inherited values, showing and aligning wait for ReadState.
    if (!AControl->ComponentState().Contains(csReading)) {
        AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        if (auto* windowed = dynamic_cast<TWinControl*>(AControl)) {
            windowed->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
            windowed->UpdateControlState();
        } else if (handle_) {
            AControl->Invalidate();
        }
        AlignControl(AControl);
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (auto* windowed = dynamic_cast<TWinControl*>(AControl)) {
        // A windowed child leaving gives up the focus and its window.
        if (TCustomForm* form = GetParentForm(windowed)) form->DefocusControl(windowed, true);
        windowed->DestroyHandle();
    } else {
        AControl->InvalidateControl();
    }
    removeChild(AControl);
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
    // True when Control is this one or lies anywhere below it.
    while (Control && Control != this)
        Control = Control->Parent();
    return Control != nullptr;
}

// The topmost child under Pos that answers CM_HITTEST: windowed children lie above graphic ones.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
    // CM_HITTEST gets Pos in the child's own coordinates.
    auto hits = [&](TControl* control) {
        if (!control->Visible() || (!control->Enabled() && !AllowDisabled)) return false;
        if (!pointInRect(control->BoundsRect(), Pos)) return false;
        const TPoint local{Pos.x - control->Left(), Pos.y - control->Top()};
        return control->Perform(CM_HITTEST, 0, paramOf(local)) != 0;
    };
    // The last child in a list lies on top, so the lists are searched backwards.
    if (AllowWinControls)
        for (auto it = winControls_.rbegin(); it != winControls_.rend(); ++it)
            if (hits(*it)) return *it;
    for (auto it = graphicControls_.rbegin(); it != graphicControls_.rend(); ++it)
        if (hits(*it)) return *it;
    return nullptr;
}

TControl* TWinControl::FindChildControl(const AnsiString& ControlName) const {
    for (Integer i = 0; i < ControlCount(); ++i)
        if (SameText(Controls(i)->Name(), ControlName)) return Controls(i);
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    // Stops at the first child that answers non-zero, so only one child takes, for example, a
    // dialog key.
    for (Integer i = 0; i < ControlCount(); ++i) {
        Controls(i)->WindowProc(Message);
        if (Message.Result != 0) return;
    }
}

// The control and its windowed children paint into DC with the control's
// top-left corner at X, Y; csPaintCopy tells them the DC is not their own.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
    controlState_.Include(csPaintCopy);
    // Each child's PaintTo shifts an origin already shifted here, so nested children land at their
    // parents' offsets; graphic children paint inside WM_PAINT through PaintControls.
    const int saved = SaveDC(DC);
    try {
        POINT origin;
        GetWindowOrgEx(DC, &origin);
        SetWindowOrgEx(DC, origin.x - X, origin.y - Y, nullptr);
        IntersectClipRect(DC, 0, 0, width_, height_);
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
        Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        for (TWinControl* child : winControls_)
            if (child->Visible()) child->PaintTo(DC, child->left_, child->top_);
    } catch (...) {
        RestoreDC(DC, saved);
        controlState_.Exclude(csPaintCopy);
        throw;
    }
    RestoreDC(DC, saved);
    controlState_.Exclude(csPaintCopy);
}

// A visible window scrolls its pixels and child windows at once; the
// children without a window (or all of them, while it is hidden) move here.
void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
    const bool visible = handle_ && IsWindowVisible(handle_);
    if (visible) ScrollWindow(handle_, DeltaX, DeltaY, nullptr, nullptr);
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        auto* windowed = dynamic_cast<TWinControl*>(control);
        // Windowless children, and windowed ones still without a window, only change their fields;
        // a hidden window's windowed children move through SetWindowPos, whose WM_WINDOWPOSCHANGED
        // updates their fields.
        if (!windowed || !windowed->handle_) {
            control->left_ += DeltaX;
            control->top_ += DeltaY;
        } else if (!visible) {
            SetWindowPos(windowed->handle_, nullptr, windowed->left_ + DeltaX, windowed->top_ + DeltaY,
                         windowed->width_, windowed->height_, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Alignments and anchors are applied again for the new positions.
    Realign();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    // Only children owned by Root are written nested in this control.
    for (Integer i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Owner() == Root) Proc(Controls(i));
}

HWND TWinControl::PrecedingWindow(TControl* Control) const {
    auto it = std::find(winControls_.begin(), winControls_.end(), Control);
    if (it != winControls_.end())
        for (++it; it != winControls_.end(); ++it)
            if ((*it)->handle_) return (*it)->handle_;
    return HWND_TOP;
}

void TWinControl::SetZOrderOf(TControl* Control, bool TopMost) {
    // TopMost moves the child to the end of its list, on top, otherwise to the front; a windowed
    // child's window follows, and a graphic child repaints.
    if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
        std::erase(winControls_, windowed);
        winControls_.insert(TopMost ? winControls_.end() : winControls_.begin(), windowed);
        if (windowed->handle_)
            SetWindowPos(windowed->handle_, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        std::erase(graphicControls_, Control);
        graphicControls_.insert(TopMost ? graphicControls_.end() : graphicControls_.begin(), Control);
        Control->Invalidate();
    }
}

// ---- TWinControl: alignment --------------------------------------------------------------

void TWinControl::DisableAlign() {
    // Nests: only the last EnableAlign realigns, and only if a request came in meanwhile.
    ++alignLevel_;
}

void TWinControl::EnableAlign() {
    --alignLevel_;
    if (alignLevel_ == 0 && controlState_.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
    AlignControl(nullptr);
}

// Children are placed only while the window exists: its client area is what they share.
void TWinControl::AlignControl(TControl* AControl) {
    // Without a window, or while destroying, requests are dropped, not deferred.
    if (!handle_ || ComponentState().Contains(csDestroying)) return;
    if (alignLevel_ != 0) {
        controlState_.Include(csAlignmentNeeded);
        return;
    }
    // Held disabled while aligning: the children's SetBounds ask the parent to align again, which
    // only sets csAlignmentNeeded, and that flag is cleared before EnableAlign so no second pass
    // follows.
    DisableAlign();
    try {
        TRect rect = GetClientRect();
        AlignControls(AControl, rect);
    } catch (...) {
        controlState_.Exclude(csAlignmentNeeded);
        EnableAlign();
        throw;
    }
    controlState_.Exclude(csAlignmentNeeded);
    EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::FlipChildren(bool AllLevels) {
    if (ControlCount() == 0) return;
    // Collected before flipping, since flipping changes each one's alignment.
    std::vector<TControl*> edgeAligned;
    for (Integer i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Align() == alLeft || Controls(i)->Align() == alRight)
            edgeAligned.push_back(Controls(i));
    DisableAlign();
    try {
        DoFlipChildren();
        for (TControl* control : edgeAligned)
            control->SetAlign(control->Align() == alLeft ? alRight : alLeft);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
    if (!AllLevels) return;
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* windowed = dynamic_cast<TWinControl*>(Controls(i))) windowed->FlipChildren(true);
}

void TWinControl::DoFlipChildren() {
    const Integer width = ClientWidth();
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        // Mirrors each child across the client width. Example: width 300, child left 20 and width
        // 50: new left 230.
        control->SetLeft(width - control->Width() - control->Left());
    }
}

namespace {

// Places the children of one alignment in Rect, which shrinks by what they take.
class ChildAligner {
public:
    explicit ChildAligner(TRect& Rect) : rect_(Rect) {}

    // Example: rect 0,0,200,100 and an alTop child of height 20: it gets 0,0,200,20 and the rect's
    // top moves to 20; if its constraints hold it at 15, the top moves back to 15. Across its edge
    // the child spans the rect, unless the rect is already inverted, when it keeps its own size.
    void place(TControl* Control, TAlign Align) {
        Integer width = Align == alLeft || Align == alRight || Align == alCustom || rect_.Width() < 0
                            ? Control->Width()
                            : rect_.Width();
        Integer height = Align == alTop || Align == alBottom || Align == alCustom || rect_.Height() < 0
                             ? Control->Height()
                             : rect_.Height();
        Integer left = rect_.Left;
        Integer top = rect_.Top;
        switch (Align) {
        case alTop:
            rect_.Top += height;
            break;
        case alBottom:
            rect_.Bottom -= height;
            top = rect_.Bottom;
            break;
        case alLeft:
            rect_.Left += width;
            break;
        case alRight:
            rect_.Right -= width;
            left = rect_.Right;
            break;
        case alCustom:
            // alCustom keeps its own place and size and takes no room.
            left = Control->Left();
            top = Control->Top();
            break;
        default:
            break;
        }
        Control->SetBounds(left, top, width, height);
        // A control that kept another size (its constraints) takes what it took.
        const Integer extraWidth = width - Control->Width();
        const Integer extraHeight = height - Control->Height();
        switch (Align) {
        case alTop:
            rect_.Top -= extraHeight;
            break;
        case alBottom:
            rect_.Bottom += extraHeight;
            break;
        case alLeft:
            rect_.Left -= extraWidth;
            break;
        case alRight:
            rect_.Right += extraWidth;
            break;
        default:
            break;
        }
    }

private:
    TRect& rect_;
};

} // namespace

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    // With nothing aligned or anchored no child moves.
    const bool anyToPlace =
        std::any_of(graphicControls_.begin(), graphicControls_.end(),
                    [](TControl* c) { return c->Align() != alNone || c->Anchors() != DefaultAnchors; }) ||
        std::any_of(winControls_.begin(), winControls_.end(),
                    [](TControl* c) { return c->Align() != alNone || c->Anchors() != DefaultAnchors; });
    if (anyToPlace) {
        AdjustClientRect(Rect);
        ChildAligner aligner(Rect);
        // Top and bottom go first, spanning the full width; left and right share the height they
        // leave; client takes the rest. alCustom children keep their bounds, and alNone children
        // only follow their anchors.
        for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone})
            for (TControl* control : alignedChildren(align, AControl)) {
                control->anchorMove_ = true;
                try {
                    // Anchors apply to unaligned controls and to aligned ones whose anchors differ
                    // from their alignment's.
                    if (align == alNone || control->Anchors() != anchorsOfAlign(align))
                        control->applyAnchors();
                    if (align != alNone) aligner.place(control, align);
                } catch (...) {
                    control->anchorMove_ = false;
                    throw;
                }
                control->anchorMove_ = false;
            }
    }
    // A showing container may then fit its own size.
    if (Showing()) AdjustSize();
}

// The visible children of one alignment in the order they take their places:
// by position along the edge, the control that changed winning a tie.
std::vector<TControl*> TWinControl::alignedChildren(TAlign Align, TControl* AControl) const {
    std::vector<TControl*> list;
    // Aligned children count only while visible; unaligned ones count either way.
    auto qualifies = [Align](TControl* c) {
        return c->Align() == Align && (Align == alNone || c->Visible());
    };
    // The control that asked goes first; each other one is inserted before the first entry it
    // sorts before.
    if (AControl && AControl->Parent() == this && qualifies(AControl)) list.push_back(AControl);
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (control == AControl || !qualifies(control)) continue;
        auto position = list.begin();
        while (position != list.end() && !alignsBefore(control, *position, Align))
            ++position;
        list.insert(position, control);
    }
    return list;
}

// Moves the control as its anchors ask, for the parent's current client size.
void TControl::applyAnchors() {
    // No rules were taken (default anchors, or no parent size yet): nothing moves.
    if (originalParentSize_.x == 0 || originalParentSize_.y == 0 || !parent_) return;
    TPoint parentSize{parent_->Width(), parent_->Height()};
    // The parent's client area when it has a window, else its outer size.
    if (parent_->HandleAllocated()) {
        const TRect client = parent_->ClientRect();
        parentSize = {client.Right, client.Bottom};
    }
    Integer left = left_;
    Integer top = top_;
    Integer width = width_;
    Integer height = height_;
    // Examples with an original client width of 300: left and right anchors with width 100 give
    // width 200 in a parent 400 wide; right only with left 180 gives left 280; neither, with the
    // stored centre 125 and width 50, gives left 225 in a parent 600 wide.
    if (anchors_.Contains(akRight)) {
        if (anchors_.Contains(akLeft))
            width = parentSize.x - (originalParentSize_.x - anchorRules_.x);
        else
            left = parentSize.x - (originalParentSize_.x - anchorRules_.x);
    } else if (!anchors_.Contains(akLeft)) {
        left = MulDiv(anchorRules_.x, parentSize.x, originalParentSize_.x) - width / 2;
    }
    if (anchors_.Contains(akBottom)) {
        if (anchors_.Contains(akTop))
            height = parentSize.y - (originalParentSize_.y - anchorRules_.y);
        else
            top = parentSize.y - (originalParentSize_.y - anchorRules_.y);
    } else if (!anchors_.Contains(akTop)) {
        top = MulDiv(anchorRules_.y, parentSize.y, originalParentSize_.y) - height / 2;
    }
    SetBounds(left, top, width, height);
}

// ---- TWinControl: bounds --------------------------------------------------------------------

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    if (!checkNewSize(AWidth, AHeight)) return;
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    // A window is moved by the system and the fields follow from WM_WINDOWPOSCHANGED; without a
    // window, or while it is minimised, only the fields change.
    if (handle_ && !IsIconic(handle_)) {
        SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        left_ = ALeft;
        top_ = ATop;
        width_ = AWidth;
        height_ = AHeight;
    }
    UpdateAnchorRules();
    RequestAlign();
}

TRect TWinControl::GetClientRect() {
    if (!handle_) return TControl::GetClientRect();
    RECT rect;
    ::GetClientRect(handle_, &rect);
    return rect;
}

TPoint TWinControl::GetClientOrigin() {
    // Makes the window if needed; the origin is its client area's top-left corner on screen.
    TPoint origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    return origin;
}

void TWinControl::SetParent(TWinControl* AParent) {
    if (parent_ == AParent) return;
    // A top-level window becoming a child (or the reverse) is made anew.
    if (!parent_ && !parentWindow_ && handle_) DestroyHandle();
    TControl::SetParent(AParent);
}

// ---- TWinControl: messages -------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // The form may refuse the focus, and then the message goes no further.
        if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
        break;
    case WM_KILLFOCUS:
        // While csFocusing is set, losing the focus is swallowed.
        if (controlState_.Contains(csFocusing)) return;
        break;
    case WM_NCHITTEST:
        TControl::WndProc(Message);
        // A point the window leaves transparent still belongs to it where a graphic child lies.
        if (Message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(pointOf(Message.LParam)), false))
            Message.Result = HTCLIENT;
        return;
    case WM_CANCELMODE:
        // A captured graphic child hears the cancel as well as the window.
        if (handle_ && GetCapture() == handle_ && captureControl && captureControl->Parent() == this)
            captureControl->Perform(WM_CANCELMODE, 0, 0);
        break;
    default:
        // Mouse messages meant for a graphic child go to it instead of this control; if the child
        // left Result 0 the window's default procedure still sees the message. The wheel takes its
        // own path to WMMouseWheel.
        if (isMouseMessage(Message.Msg) && Message.Msg != WM_MOUSEWHEEL && isControlMouseMessage(Message)) {
            if (Message.Result == 0 && handle_)
                DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        // Keys are dropped while a drag runs.
        if (isKeyMessage(Message.Msg) && DragManager::Active()) return;
    }
    TControl::WndProc(Message);
}

// The capture control, or else the graphic child under the mouse, takes the message.
bool TWinControl::isControlMouseMessage(TMessage& Message) {
    TControl* control = nullptr;
    // While this window holds the capture only the captured graphic child takes messages, and none
    // otherwise; without the capture, the child under the pointer does.
    if (handle_ && GetCapture() == handle_) {
        if (captureControl && captureControl->Parent() == this) control = captureControl;
    } else {
        control = ControlAtPos(pointOf(Message.LParam), false);
    }
    if (!control) return false;
    const TPoint pos = pointOf(Message.LParam);
    // The position is made local to the child.
    Message.Result = control->Perform(Message.Msg, Message.WParam,
                                      paramOf({pos.x - control->Left(), pos.y - control->Top()}));
    return true;
}

void TWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        WMPaint(Message);
        break;
    case WM_ERASEBKGND:
        WMEraseBkgnd(Message);
        break;
    case WM_SIZE:
        WMSize(Message);
        break;
    case WM_MOVE:
        WMMove(Message);
        break;
    case WM_WINDOWPOSCHANGING:
        WMWindowPosChanging(Message);
        break;
    case WM_WINDOWPOSCHANGED:
        WMWindowPosChanged(Message);
        break;
    case WM_GETMINMAXINFO:
        WMGetMinMaxInfo(Message);
        break;
    case WM_SETCURSOR:
        WMSetCursor(Message);
        break;
    case WM_SETFOCUS:
        WMSetFocus(Message);
        break;
    case WM_KILLFOCUS:
        WMKillFocus(Message);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WMKeyDown(Message);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WMKeyUp(Message);
        break;
    case WM_CHAR:
        WMChar(Message);
        break;
    case WM_NCDESTROY:
        WMNCDestroy(Message);
        break;
    case WM_MOUSEWHEEL:
        WMMouseWheel(Message);
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(Message);
        break;
    case WM_COMMAND:
        // Commands and notifications go back to the control that sent them as CN_ messages; a
        // sender that is no control is handled here.
        if (!reflectToChild(reinterpret_cast<HWND>(Message.LParam), Message)) TControl::Dispatch(Message);
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NotifyHeader*>(Message.LParam);
        if (!header || !reflectToChild(header->hwndFrom, Message)) TControl::Dispatch(Message);
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        // Scroll messages from a scroll bar window go to it; with LParam 0 the message is this
        // window's own.
        if (!Message.LParam || !reflectToChild(reinterpret_cast<HWND>(Message.LParam), Message))
            TControl::Dispatch(Message);
        break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: {
        // Owner-draw requests go to the drawn control; menus and senders that are no control stay
        // here.
        HWND child = HandleAllocated() ? ownerDrawnControl(handle_, Message) : nullptr;
        if (!child || !reflectToChild(child, Message)) TControl::Dispatch(Message);
        break;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        CNKeyDown(Message);
        break;
    case CN_CHAR:
        CNChar(Message);
        break;
    case CN_SYSCHAR:
        CNSysChar(Message);
        break;
    case CM_DIALOGKEY:
        CMDialogKey(Message);
        break;
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
    case CM_SYSCOLORCHANGE:
    case CM_WININICHANGE:
    case CM_FONTCHANGE:
    case CM_TIMECHANGE:
    case CM_SYSFONTCHANGED:
        // Handed to every child, the first non-zero answer ending it.
        Broadcast(Message);
        break;
    case CM_SHOWINGCHANGED:
        CMShowingChanged(Message);
        break;
    case CM_ENTER:
        CMEnter(Message);
        break;
    case CM_EXIT:
        CMExit(Message);
        break;
    case CM_RECREATEWND:
        CMRecreateWnd(Message);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(Message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(Message);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(Message);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(Message);
        break;
    case CM_CTL3DCHANGED:
        CMCtl3DChanged(Message);
        break;
    case CM_PARENTCTL3DCHANGED:
        CMParentCtl3DChanged(Message);
        break;
    case CM_SHOWHINTCHANGED:
        // A change here tells the children, which take it if they follow this control.
        notifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    case CM_BIDIMODECHANGED:
        notifyControls(CM_PARENTBIDIMODECHANGED);
        break;
    case CM_CURSORCHANGED:
        CMCursorChanged(Message);
        break;
    case CM_INVALIDATE:
        CMInvalidate(Message);
        break;
    default:
        TControl::Dispatch(Message);
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    // Without a window, text messages are kept by TControl::DefaultHandler.
    if (!handle_) {
        TControl::DefaultHandler(Message);
        return;
    }
    if (Message.Msg >= WM_CTLCOLORMSGBOX && Message.Msg <= WM_CTLCOLORSTATIC) {
        // The child control answers for its own colours.
        Message.Result = SendMessageA(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg,
                                      Message.WParam, Message.LParam);
        return;
    }
    // Everything else reaches the class's own procedure, the system default or the subclassed
    // control's.
    Message.Result = CallWindowProcA(defWndProc_, handle_, Message.Msg, Message.WParam, Message.LParam);
}

bool TWinControl::reflectToChild(HWND Child, TMessage& Message) {
    // Only windows that belong to a control can take a reflected message; its result goes back to
    // the sender.
    TWinControl* control = FindControl(Child);
    if (!control) return false;
    Message.Result = control->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return true;
}

void TWinControl::notifyControls(UINT Msg) {
    TMessage message{Msg, 0, 0, 0};
    Broadcast(message);
}

void TWinControl::WMNCDestroy(TMessage& Message) {
    DefaultHandler(Message);
    // The window's last message: from here the control has no window, whoever destroyed it.
    handle_ = nullptr;
    showing_ = false;
}

void TWinControl::WMWindowPosChanging(TMessage& Message) {
    auto* position = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    // Only real size changes are checked, and not while reading or destroying; a refused resize
    // becomes SWP_NOSIZE and an allowed one takes the constrained size.
    if (position && !(position->flags & SWP_NOSIZE) && !ComponentState().Contains(csReading) &&
        !ComponentState().Contains(csDestroying)) {
        Integer width = position->cx;
        Integer height = position->cy;
        if (!checkNewSize(width, height))
            position->flags |= SWP_NOSIZE;
        else {
            position->cx = width;
            position->cy = height;
        }
    }
    DefaultHandler(Message);
}

// The window's constraints are the sizes the user may drag it to.
void TWinControl::WMGetMinMaxInfo(TMessage& Message) {
    // After the default fills in the limits, set constraints replace them; OnConstrainedResize
    // then sees and may change the tracking sizes themselves.
    DefaultHandler(Message);
    auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
    if (!info || ComponentState().Contains(csReading)) return;
    Integer minWidth = constraints_->MinWidth();
    Integer minHeight = constraints_->MinHeight();
    Integer maxWidth = constraints_->MaxWidth();
    Integer maxHeight = constraints_->MaxHeight();
    if (minWidth > 0) info->ptMinTrackSize.x = minWidth;
    if (minHeight > 0) info->ptMinTrackSize.y = minHeight;
    if (maxWidth > 0) info->ptMaxTrackSize.x = maxWidth;
    if (maxHeight > 0) info->ptMaxTrackSize.y = maxHeight;
    ConstrainedResize(info->ptMinTrackSize.x, info->ptMinTrackSize.y, info->ptMaxTrackSize.x,
                      info->ptMaxTrackSize.y);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
    // The fields follow the window after every move or size, except while it is being destroyed.
    if (!controlState_.Contains(csDestroyingHandle)) updateBounds();
    DefaultHandler(Message);
}

void TWinControl::WMSize(TMessage& Message) {
    updateBounds();
    DefaultHandler(Message);
    // Children are placed again for the new client area, and OnResize fires unless loading.
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& Message) {
    DefaultHandler(Message);
    updateBounds();
}

void TWinControl::WMSetCursor(TMessage& Message) {
    // Only for this window's client area. The screen-wide cursor wins; otherwise the graphic child
    // under the pointer, then this control. When all are crDefault the class cursor is left to the
    // default procedure.
    if (reinterpret_cast<HWND>(Message.WParam) == handle_ &&
        static_cast<SHORT>(LOWORD(Message.LParam)) == HTCLIENT) {
        TCursor cursor = Screen->Cursor();
        if (cursor == crDefault) {
            POINT pos;
            GetCursorPos(&pos);
            if (TControl* child = ControlAtPos(ScreenToClient(pos), false)) cursor = child->Cursor();
            if (cursor == crDefault) cursor = Cursor();
        }
        if (cursor != crDefault) {
            ::SetCursor(Screen->Cursors(cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::CMCursorChanged(TMessage&) {
    // Not while any window holds the capture, and at once only when the pointer is over this
    // control.
    if (!handle_ || GetCapture()) return;
    POINT pos;
    GetCursorPos(&pos);
    if (FindDragTarget(pos, false) == this)
        Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), HTCLIENT);
}

void TWinControl::CMInvalidate(TMessage&) {
    if (handle_) InvalidateRect(handle_, nullptr, controlStyle_.Contains(csOpaque) ? FALSE : TRUE);
}

// The wheel reaches the control under the pointer, which turns it or hands
// it on to its parents, not the form's focused control.
void TWinControl::WMMouseWheel(TMessage& Message) {
    // Packs the shift set into the low word beside the delta, as CMMouseWheel reads it.
    const TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(Message.WParam));
    const WPARAM wheel = MAKEWPARAM(static_cast<WORD>(shift.Bits()), HIWORD(Message.WParam));
    Message.Result = Perform(CM_MOUSEWHEEL, wheel, Message.LParam);
    // No control up the chain took it, so the default procedure gets it.
    if (Message.Result == 0) DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TMessage& Message) {
    if (Message.Result != 0) return;
    // A graphic child under the pointer gets the first chance, with the window handle in WParam.
    if (TControl* child = ControlAtPos(ScreenToClient(pointOf(Message.LParam)), false))
        Message.Result = child->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle_), Message.LParam);
    if (Message.Result == 0) TControl::WMContextMenu(Message);
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
    if (!Enabled() && parent_)
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
    // The window is enabled or disabled to match, after a disabled control gives up the focus.
    if (handle_) EnableWindow(handle_, Enabled() ? TRUE : FALSE);
    TControl::CMEnabledChanged(Message);
}

void TWinControl::CMFontChanged(TMessage& Message) {
    TControl::CMFontChanged(Message);
    // The window takes the new font without redrawing (LParam 0); following children then take it
    // too.
    if (handle_) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
    notifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& Message) {
    TControl::CMColorChanged(Message);
    // The background brush follows the colour; following children then take it too.
    brush_->SetColor(Color());
    notifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::SetCtl3D(bool Value) {
    if (ctl3D_ == Value) return;
    ctl3D_ = Value;
    parentCtl3D_ = false;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
    if (parentCtl3D_ == Value) return;
    parentCtl3D_ = Value;
    if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
    notifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
    if (!parentCtl3D_ || !parent_) return;
    SetCtl3D(parent_->Ctl3D());
    parentCtl3D_ = true;
}

// ---- TWinControl: focus and tab order ------------------------------------------------------

bool TWinControl::CanFocus() {
    // Focusable only inside a form, with this control and every parent below the form visible and
    // enabled; the form's own state is not checked here.
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (TControl* control = this; control != form; control = control->Parent())
        if (!control->Visible() || !control->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() {
    // Only a window that has the keyboard focus.
    return handle_ && GetFocus() == handle_;
}

void TWinControl::SetFocus() {
    // Through the form when there is one; a control hosted in a foreign window takes the focus
    // directly, and otherwise the call raises.
    if (TCustomForm* form = GetParentForm(this)) {
        form->FocusControl(this);
    } else if (parentWindow_) {
        ::SetFocus(Handle());
    } else {
        throw EInvalidOperation(Format(SParentRequired, {Name()}));
    }
}

Integer TWinControl::TabOrder() const {
    // The position in the parent's tab list, -1 without a parent.
    if (!parent_) return -1;
    const auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

// While the parent is being read, the orders are kept and sorted out once all children are there.
void TWinControl::SetTabOrder(Integer Value) {
    // While reading, the order is only recorded; ReadState's fixupTabList applies it.
    if (controlState_.Contains(csReadingState) || ComponentState().Contains(csReading)) {
        pendingTabOrder_ = Value;
        return;
    }
    if (!parent_) return;
    auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped into the list without this control. Example: with three others, 10 puts it last (3)
    // and -1 first (0).
    const auto position =
        static_cast<std::size_t>(std::clamp<Integer>(Value, 0, static_cast<Integer>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), this);
}

void TWinControl::fixupTabList() {
    // Recorded orders are applied lowest first, ties in list order. Example: A wants 2, B 0 and C
    // 1: B goes to 0, C to 1, A to 2, leaving B, C, A in front.
    std::vector<TWinControl*> pending;
    for (TWinControl* child : tabList_)
        if (child->pendingTabOrder_ >= 0) pending.push_back(child);
    std::stable_sort(pending.begin(), pending.end(), [](TWinControl* a, TWinControl* b) {
        return a->pendingTabOrder_ < b->pendingTabOrder_;
    });
    for (TWinControl* child : pending) {
        const Integer order = child->pendingTabOrder_;
        // Cleared so a later fixup does not apply it again.
        child->pendingTabOrder_ = -1;
        child->SetTabOrder(order);
    }
}

void TWinControl::SetTabStop(bool Value) {
    if (tabStop_ == Value) return;
    tabStop_ = Value;
    if (handle_) {
        // The live window's style is changed to match.
        const LONG style = GetWindowLongA(handle_, GWL_STYLE);
        SetWindowLongA(handle_, GWL_STYLE,
                       Value ? style | static_cast<LONG>(WS_TABSTOP)
                             : style & ~static_cast<LONG>(WS_TABSTOP));
    }
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
    // Depth first: each windowed child in tab order, followed by its own children.
    for (TWinControl* child : tabList_) {
        List.push_back(child);
        child->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const auto count = static_cast<Integer>(list.size());
    auto found = std::find(list.begin(), list.end(), CurControl);
    // A CurControl not in the list starts the search so the first step lands on the first entry
    // (forward) or the last (backward). Steps wrap around: forward from the last of 4 gives index
    // 0. Each entry is tried once, CurControl last; CheckParent keeps only direct children.
    const Integer start = found != list.end() ? static_cast<Integer>(found - list.begin())
                          : GoForward         ? count - 1
                                              : 0;
    Integer index = start;
    do {
        index = GoForward ? (index + 1) % count : (index + count - 1) % count;
        TWinControl* candidate = list[static_cast<std::size_t>(index)];
        if (candidate->CanFocus() && (!CheckTabStop || candidate->TabStop()) &&
            (!CheckParent || candidate->Parent() == this))
            return candidate;
    } while (index != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // Tab-stop searches range over every level; without tab stops only direct children count.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        next->SetFocus();
}

void TWinControl::SelectFirst() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    // A tab stop first, else any control that can take the focus.
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (!first) first = FindNextControl(nullptr, true, false, false);
    if (first) form->SetActiveControl(first);
}

void TWinControl::WMSetFocus(TMessage& Message) {
    DefaultHandler(Message);
}

void TWinControl::WMKillFocus(TMessage& Message) {
    DefaultHandler(Message);
}

void TWinControl::CMEnter(TMessage&) {
    DoEnter();
}

void TWinControl::CMExit(TMessage&) {
    DoExit();
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// ---- TWinControl: keys ----------------------------------------------------------------------

bool TWinControl::DoKeyDown(TMessage& Message) {
    TCustomForm* form = GetParentForm(this);
    // A form with KeyPreview sees the key before the control, and its handling ends the message.
    if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
    if (controlStyle_.Contains(csNoStdEvents)) return false;
    TWMKey key(Message);
    Word code = key.CharCode();
    KeyDown(code, KeyDataToShiftState(key.KeyData()));
    key.SetCharCode(code);
    // A handler that sets the key to 0 used it, and DefaultHandler is then skipped.
    return code == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
    if (controlStyle_.Contains(csNoStdEvents)) return false;
    TWMKey key(Message);
    Word code = key.CharCode();
    KeyUp(code, KeyDataToShiftState(key.KeyData()));
    key.SetCharCode(code);
    return code == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
    if (controlStyle_.Contains(csNoStdEvents)) return false;
    TWMKey key(Message);
    // Likewise, a zero character means used.
    char character = static_cast<char>(key.CharCode());
    KeyPress(character);
    key.SetCharCode(static_cast<Byte>(character));
    return character == 0;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TMessage& Message) {
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
    if (!DoKeyPress(Message)) DefaultHandler(Message);
}

// A key the window does not want (WM_GETDLGCODE) is offered to the form as a
// dialog key: Tab and the arrows move the focus, Enter and Esc reach the
// default and cancel buttons. Result 1 means the key was used.
void TWinControl::CNKeyDown(TMessage& Message) {
    // Result 1 (used) is the default; every path that does not use the key clears it.
    Message.Result = 1;
    // Menu shortcuts go to the form first.
    if (isMenuKey(Message)) return;
    if (Message.Msg == CN_KEYDOWN) {
        const TWMKey key(Message);
        LRESULT wanted = 0;
        switch (key.CharCode()) {
        case VK_TAB:
            wanted = DLGC_WANTTAB;
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            wanted = DLGC_WANTARROWS;
            break;
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL:
            wanted = DLGC_WANTALLKEYS;
            break;
        default:
            break;
        }
        TCustomForm* form = GetParentForm(this);
        // Example: Tab in a control whose WM_GETDLGCODE lacks DLGC_WANTTAB and which does not want
        // it as a special key is offered to the form; if the form uses it, the key stops here.
        if (wanted != 0 && Perform(CM_WANTSPECIALKEY, key.CharCode(), 0) == 0 &&
            (Perform(WM_GETDLGCODE, 0, 0) & wanted) == 0 && form &&
            form->Perform(CM_DIALOGKEY, key.CharCode(), static_cast<LPARAM>(key.KeyData())) != 0)
            return;
    }
    Message.Result = 0;
}

// Characters the window does not want are the form's accelerators (CM_DIALOGCHAR).
void TWinControl::CNChar(TMessage& Message) {
    Message.Result = 1;
    const TWMKey key(Message);
    TCustomForm* form = GetParentForm(this);
    if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && form &&
        form->Perform(CM_DIALOGCHAR, key.CharCode(), static_cast<LPARAM>(key.KeyData())) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
    Message.Result = 1;
    const TWMKey key(Message);
    TCustomForm* form = GetParentForm(this);
    // Alt+Space is left to the system menu; other Alt characters are offered to the form as
    // accelerators.
    if (key.CharCode() != VK_SPACE && form &&
        form->Perform(CM_DIALOGCHAR, key.CharCode(), static_cast<LPARAM>(key.KeyData())) != 0)
        return;
    Message.Result = 0;
}

bool TWinControl::isMenuKey(TMessage& Message) {
    TCustomForm* form = GetParentForm(this);
    return form && form->IsShortCut(Message);
}

void TWinControl::CMDialogKey(TMessage& Message) {
    Broadcast(Message);
}

// ---- TWinControl: painting -------------------------------------------------------------------

void TWinControl::WMPaint(TMessage& Message) {
    // A window without children lets its class paint; a custom-painted one or one with children
    // paints through PaintHandler.
    if (!controlState_.Contains(csCustomPaint) && ControlCount() == 0)
        DefaultHandler(Message);
    else
        PaintHandler(Message);
}

// The window paints what its opaque graphic children leave uncovered, then the children paint.
void TWinControl::PaintHandler(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    PAINTSTRUCT paint;
    // A WM_PAINT that carries a DC paints into it; otherwise a paint cycle is begun here and ended
    // even on exception.
    if (!dc) dc = BeginPaint(Handle(), &paint);
    try {
        if (graphicControls_.empty()) {
            PaintWindow(dc);
        } else {
            const int saved = SaveDC(dc);
            int clip = SIMPLEREGION;
            // Opaque graphic children are cut out of the clip so the window does not paint under
            // them; if they cover it all, PaintWindow is skipped.
            for (TControl* child : graphicControls_)
                if (child->Visible() && child->ControlStyle().Contains(csOpaque)) {
                    clip = ExcludeClipRect(dc, child->Left(), child->Top(), child->Left() + child->Width(),
                                           child->Top() + child->Height());
                    if (clip == NULLREGION) break;
                }
            if (clip != NULLREGION) PaintWindow(dc);
            RestoreDC(dc, saved);
        }
        // Graphic children paint last, over the window.
        PaintControls(dc, nullptr);
    } catch (...) {
        if (!Message.WParam) EndPaint(handle_, &paint);
        throw;
    }
    if (!Message.WParam) EndPaint(handle_, &paint);
}

void TWinControl::PaintWindow(HDC DC) {
    TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
    DefaultHandler(message);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
    auto it = graphicControls_.begin();
    // From First onward in list order, so later children paint over earlier ones; a First not in
    // the list paints none.
    if (First) it = std::find(graphicControls_.begin(), graphicControls_.end(), First);
    for (; it != graphicControls_.end(); ++it) {
        TControl* child = *it;
        const TRect bounds = child->BoundsRect();
        // Children outside the DC's clip are skipped.
        if (!child->Visible() || !RectVisible(DC, &bounds)) continue;
        const int saved = SaveDC(DC);
        POINT origin;
        GetWindowOrgEx(DC, &origin);
        // Each child paints at its own origin, clipped to its size, and the DC is restored
        // afterwards.
        SetWindowOrgEx(DC, origin.x - child->Left(), origin.y - child->Top(), nullptr);
        IntersectClipRect(DC, 0, 0, child->Width(), child->Height());
        child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        RestoreDC(DC, saved);
    }
}

// The background is filled whenever the system asks; a control that paints
// every pixel itself (csOpaque) avoids the request by invalidating without
// erasing. A double-buffered control is not erased unless it paints into
// memory (the message's two parameters equal).
void TWinControl::WMEraseBkgnd(TMessage& Message) {
    if (!doubleBuffered_ || Message.WParam == static_cast<WPARAM>(Message.LParam)) {
        const TRect client = ClientRect();
        FillRect(reinterpret_cast<HDC>(Message.WParam), &client, brush_->Handle());
    }
    // Result 1 tells the system the background is done.
    Message.Result = 1;
}

void TWinControl::Invalidate() {
    // Through a message so descendants can add to it; CMInvalidate invalidates the whole window.
    Perform(CM_INVALIDATE, 0, 0);
}

void TWinControl::Update() {
    // Paints any pending areas now.
    if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

// ---- TWinControl: streaming ------------------------------------------------------------------

void TWinControl::ReadState(TReader* Reader) {
    // Children read inside are not aligned one by one; once reading ends, alignment resumes and
    // tab orders, the 3D setting and showing are settled with all children there.
    DisableAlign();
    try {
        TControl::ReadState(Reader);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
    fixupTabList();
    if (parent_) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    UpdateControlState();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Children are placed once the resource is loaded.
    Realign();
}

// ---- TGraphicControl and TCustomControl --------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
    // The canvas takes its context from the control, which for a graphic control is its parent
    // window's.
    canvas_->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
    // Detaching releases any context the canvas still holds.
    canvas_->SetControl(nullptr);
}

// The parent's device context arrives moved to this control.
void TGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg != WM_PAINT) {
        TControl::Dispatch(Message);
        return;
    }
    // Paints only into a given DC; PaintControls hands one with the origin at this control.
    if (!Message.WParam) return;
    // Locked so FreeDeviceContexts leaves the canvas alone while painting; the handle is detached
    // afterwards, even on exception.
    canvas_->Lock();
    canvas_->SetHandle(reinterpret_cast<HDC>(Message.WParam));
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

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
    canvas_->SetControl(this);
}

TCustomControl::~TCustomControl() {
    canvas_->SetControl(nullptr);
}

void TCustomControl::Dispatch(TMessage& Message) {
    if (Message.Msg != WM_PAINT) {
        TWinControl::Dispatch(Message);
        return;
    }
    // csCustomPaint sends WM_PAINT to PaintHandler even without children, so PaintWindow, and with
    // it Paint, runs.
    controlState_.Include(csCustomPaint);
    try {
        TWinControl::Dispatch(Message);
    } catch (...) {
        controlState_.Exclude(csCustomPaint);
        throw;
    }
    controlState_.Exclude(csCustomPaint);
}

// Paint draws on the canvas set to the window's DC, locked for the duration.
void TCustomControl::PaintWindow(HDC DC) {
    canvas_->Lock();
    canvas_->SetHandle(DC);
    try {
        canvas_->UpdateTextFlags();
        Paint();
    } catch (...) {
        canvas_->SetHandle(nullptr);
        canvas_->Unlock();
        throw;
    }
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
}

// ---- THintWindow -----------------------------------------------------------------------------

namespace {
// Room around the text: two pixels inside the border on the left and top, and the border itself.
constexpr Integer HintTextInset = 2;
// Added to the measured text as room for the inset and border; ActivateHint adds HintBorderHeight
// to the height.
constexpr Integer HintExtraWidth = 6;
constexpr Integer HintExtraHeight = 2;
constexpr Integer HintBorderHeight = 4;
} // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    // Hints start hidden, in the info colour and hint font, drawing text without filling behind
    // it.
    SetColor(clInfoBk);
    Canvas()->SetFont(Screen->HintFont());
    Canvas()->Brush()->SetStyle(bsClear);
    visible_ = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // A bordered popup, not a child, owned by the application window; the tool-window style keeps
    // it off the task bar, and CS_SAVEBITS keeps what it covers.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.WindowClass.style |= CS_SAVEBITS;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WndParent = Application->Handle();
}

void THintWindow::Paint() {
    TRect rect = ClientRect();
    // Text starts two pixels in from the left and top and wraps at the client width; DT_NOPREFIX
    // shows ampersands as they are.
    rect.Left += HintTextInset;
    rect.Top += HintTextInset;
    Canvas()->Font()->SetColor(Screen->HintFont()->Color());
    const AnsiString text = Caption();
    DrawTextA(Canvas()->Handle(), text.c_str(), -1, &rect,
              DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | static_cast<UINT>(DrawTextBiDiModeFlagsReadingOnly()));
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const AnsiString& AHint, void*) {
    // Wraps the hint at MaxWidth to measure it, then adds room. Example: text measuring 100 by 13
    // gives 0,0,106,15.
    TRect rect{0, 0, MaxWidth, 0};
    DrawTextA(Canvas()->Handle(), AHint.c_str(), -1, &rect,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX |
                  static_cast<UINT>(DrawTextBiDiModeFlagsReadingOnly()));
    rect.Right += HintExtraWidth;
    rect.Bottom += HintExtraHeight;
    return rect;
}

// The window stays inside the screen and over every other window, without taking the focus.
void THintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
    activating_ = true;
    try {
        SetCaption(AHint);
        // Room for the border below the text; the bounds are stored without moving the window yet.
        Rect.Bottom += HintBorderHeight;
        UpdateBoundsRect(Rect);
        const TSize screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // Pushed back inside the screen, the left and top edges winning. Example: screen 1024
        // wide, left 1000 and width 106 give left 918.
        if (Rect.Top + height_ > screen.cy) Rect.Top = screen.cy - height_;
        if (Rect.Left + width_ > screen.cx) Rect.Left = screen.cx - width_;
        Rect.Left = std::max(Rect.Left, 0);
        Rect.Top = std::max(Rect.Top, 0);
        // Shown above every window without activating it; Handle() makes the window on first use.
        SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, width_, height_,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        Invalidate();
    } catch (...) {
        activating_ = false;
        throw;
    }
    activating_ = false;
}

void THintWindow::ActivateHintData(TRect Rect, const AnsiString& AHint, void*) {
    ActivateHint(Rect, AHint);
}

bool THintWindow::IsHintMsg(const MSG& Msg) {
    // True for keys, activation changes, application keys and system commands, WM_COMMAND, button
    // presses and non-client moves.
    return isKeyMessage(Msg.message) || Msg.message == CM_ACTIVATE || Msg.message == CM_DEACTIVATE ||
           Msg.message == CM_APPKEYDOWN || Msg.message == CM_APPSYSCOMMAND || Msg.message == WM_COMMAND ||
           isButtonMessage(Msg.message) || Msg.message == WM_NCMOUSEMOVE;
}

void THintWindow::ReleaseHandle() {
    DestroyHandle();
}

void THintWindow::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCHITTEST:
        // Transparent to the mouse, so clicks go to what lies under the hint.
        Message.Result = HTTRANSPARENT;
        break;
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(Message);
        // ActivateHint sizes the window itself.
        if (!activating_) {
            const AnsiString text = Caption();
            // A caption set outside ActivateHint resizes the window to the text on one line.
            SetBounds(left_, top_, Canvas()->TextWidth(text) + HintExtraWidth,
                      Canvas()->TextHeight(text) + HintExtraWidth);
        }
        break;
    default:
        TCustomControl::Dispatch(Message);
    }
}

// ---- TMouse ------------------------------------------------------------------------------------

namespace {
TMouse mouseInstance;
} // namespace
// The single mouse object the controls use.
TMouse* Mouse = &mouseInstance;

TPoint TMouse::CursorPos() const {
    POINT pos;
    GetCursorPos(&pos);
    return pos;
}

void TMouse::SetCursorPos(const TPoint& Value) {
    ::SetCursorPos(Value.x, Value.y);
}

HWND TMouse::Capture() const {
    return GetCapture();
}

void TMouse::SetCapture(HWND Value) {
    if (Value)
        ::SetCapture(Value);
    else
        ReleaseCapture();
}

Integer TMouse::WheelScrollLines() const {
    // Lines per wheel notch: 3 unless the system setting replaces it.
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return static_cast<Integer>(lines);
}

// ---- Published properties --------------------------------------------------------------------

namespace {

// Names for each enum's values, used when properties are read and written by name.
const TTypeInfo* const alignType = DefineEnum<TAlign>(
    "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
const TTypeInfo* const anchorKindType =
    DefineEnum<TAnchorKind>("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
const TTypeInfo* const borderStyleType = DefineEnum<TFormBorderStyle>(
    "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
const TTypeInfo* const biDiModeType = DefineEnum<TBiDiMode>(
    "TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
const TTypeInfo* const dragModeType = DefineEnum<TDragMode>("TDragMode", {"dmManual", "dmAutomatic"});
const TTypeInfo* const dragKindType = DefineEnum<TDragKind>("TDragKind", {"dkDrag", "dkDock"});
const TTypeInfo* const mouseButtonType =
    DefineEnum<TMouseButton>("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});
const TTypeInfo* const shiftStateType = DefineEnum<TShiftStateItem>(
    "TShiftStateItem", {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"});

// Published properties with their getters and setters; Default gives each one's default value and
// Stored a test method.
const TClass sizeConstraintsClass =
    DescribeClass<TSizeConstraints, TPersistent>([](TClassBuilder<TSizeConstraints>& c) {
        c.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
        c.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
        c.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
        c.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
    });

const TClass controlClass = DescribeClass<TControl, TComponent>([](TClassBuilder<TControl>& c) {
    c.Property("Left", &TControl::Left, &TControl::SetLeft);
    c.Property("Top", &TControl::Top, &TControl::SetTop);
    c.Property("Width", &TControl::Width, &TControl::SetWidth);
    c.Property("Height", &TControl::Height, &TControl::SetHeight);
    c.Property("Action", &TControl::Action, &TControl::SetAction);
    c.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    c.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(DefaultAnchors);
    c.Property("Constraints", &TControl::Constraints);
    c.Property("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false);
    c.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode)
        .Default(bdLeftToRight)
        .Stored(&TControl::IsBiDiModeStored);
    c.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
    c.Property("Color", &TControl::Color, &TControl::SetColor)
        .Type(TypeInfoColor())
        .Default(clWindow)
        .Stored(&TControl::IsColorStored);
    c.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
    c.Property("Font", &TControl::Font).Stored(&TControl::IsFontStored);
    c.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    c.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Type(TypeInfoCursor()).Default(crDefault);
    c.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor)
        .Type(TypeInfoCursor())
        .Default(crDrag);
    c.Property("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
    c.Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
    c.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    c.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
    c.Property("Hint", &TControl::Hint, &TControl::SetHint);
    c.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
    c.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    c.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    c.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    // Events are published with the same member as reader and writer.
    c.Property("OnCanResize", &TControl::OnCanResize, &TControl::OnCanResize);
    c.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
    c.Property("OnConstrainedResize", &TControl::OnConstrainedResize, &TControl::OnConstrainedResize);
    c.Property("OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup);
    c.Property("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
    c.Property("OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop);
    c.Property("OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver);
    c.Property("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag);
    c.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown);
    c.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove);
    c.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp);
    c.Property("OnMouseWheel", &TControl::OnMouseWheel, &TControl::OnMouseWheel);
    c.Property("OnMouseWheelDown", &TControl::OnMouseWheelDown, &TControl::OnMouseWheelDown);
    c.Property("OnMouseWheelUp", &TControl::OnMouseWheelUp, &TControl::OnMouseWheelUp);
    c.Property("OnResize", &TControl::OnResize, &TControl::OnResize);
    c.Property("OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag);
});

const TClass winControlClass = DescribeClass<TWinControl, TControl>([](TClassBuilder<TWinControl>& c) {
    c.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Stored(&TWinControl::IsCtl3DStored);
    c.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
    c.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
    c.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    c.Property("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
    c.Property("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
    c.Property("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
    c.Property("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
    c.Property("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
});

// Classes that publish nothing beyond what their bases do.
const TClass graphicControlClass = DescribeClass<TGraphicControl, TControl>();
const TClass customControlClass = DescribeClass<TCustomControl, TWinControl>();
const TClass hintWindowClass = DescribeClass<THintWindow, TCustomControl>([](TClassBuilder<THintWindow>& c) {
    c.Property("Caption", &THintWindow::Caption, &THintWindow::SetCaption);
});

} // namespace
