// The common controls' class registration and their shared state, notification and text handling.
#include "platform/win/CommonControls.h"

#include "platform/core/CodePages.h"
#include "platform/win/Cursors.h"
#include "platform/win/DateTimePickerControl.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/DrawText.h"
#include "platform/win/Drawing.h"
#include "platform/win/EditControl.h"
#include "platform/win/Focus.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/ListViewControl.h"
#include "platform/win/Messages.h"
#include "platform/win/MonthCalendarControl.h"
#include "platform/win/PageScrollerControl.h"
#include "platform/win/Painting.h"
#include "platform/win/ProgressBarControl.h"
#include "platform/win/RichEditControl.h"
#include "platform/win/StatusBarControl.h"
#include "platform/win/TabControl.h"
#include "platform/win/TextOut.h"
#include "platform/win/ToolBarControl.h"
#include "platform/win/ToolTipControl.h"
#include "platform/win/TrackBarControl.h"
#include "platform/win/TreeViewControl.h"
#include "platform/win/UpDownControl.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// The mutex guards the map returned by controls(); every lookup, attach and detach takes it.
std::mutex& controlsMutex() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static std::mutex& mutex = *new std::mutex;
    return mutex;
}

// Maps each window handle to the control object that serves it; shared_ptr lets a dispatch keep
// its control alive after the entry is erased.
std::map<HWND, std::shared_ptr<CommonControl>>& controls() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static std::map<HWND, std::shared_ptr<CommonControl>>& map =
        *new std::map<HWND, std::shared_ptr<CommonControl>>;
    return map;
}

// Returns a copy of the shared_ptr, so the caller keeps the control even if another thread
// detaches it meanwhile; null when the window has no control.
std::shared_ptr<CommonControl> findControl(HWND window) {
    std::lock_guard lock(controlsMutex());
    auto found = controls().find(window);
    return found == controls().end() ? nullptr : found->second;
}

void detachControl(HWND window) {
    // Declared outside the locked block so the last reference, and with it the control's
    // destructor, is dropped after the lock is released; a destructor that reached findControl or
    // AttachCommonControl would otherwise wait on the non-recursive mutex this thread already
    // holds.
    std::shared_ptr<CommonControl> released;
    {
        std::lock_guard lock(controlsMutex());
        auto found = controls().find(window);
        // A window never attached, or already detached, is left as it is.
        if (found == controls().end()) return;
        released = std::move(found->second);
        controls().erase(found);
    }
}

} // namespace

// ---- Registration ----

void RegisterCommonControlClasses() {
    // The static's initializer runs once, even with concurrent callers, so each class is
    // registered a single time however often the entry points below are called.
    static const bool registered = [] {
        RegisterDateTimePickerClass();
        RegisterMonthCalendarClass();
        RegisterPageScrollerClass();
        RegisterProgressBarClass();
        RegisterRichEditClasses();
        RegisterStatusBarClass();
        RegisterListViewClass();
        RegisterTabControlClass();
        RegisterToolBarClass();
        RegisterToolTipClass();
        RegisterTrackBarClass();
        RegisterTreeViewClass();
        RegisterUpDownClass();
        return true;
    }();
    (void)registered;
}

void InitCommonControls() {
    RegisterCommonControlClasses();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // Only the size field is checked; the classes named in init are not read, and every class is
    // registered.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    RegisterCommonControlClasses();
    return TRUE;
}

void RegisterControlClass(const WCHAR* name, WindowProcFunction procedure, UINT classStyle, int background) {
    WNDCLASSEXW windowClass;
    // CS_GLOBALCLASS lets any module create the class without naming an instance handle.
    windowClass.style = classStyle | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = WindowProcFromFunction(procedure);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // By the Win32 rule, a system colour index plus one stands for that colour's brush, so
    // background is a COLOR_ index such as COLOR_WINDOW.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(background + 1));
    windowClass.lpszClassName = name;
    RegisterSystemClassW(&windowClass);
}

// ---- The window procedure ----

LRESULT DispatchToCommonControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The local shared_ptr keeps the control alive through Receive, even when the message is
    // WM_NCDESTROY and the entry is erased below.
    std::shared_ptr<CommonControl> control = findControl(window);
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = control->Receive(message, wParam, lParam);
    // Detached only after Receive has handled WM_NCDESTROY, so the control still sees its last
    // message; the object is freed when control, the last reference, goes out of scope.
    if (message == WM_NCDESTROY) detachControl(window);
    return result;
}

void AttachCommonControl(HWND window, std::shared_ptr<CommonControl> control) {
    std::lock_guard lock(controlsMutex());
    // Replaces any control already attached to the same handle; the old one is freed once no
    // dispatch still holds it.
    controls()[window] = std::move(control);
}

bool HasCommonControl(HWND window) {
    return findControl(window) != nullptr;
}

// ---- CommonControl ----

LRESULT CommonControl::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    // The messages every common control shares are answered here. WM_CREATE and WM_SETFONT also go
    // on to Handle, while the other cases return without reaching it.
    switch (message) {
    case WM_CREATE:
        queryNotifyFormat();
        break;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        break;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_NOTIFYFORMAT:
        // With NF_REQUERY the control asks its notify window again and reports the new answer.
        if (lParam == NF_REQUERY) {
            queryNotifyFormat();
            return unicodeNotify_ ? NFR_UNICODE : NFR_ANSI;
        }
        // A child of the control asks: the control reads UTF-16.
        return NFR_UNICODE;
    case CCM_SETUNICODEFORMAT: {
        // Each setter here returns the value it replaces.
        const bool previous = unicodeNotify_;
        unicodeNotify_ = wParam != 0;
        return previous;
    }
    case CCM_GETUNICODEFORMAT:
        return unicodeNotify_;
    case CCM_SETVERSION: {
        const int previous = version_;
        version_ = static_cast<int>(wParam);
        return previous;
    }
    case CCM_GETVERSION:
        return version_;
    case CCM_SETNOTIFYWINDOW: {
        // The previous value is what NotifyWindow reported, so with no window set this returns the
        // parent.
        HWND previous = NotifyWindow();
        notifyWindow_ = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        break;
    }
    return Handle(message, wParam, lParam);
}

LRESULT CommonControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT DrawnControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Returning 1 reports the background as erased, so nothing is filled beneath what Paint draws.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // WM_PRINTCLIENT carries a DC in wParam; when WM_PAINT carries 0, ControlPaint pairs
        // BeginPaint with EndPaint.
        ControlPaint paint(Window(), wParam);
        Paint(paint.DC());
        return 0;
    }
    default:
        return CommonControl::Default(message, wParam, lParam);
    }
}

void CommonControl::queryNotifyFormat() {
    HWND parent = NotifyWindow();
    if (!parent) return;
    // Any answer other than NFR_UNICODE, 0 included, selects ANSI notifications. Without a notify
    // window the current setting stays.
    unicodeNotify_ =
        SendMessageW(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(window_), NF_QUERY) == NFR_UNICODE;
}

HWND CommonControl::NotifyWindow() const {
    // A target set by CCM_SETNOTIFYWINDOW wins; otherwise the parent is read afresh on each call,
    // so a change of parent is followed.
    return notifyWindow_ ? notifyWindow_ : GetParent(window_);
}

UINT_PTR CommonControl::ControlId() const {
    return static_cast<UINT_PTR>(GetWindowLongPtrW(window_, GWLP_ID));
}

// Fills the sender fields of any NMHDR-headed structure, so callers set only their own fields.
// With no target the header is still filled and 0 is returned. wParam carries the control id, as
// WM_NOTIFY requires.
LRESULT CommonControl::Notify(NMHDR& header, UINT code) const {
    header.hwndFrom = window_;
    header.idFrom = ControlId();
    header.code = code;
    HWND target = NotifyWindow();
    if (!target) return 0;
    return SendMessageW(target, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CommonControl::NotifyCommand(WORD code, WORD id) const {
    HWND target = NotifyWindow();
    if (target) SendMessageW(target, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window_));
}

HFONT CommonControl::Font() const {
    // A control that never got WM_SETFONT, or got a null font, draws with the stock GUI font.
    return font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

DWORD CommonControl::Style() const {
    return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
}

bool CommonControl::Enabled() const {
    return IsWindowEnabled(window_) != FALSE;
}

RECT CommonControl::ClientRect() const {
    RECT rect;
    GetClientRect(window_, &rect);
    return rect;
}

void CommonControl::Invalidate() const {
    ::InvalidateRect(window_, nullptr, TRUE);
}

void CommonControl::InvalidateRect(const RECT& rect) const {
    ::InvalidateRect(window_, &rect, TRUE);
}

int CommonControl::FontHeight() const {
    // FontMeasure keeps the font selected into a memory DC while measure lives, so metrics are
    // read without a window DC.
    FontMeasure measure(Font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure.DC(), &metrics);
    // tmHeight includes internal leading, so it is the font's full line height.
    return metrics.tmHeight;
}

// ---- Texts ----

int CopyText(const WideString& text, char* buffer, int size) {
    // A null buffer or a size of 0 or less gets nothing and 0 is returned; otherwise at least the
    // terminator is written.
    if (!buffer || size <= 0) return 0;
    // Converted first, so truncation counts ANSI chars rather than UTF-16 units. For example,
    // "abcdef" with size 4 copies "abc", writes the zero at buffer[3] and returns 3.
    const AnsiString ansi = WideToAnsi(text);
    const int count = std::min(static_cast<int>(ansi.size()), size - 1);
    std::copy_n(ansi.data(), count, buffer);
    buffer[count] = '\0';
    return count;
}

int CopyText(const WideString& text, WCHAR* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The count returned excludes the terminator.
    const int count = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

// ---- Rectangles ----

RECT InflatedRect(const RECT& rect, int dx, int dy) {
    // Positive dx and dy grow the rectangle on every side, and negative ones shrink it:
    // {0,0,10,10} inflated by 2 and 1 gives {-2,-1,12,11}.
    return {rect.Left - dx, rect.Top - dy, rect.Right + dx, rect.Bottom + dy};
}

bool PointInRect(const RECT& rect, POINT point) {
    // Right and bottom edges are excluded: in {0,0,10,10} the point (9,9) is inside and (10,5) is
    // not.
    return point.x >= rect.Left && point.x < rect.Right && point.y >= rect.Top && point.y < rect.Bottom;
}

POINT PointFromLParam(LPARAM lParam) {
    // GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so positions left of or above
    // the window come out negative.
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// ---- Drawing ----

void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// rect is taken by value, so formats such as DT_CALCRECT change only the copy.
void DrawTextIn(HDC dc, const WideString& text, RECT rect, UINT format, COLORREF colour) {
    const COLORREF previousColour = SetTextColor(dc, colour);
    // TRANSPARENT leaves the background under the text. Both DC settings are restored afterwards,
    // leaving the caller's DC as it was.
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
}

SIZE TextExtent(HDC dc, const WideString& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// previous_ is initialised from dc_, so dc_ must precede it in the class's member order; the
// object selected out is kept so it can be put back before the DC is deleted.
FontMeasure::FontMeasure(HFONT font) : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_, font)) {}

FontMeasure::~FontMeasure() {
    // The original object goes back in first, so the measured font is no longer selected when
    // DeleteDC runs.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
}

ControlPaint::ControlPaint(HWND window, WPARAM wParam)
    : window_(window), dc_(reinterpret_cast<HDC>(wParam)), began_(wParam == 0) {
    // Only when no DC came with the message does the control paint through BeginPaint.
    if (began_) dc_ = BeginPaint(window_, &paint_);
}

ControlPaint::~ControlPaint() {
    // EndPaint runs only when BeginPaint did, and it validates the update region.
    if (began_) EndPaint(window_, &paint_);
}

void DrawArrowGlyph(HDC dc, const RECT& rect, ArrowDirection direction, COLORREF colour) {
    // A triangle of rows 1, 3, 5, ... pixels wide, as the classic arrows are drawn.
    const int size = std::max(2, std::min(rect.Width(), rect.Height()) / 3);
    // size is a third of the shorter side, at least 2. A rect 15 by 9 gives size 3, so the rows
    // are 1, 3 and 5 pixels wide.
    const int centreX = rect.Left + rect.Width() / 2;
    const int centreY = rect.Top + rect.Height() / 2;
    HBRUSH brush = CreateSolidBrush(colour);
    for (int row = 0; row < size; ++row) {
        // Row r is 2r+1 pixels wide, centred on centreX or centreY.
        const int half = row;
        RECT line;
        switch (direction) {
        case ArrowDirection::Up:
            // For Up with size 3, row 0 lies at centreY - 1 and row 2 at centreY + 1, so the
            // one-pixel tip points up. Down mirrors the rows, and Left and Right do the same in
            // columns.
            line = {centreX - half, centreY - size / 2 + row, centreX + half + 1,
                    centreY - size / 2 + row + 1};
            break;
        case ArrowDirection::Down:
            line = {centreX - half, centreY + size / 2 - row, centreX + half + 1,
                    centreY + size / 2 - row + 1};
            break;
        case ArrowDirection::Left:
            line = {centreX - size / 2 + row, centreY - half, centreX - size / 2 + row + 1,
                    centreY + half + 1};
            break;
        case ArrowDirection::Right:
            line = {centreX + size / 2 - row, centreY - half, centreX + size / 2 - row + 1,
                    centreY + half + 1};
            break;
        }
        FillRect(dc, &line, brush);
    }
    DeleteObject(brush);
}

// ---- Image lists ----

int ImageList_GetImageCount(HIMAGELIST list) {
    return list ? list->ImageCount() : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
    if (!list || !width || !height) return FALSE;
    const SIZE size = list->ImageSize();
    *width = size.cx;
    *height = size.cy;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    // A null list or an index out of range draws nothing and returns FALSE.
    if (!list || index < 0 || index >= list->ImageCount()) return FALSE;
    list->DrawImage(dc, index, x, y, style);
    return TRUE;
}

// ---- Label editing ----

LabelEditor::LabelEditor(std::function<void(bool accepted)> finished)
    : finished_(std::move(finished)),
      hook_(CreateWindowProcObject([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
          // hook_ is a window procedure bound to this object, so every message sent to the
          // subclassed edit reaches this LabelEditor's editMessage.
          return editMessage(window, message, wParam, lParam);
      })) {}

LabelEditor::~LabelEditor() {
    // The edit is destroyed before its subclass procedure is freed, so no message can reach a
    // freed procedure.
    Close();
    FreeWindowProcObject(hook_);
}

HWND LabelEditor::Open(HWND owner, const RECT& rect, const WideString& text, HFONT font) {
    // Opening again first removes any earlier edit, so one editor holds at most one edit.
    Close();
    RegisterStandardControlClasses();
    edit_ =
        CreateWindowExW(0, u"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                        rect.Left, rect.Top, rect.Width(), rect.Height(), owner, nullptr, nullptr, nullptr);
    if (!edit_) return nullptr;
    // Cleared for each new edit, so that edit's first Enter, Esc or focus loss calls finished_
    // again.
    ending_ = false;
    // The old procedure is kept so editMessage can pass on every message it does not take over.
    previous_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook_)));
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SetFocus(edit_);
    return edit_;
}

void LabelEditor::Close() {
    // edit_ is cleared before DestroyWindow. The WM_KILLFOCUS sent while the edit dies then finds
    // edit_ null, and end does not call finished_.
    HWND edit = std::exchange(edit_, nullptr);
    if (edit && IsWindow(edit)) DestroyWindow(edit);
}

WideString LabelEditor::Text() const {
    if (!edit_) return {};
    const int length = GetWindowTextLengthW(edit_);
    // One character more than the length leaves room for the terminator GetWindowTextW writes; it
    // is trimmed afterwards.
    WideString text(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(edit_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

LRESULT LabelEditor::editMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // DLGC_WANTALLKEYS makes a dialog's keyboard handling leave Enter and Esc to the edit.
        return DLGC_WANTALLKEYS | CallWindowProcW(previous_, window, message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            end(wParam == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        // The WM_CHAR that Enter or Esc produces is swallowed, so the edit never acts on it.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
        break;
    case WM_KILLFOCUS: {
        // The edit handles losing focus first; after that, the text is accepted.
        const LRESULT result = CallWindowProcW(previous_, window, message, wParam, lParam);
        end(true);
        return result;
    }
    default:
        break;
    }
    return CallWindowProcW(previous_, window, message, wParam, lParam);
}

void LabelEditor::end(bool accepted) {
    // ending_ makes finished_ run at most once per Open, for example when Enter ends editing and
    // the callback's own focus change would end it again.
    if (ending_ || !edit_) return;
    ending_ = true;
    finished_(accepted);
}
