// The STATIC class. Text statics ask their parent for colours with
// WM_CTLCOLORSTATIC and fill their whole client area; image statics take the
// size of their image unless told to centre or stretch it.
#include "platform/win/StaticControl.h"

#include "platform/win/Bitmaps.h"
#include "platform/win/Blit.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/DrawText.h"
#include "platform/win/Drawing.h"
#include "platform/win/Edges.h"
#include "platform/win/Gdi.h"
#include "platform/win/Icons.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/StandardControls.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowObjects.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"

#include <memory>

namespace {

// Per-window data held through ClassStateOf and released on WM_NCDESTROY. The font and image
// handles are the caller's; they are stored here but never deleted.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

StaticState& stateOf(HWND window) {
    return ClassStateOf<StaticState>(window);
}

DWORD styleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

// The low style bits name a single kind of static: text, image, shape or owner-drawn. The
// remaining bits are flags.
DWORD typeOf(HWND window) {
    return styleOf(window) & SS_TYPEMASK;
}

bool isImage(DWORD type) {
    return type == SS_ICON || type == SS_BITMAP;
}

TRect clientRect(HWND window) {
    TRect rect;
    GetClientRect(window, &rect);
    return rect;
}

void redraw(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
}

// ---- Images ----

SIZE bitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    // A null or unreadable bitmap measures 0×0, which every caller treats as no image.
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

SIZE iconSize(HICON icon) {
    ICONINFO info{};
    // GetIconInfo hands back bitmaps of the icon that the caller must delete; they are deleted
    // below once measured.
    if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
    SIZE size = bitmapSize(info.hbmColor ? info.hbmColor : info.hbmMask);
    // A monochrome icon keeps its AND and XOR halves in one mask.
    if (!info.hbmColor) size.cy /= 2;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

SIZE imageSize(HWND window) {
    const StaticState& state = stateOf(window);
    return typeOf(window) == SS_ICON ? iconSize(state.icon) : bitmapSize(state.bitmap);
}

void fitToImage(HWND window) {
    // Centred and stretched images leave the window size alone.
    if (styleOf(window) & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) return;
    SIZE size = imageSize(window);
    if (size.cx <= 0 || size.cy <= 0) return;
    TRect outer;
    GetWindowRect(window, &outer);
    TRect inner = clientRect(window);
    // Adds the border back so the client area equals the image. A 32×32 image in a 36×36 window
    // with a 34×34 client area gives a 34×34 window. SWP_NOMOVE keeps the origin.
    SetWindowPos(window, nullptr, 0, 0, size.cx + outer.Width() - inner.Width(),
                 size.cy + outer.Height() - inner.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns the image that was there before.
LRESULT setImage(HWND window, UINT kind, HANDLE image) {
    StaticState& state = stateOf(window);
    DWORD type = typeOf(window);
    LRESULT previous = 0;
    // An image is stored only when its kind matches the control's type. A mismatch changes nothing
    // and returns 0.
    if (kind == IMAGE_ICON && type == SS_ICON) {
        previous = reinterpret_cast<LRESULT>(state.icon);
        state.icon = static_cast<HICON>(image);
    } else if (kind == IMAGE_BITMAP && type == SS_BITMAP) {
        previous = reinterpret_cast<LRESULT>(state.bitmap);
        state.bitmap = static_cast<HBITMAP>(image);
    } else {
        return 0;
    }
    fitToImage(window);
    redraw(window);
    return previous;
}

LRESULT getImage(HWND window, UINT kind) {
    const StaticState& state = stateOf(window);
    // Returns the stored handle of the asked kind, whatever the control's type.
    if (kind == IMAGE_ICON) return reinterpret_cast<LRESULT>(state.icon);
    if (kind == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(state.bitmap);
    return 0;
}

// Where the image goes: the control's corner, its middle, or all of it.
TRect imagePlace(HWND window, SIZE size) {
    TRect client = clientRect(window);
    DWORD style = styleOf(window);
    // SS_REALSIZECONTROL stretches the image over the whole client area.
    if (style & SS_REALSIZECONTROL) return client;
    TRect place{client.Left, client.Top, client.Left + size.cx, client.Top + size.cy};
    if (style & SS_CENTERIMAGE)
        place = OffsetRectBy(place, (client.Width() - size.cx) / 2, (client.Height() - size.cy) / 2);
    return place;
}

void paintImage(HWND window, HDC dc) {
    const StaticState& state = stateOf(window);
    SIZE size = imageSize(window);
    // With no image nothing is drawn over the background that paint has already filled.
    if (size.cx <= 0 || size.cy <= 0) return;
    TRect place = imagePlace(window, size);
    if (typeOf(window) == SS_ICON) {
        // DrawIconEx scales the icon to the place, so a stretched icon fills it.
        DrawIconEx(dc, place.Left, place.Top, state.icon, place.Width(), place.Height(), 0, nullptr,
                   DI_NORMAL);
        return;
    }
    // The bitmap is selected into a memory DC and copied, stretched when the place differs from
    // its size. The old selection is restored before the DC is deleted.
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, state.bitmap);
    StretchBlt(dc, place.Left, place.Top, place.Width(), place.Height(), source, 0, 0, size.cx, size.cy,
               SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
}

// ---- Text and shapes ----

UINT textFormat(DWORD style) {
    // Builds DrawText flags from the style. Left, centre and right alignment wrap words; SS_SIMPLE
    // and SS_LEFTNOWORDWRAP do not.
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        // SS_SIMPLE replaces the flags instead of adding to them, which also drops tab expansion.
        format = DT_LEFT | DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // SS_CENTERIMAGE centres a single line of text vertically and turns wrapping off.
    // SS_ENDELLIPSIS also turns wrapping off, so that the ellipsis shortens one line.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_ENDELLIPSIS) format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS;
    return format;
}

void paintText(HWND window, HDC dc) {
    TRect rect = clientRect(window);
    WideString text = ControlText(window);
    UINT format = textFormat(styleOf(window));
    // Transparent, because paint has already filled the background with the parent's brush.
    SetBkMode(dc, TRANSPARENT);
    if (IsWindowEnabled(window))
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    else
        DrawDisabledText(dc, text, rect, format);
}

int fillColourOf(DWORD type) {
    // White shapes and the etched kinds fall to COLOR_WINDOW; the etched kinds do not use the
    // brush at all.
    switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
        return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
        return COLOR_BTNSHADOW;
    default:
        return COLOR_WINDOW;
    }
}

void paintShape(HWND window, HDC dc, DWORD type) {
    TRect rect = clientRect(window);
    HBRUSH brush = GetSysColorBrush(fillColourOf(type));
    // Any type not listed draws nothing.
    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        FillRect(dc, &rect, brush);
        break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        FrameRect(dc, &rect, brush);
        break;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_TOP);
        break;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_LEFT);
        break;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_RECT);
        break;
    }
}

// The parent paints the whole control into the static's DC. A static without a parent draws
// nothing.
void paintOwnerDrawn(HWND window, HDC dc) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(GetWindowLongPtrW(window, GWLP_ID));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = IsWindowEnabled(window) ? 0 : ODS_DISABLED;
    item.hwndItem = window;
    item.hDC = dc;
    item.rcItem = clientRect(window);
    HWND parent = GetParent(window);
    if (parent) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

bool paintsBackground(DWORD type) {
    // SS_LEFT, SS_CENTER and SS_RIGHT are the lowest type values, so one range test covers them.
    return type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || isImage(type);
}

void paint(HWND window, HDC dc) {
    // The DC is saved and restored, so the font and background mode do not leak to a
    // WM_PRINTCLIENT caller.
    int saved = SaveDC(dc);
    SelectObject(dc, ControlFont(stateOf(window).font));
    DWORD type = typeOf(window);
    if (paintsBackground(type)) {
        TRect rect = clientRect(window);
        FillRect(dc, &rect, ControlColourBrush(window, dc, WM_CTLCOLORSTATIC));
    }
    // Owner-drawn and shape statics get no background fill. The text types are picked out by the
    // same paintsBackground test once images are excluded.
    if (type == SS_OWNERDRAW)
        paintOwnerDrawn(window, dc);
    else if (isImage(type))
        paintImage(window, dc);
    else if (paintsBackground(type))
        paintText(window, dc);
    else
        paintShape(window, dc, type);
    RestoreDC(dc, saved);
}

LRESULT onPaint(HWND window) {
    PAINTSTRUCT paintStruct;
    HDC dc = BeginPaint(window, &paintStruct);
    if (dc) paint(window, dc);
    EndPaint(window, &paintStruct);
    return 0;
}

LRESULT onNonClientCreate(HWND window, WPARAM wParam, LPARAM lParam) {
    // SS_SUNKEN becomes WS_EX_STATICEDGE before the default handling, so the non-client border is
    // sized with it.
    if (styleOf(window) & SS_SUNKEN) {
        LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
        SetWindowLongW(window, GWL_EXSTYLE, exStyle | static_cast<LONG>(WS_EX_STATICEDGE));
    }
    // The text of an image static names a resource, which is not shown as text.
    return DefWindowProcW(window, WM_NCCREATE, wParam, lParam);
}

LRESULT onSetText(HWND window, WPARAM wParam, LPARAM lParam) {
    // The text is stored first; only text statics repaint, because an image static does not show
    // its text.
    LRESULT result = DefWindowProcW(window, WM_SETTEXT, wParam, lParam);
    if (!isImage(typeOf(window))) redraw(window);
    return result;
}

LRESULT onEnable(HWND window, WPARAM enabled) {
    // With SS_NOTIFY set, the parent learns of the change before the repaint.
    if (styleOf(window) & SS_NOTIFY) NotifyParent(window, enabled ? STN_ENABLE : STN_DISABLE);
    redraw(window);
    return 0;
}

} // namespace

LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return onNonClientCreate(window, wParam, lParam);
    case WM_NCDESTROY:
        ReleaseClassState(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCHITTEST:
        // Without SS_NOTIFY the static is transparent to hit tests, so mouse messages go to the
        // window beneath and no click notifications are sent.
        if (!(styleOf(window) & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ERASEBKGND:
        // Every type either fills its background in WM_PAINT or draws over what lies beneath.
        return 1;
    case WM_PAINT:
        return onPaint(window);
    case WM_PRINTCLIENT:
        // Paints into the DC passed in wParam, without BeginPaint.
        paint(window, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETTEXT:
        return onSetText(window, wParam, lParam);
    case WM_ENABLE:
        return onEnable(window, wParam);
    case WM_SIZE:
        redraw(window);
        return 0;
    case WM_SETFONT:
        // The font handle is kept but not owned. LOWORD(lParam) asks for a repaint.
        stateOf(window).font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) redraw(window);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(stateOf(window).font);
    case WM_LBUTTONDOWN:
        if (styleOf(window) & SS_NOTIFY) NotifyParent(window, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (styleOf(window) & SS_NOTIFY) NotifyParent(window, STN_DBLCLK);
        return 0;
    case STM_SETICON:
        return setImage(window, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON:
        return getImage(window, IMAGE_ICON);
    case STM_SETIMAGE:
        // STM_SETIMAGE carries the kind in wParam and the handle in lParam, while STM_SETICON
        // carries the handle in wParam.
        return setImage(window, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
        return getImage(window, static_cast<UINT>(wParam));
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
