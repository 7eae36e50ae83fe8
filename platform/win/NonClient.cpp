// Non-client layout and drawing. The metrics are the system's (classic, 96
// dots per inch): frame 4 or 3 pixels, border 1, client edge 2, caption 19,
// caption buttons 16 x 14, scroll bars 16.
#include "platform/win/NonClient.h"

#include "platform/win/DrawText.h"
#include "platform/win/Drawing.h"
#include "platform/win/Edges.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/Painting.h"
#include "platform/win/Regions.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemInfo.h"

#include <algorithm>

namespace {

// Caption height for WS_EX_TOOLWINDOW windows; other windows use SM_CYCAPTION.
constexpr int toolCaptionHeight = 15;
// Gap in pixels between the caption's edges and its buttons or icon, and between the close button
// and the ones to its left.
constexpr int captionButtonMargin = 2;
constexpr int captionTextIndent = 3;
constexpr int smallIconSize = 16;
constexpr int glyphInset = 4;

// WS_CAPTION is two bits, and only both together give a caption; WS_BORDER alone still counts as a
// one-pixel frame in frameWidthOf.
bool hasCaption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The first matching style wins: a sizing frame beats a dialog frame, which beats a plain border.
// So WS_THICKFRAME | WS_BORDER still gives the sizing width.
int frameWidthOf(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Both edges add up: client edge 2 plus static edge 1 gives 3 pixels.
int edgeWidthOf(DWORD exStyle) {
    int width = 0;
    if (exStyle & WS_EX_CLIENTEDGE) width += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) width += GetSystemMetrics(SM_CXBORDER);
    return width;
}

// Shrinks from all four sides but never past empty. A 5-pixel-wide rect deflated by 3 ends with
// Right equal to Left rather than crossing it.
TRect deflate(const TRect& rect, int amount) {
    TRect result{rect.Left + amount, rect.Top + amount, rect.Right - amount, rect.Bottom - amount};
    result.Right = std::max(result.Right, result.Left);
    result.Bottom = std::max(result.Bottom, result.Top);
    return result;
}

void layoutCaptionButtons(NonClientLayout& layout, DWORD style, DWORD exStyle) {
    if (!(style & WS_SYSMENU)) return;
    // With a caption of 19, the buttons are 19 - 4 - 1 = 14 high and 16 wide. The extra pixel
    // leaves room for the separator line that paintCaption draws along the caption's bottom.
    int height = layout.caption.Height() - 2 * captionButtonMargin - 1;
    int width = height + 2;
    int right = layout.caption.Right - captionButtonMargin;
    int top = layout.caption.Top + captionButtonMargin;
    // Close sits against the right margin. Maximize and minimize follow to its left with a margin
    // before them but none between the two.
    layout.closeButton = {right - width, top, right, top + height};
    right = layout.closeButton.Left - captionButtonMargin;
    // Tool windows never get minimize or maximize buttons. Either box style alone lays out both
    // buttons.
    if ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !(exStyle & WS_EX_TOOLWINDOW)) {
        layout.maximizeButton = {right - width, top, right, top + height};
        layout.minimizeButton = {right - 2 * width, top, right - width, top + height};
    }
    // Modal dialogs and tool windows show no system icon. Elsewhere the 16-pixel icon is centred
    // vertically: (19 - 16) / 2 = 1 pixel down in a 19-pixel caption.
    if (!(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW))) {
        int iconTop = layout.caption.Top + (layout.caption.Height() - smallIconSize) / 2;
        layout.systemIcon = {layout.caption.Left + captionButtonMargin, iconTop,
                             layout.caption.Left + captionButtonMargin + smallIconSize,
                             iconTop + smallIconSize};
    }
}

void layoutScrollBars(NonClientLayout& layout, DWORD style) {
    TRect& client = layout.client;
    int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // A bar appears only when the client area is at least as wide (or high) as the bar. Both tests
    // use the size before either bar is taken out.
    bool vertical = (style & WS_VSCROLL) && client.Width() >= barWidth;
    bool horizontal = (style & WS_HSCROLL) && client.Height() >= barHeight;
    if (vertical) client.Right -= barWidth;
    if (horizontal) client.Bottom -= barHeight;
    // The bars are placed after both subtractions, so with both present the vertical bar stops
    // above the horizontal one and the size box fills the corner.
    if (vertical) layout.verticalBar = {client.Right, client.Top, client.Right + barWidth, client.Bottom};
    if (horizontal)
        layout.horizontalBar = {client.Left, client.Bottom, client.Right, client.Bottom + barHeight};
    if (vertical && horizontal)
        layout.sizeBox = {client.Right, client.Bottom, client.Right + barWidth, client.Bottom + barHeight};
}

// Built once on first use from the system's caption font and shared by every caption. It is never
// deleted.
HFONT captionFont() {
    static HFONT font = [] {
        NONCLIENTMETRICSW metrics;
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return CreateFontIndirectW(&metrics.lfCaptionFont);
    }();
    return font;
}

void drawLine(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// An empty rectangle means the button was not laid out, so nothing is drawn.
void drawCaptionButton(HDC dc, const TRect& button, WPARAM command) {
    if (IsEmptyRect(button)) return;
    RECT face = button;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The glyph sits 4 pixels in from each side, one pixel higher at the top.
    TRect glyph{button.Left + glyphInset, button.Top + glyphInset - 1, button.Right - glyphInset,
                button.Bottom - glyphInset};
    switch (command) {
    case SC_CLOSE:
        // Each diagonal is drawn twice, one pixel apart, to give a two-pixel-wide cross.
        for (int offset = 0; offset < 2; ++offset) {
            drawLine(dc, glyph.Left + offset, glyph.Top, glyph.Right + offset - 1, glyph.Bottom);
            drawLine(dc, glyph.Right + offset - 2, glyph.Top, glyph.Left + offset - 1, glyph.Bottom);
        }
        break;
    case SC_MAXIMIZE:
        Rectangle(dc, glyph.Left, glyph.Top, glyph.Right, glyph.Bottom);
        // The extra line under the top edge draws a thicker title bar on the maximize glyph.
        drawLine(dc, glyph.Left, glyph.Top + 1, glyph.Right, glyph.Top + 1);
        break;
    default:
        // Anything other than close or maximize gets the minimize glyph: a two-pixel bar near the
        // bottom.
        drawLine(dc, glyph.Left, glyph.Bottom - 1, glyph.Right - 2, glyph.Bottom - 1);
        drawLine(dc, glyph.Left, glyph.Bottom - 2, glyph.Right - 2, glyph.Bottom - 2);
        break;
    }
    SelectObject(dc, previous);
}

void paintFrame(HDC dc, const Window& window, const NonClientLayout& layout) {
    RECT outer = layout.window;
    if (layout.frameWidth > 1) {
        // The raised edge uses two rings and BF_ADJUST shrinks outer past them. Each further ring
        // is filled with the face or active-border colour, so a 4-pixel frame is 2 edge rings plus
        // 2 filled rings.
        DrawEdge(dc, &outer, EDGE_RAISED, BF_RECT | BF_ADJUST);
        HBRUSH face = GetSysColorBrush(layout.sizingFrame ? COLOR_ACTIVEBORDER : COLOR_3DFACE);
        for (int ring = 2; ring < layout.frameWidth; ++ring) {
            FrameRect(dc, &outer, face);
            outer = deflate(outer, 1);
        }
    } else if (layout.frameWidth == 1) {
        // A one-pixel border is a single line in the window-frame colour; a zero frame draws
        // nothing.
        FrameRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    (void)window;
}

void paintCaption(HDC dc, const Window& window, const NonClientLayout& layout) {
    if (IsEmptyRect(layout.caption)) return;
    bool active = window.captionActive;
    RECT band = layout.caption;
    // The caption's last row is kept out of the fill and painted in the 3D face colour as a
    // separator.
    band.Bottom -= 1;
    FillRect(dc, &band, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{layout.caption.Left, layout.caption.Bottom - 1, layout.caption.Right, layout.caption.Bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_3DFACE));
    RECT text = band;
    // Text starts 3 pixels past the system icon, or past the caption's left edge when there is no
    // icon, and ends 3 pixels before the leftmost button.
    text.Left =
        (IsEmptyRect(layout.systemIcon) ? layout.caption.Left : layout.systemIcon.Right) + captionTextIndent;
    int rightmost = layout.caption.Right;
    for (const TRect& button : {layout.minimizeButton, layout.closeButton})
        if (!IsEmptyRect(button)) rightmost = std::min(rightmost, button.Left);
    text.Right = rightmost - captionTextIndent;
    HGDIOBJ previousFont = SelectObject(dc, captionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // DT_END_ELLIPSIS cuts a title too long for the gap. DT_NOPREFIX shows ampersands as typed.
    DrawTextW(dc, window.text.c_str(), static_cast<int>(window.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, previousFont);
    // Buttons are drawn after the text so they stay on top of it.
    drawCaptionButton(dc, layout.closeButton, SC_CLOSE);
    drawCaptionButton(dc, layout.maximizeButton, SC_MAXIMIZE);
    drawCaptionButton(dc, layout.minimizeButton, SC_MINIMIZE);
}

MenuBarHandlers& menuBarHandlers() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static MenuBarHandlers& handlers = *new MenuBarHandlers;
    return handlers;
}

// Returns 0 without a window handle (the style-only LayoutNonClient passes none), for child
// windows, and when no height handler is set.
int menuBarHeight(HWND window, DWORD style, int width) {
    const MenuBarHandlers& handlers = menuBarHandlers();
    if (!window || (style & WS_CHILD) || !handlers.height) return 0;
    return handlers.height(window, width);
}

void paintMenuBar(HDC dc, const Window& window, const NonClientLayout& layout) {
    const MenuBarHandlers& handlers = menuBarHandlers();
    if (IsEmptyRect(layout.menuBar) || !handlers.paint) return;
    handlers.paint(window.handle, dc, layout.menuBar);
}

// Lays out from the outside in: frame, caption, menu bar, client edges, then scroll bars carved
// from the client area. Each step shrinks the rectangle the next step starts from.
NonClientLayout layoutNonClient(DWORD style, DWORD exStyle, int width, int height, HWND menuWindow) {
    NonClientLayout layout;
    // Negative sizes are treated as zero, so every later rectangle is empty rather than inverted.
    layout.window = {0, 0, std::max(width, 0), std::max(height, 0)};
    layout.frameWidth = frameWidthOf(style, exStyle);
    layout.sizingFrame = style & WS_THICKFRAME;
    TRect inner = deflate(layout.window, layout.frameWidth);
    if (hasCaption(style)) {
        int captionHeight = (exStyle & WS_EX_TOOLWINDOW) ? toolCaptionHeight : GetSystemMetrics(SM_CYCAPTION);
        // The caption is cut to what fits inside the frame; the menu bar below is clamped the same
        // way.
        captionHeight = std::min(captionHeight, inner.Height());
        layout.caption = {inner.Left, inner.Top, inner.Right, inner.Top + captionHeight};
        inner.Top += captionHeight;
        layoutCaptionButtons(layout, style, exStyle);
    }
    int barHeight = std::min(menuBarHeight(menuWindow, style, inner.Width()), inner.Height());
    if (barHeight > 0) {
        layout.menuBar = {inner.Left, inner.Top, inner.Right, inner.Top + barHeight};
        inner.Top += barHeight;
    }
    // edgeArea is where paintEdges draws the client edges and where the hit test answers HTNOWHERE
    // rather than HTBORDER.
    layout.edgeArea = inner;
    layout.client = deflate(inner, edgeWidthOf(exStyle));
    layoutScrollBars(layout, style);
    return layout;
}

void paintEdges(HDC dc, const Window& window, const NonClientLayout& layout) {
    RECT area = layout.edgeArea;
    if (window.exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (window.exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

} // namespace

// Without a window handle no menu bar is counted, so this form suits a size computed from styles
// alone.
NonClientLayout LayoutNonClient(DWORD style, DWORD exStyle, int width, int height) {
    return layoutNonClient(style, exStyle, width, height, nullptr);
}

NonClientLayout LayoutNonClient(const Window& window) {
    return layoutNonClient(window.style, window.exStyle, window.rect.Width(), window.rect.Height(),
                           window.handle);
}

// Lays out a 1000-pixel square window and reads off the four margins. With a sizing frame of 4 and
// a caption of 19, the margins are left 4, top 23, right 4, bottom 4.
TRect NonClientMargins(DWORD style, DWORD exStyle) {
    constexpr int roomy = 1000;
    NonClientLayout layout = LayoutNonClient(style, exStyle, roomy, roomy);
    return {layout.client.Left, layout.client.Top, roomy - layout.client.Right, roomy - layout.client.Bottom};
}

TRect ClientRectOfWindowRect(DWORD style, DWORD exStyle, const TRect& windowRect) {
    NonClientLayout layout = LayoutNonClient(style, exStyle, windowRect.Width(), windowRect.Height());
    return OffsetRectBy(layout.client, windowRect.Left, windowRect.Top);
}

// Unlike ClientRectOfWindowRect, this includes the window's menu bar, since the handle is passed
// on.
TRect ClientRectOfWindow(const Window& window, const TRect& windowRect) {
    NonClientLayout layout =
        layoutNonClient(window.style, window.exStyle, windowRect.Width(), windowRect.Height(), window.handle);
    return OffsetRectBy(layout.client, windowRect.Left, windowRect.Top);
}

// Works in window coordinates, and the order of tests decides overlaps: client first, then scroll
// bars, the caption buttons and icon before the caption that holds them, and the frame last.
LRESULT NonClientHitTest(const Window& window, POINT screen) {
    TPoint origin = WindowOriginOnScreen(window);
    POINT point{screen.x - origin.x, screen.y - origin.y};
    NonClientLayout layout = LayoutNonClient(window);
    if (!RectContains(layout.window, point)) return HTNOWHERE;
    if (window.windowRegion && !window.windowRegion->Contains(point.x, point.y)) return HTNOWHERE;
    // Tests the stored client rectangle, which is kept relative to the window origin like the
    // point, not the freshly computed layout.client.
    if (RectContains(window.clientRect, point)) return HTCLIENT;
    if (RectContains(layout.verticalBar, point)) return HTVSCROLL;
    if (RectContains(layout.horizontalBar, point)) return HTHSCROLL;
    // The size box counts as the bottom-right sizing corner only on a sizing frame.
    if (RectContains(layout.sizeBox, point)) return layout.sizingFrame ? HTBOTTOMRIGHT : HTNOWHERE;
    if (RectContains(layout.closeButton, point)) return HTCLOSE;
    if (RectContains(layout.maximizeButton, point)) return HTMAXBUTTON;
    if (RectContains(layout.minimizeButton, point)) return HTMINBUTTON;
    if (RectContains(layout.menuBar, point)) return HTMENU;
    if (RectContains(layout.systemIcon, point)) return HTSYSMENU;
    if (RectContains(layout.caption, point)) return HTCAPTION;
    // A frame that cannot size, or a maximized or minimized window, answers HTBORDER on its frame.
    // Points in the edge ring around the client area give HTNOWHERE.
    if (!layout.sizingFrame || (window.style & (WS_MAXIMIZE | WS_MINIMIZE)))
        return RectContains(layout.edgeArea, point) ? HTNOWHERE : HTBORDER;
    // SM_CXSIZE sets how far a corner reaches along both edges, so a corner is larger than the
    // frame thickness.
    int corner = GetSystemMetrics(SM_CXSIZE);
    bool left = point.x < layout.frameWidth, right = point.x >= layout.window.Right - layout.frameWidth;
    bool top = point.y < layout.frameWidth, bottom = point.y >= layout.window.Bottom - layout.frameWidth;
    bool nearLeft = point.x < corner, nearRight = point.x >= layout.window.Right - corner;
    bool nearTop = point.y < corner, nearBottom = point.y >= layout.window.Bottom - corner;
    // A point on the frame but near another edge counts as a corner. With a frame of 4 and a
    // corner length of 18, (2, 10) is on the left frame near the top and gives HTTOPLEFT.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTNOWHERE;
}

// Redraws every non-client part through a window DC. It returns early when the window has no
// non-client area.
void PaintNonClient(Window& window) {
    NonClientLayout layout = LayoutNonClient(window);
    if (layout.client == layout.window) return;
    // Without the client area the pixels that change are the frame's alone.
    const TPoint origin = WindowOriginOnScreen(window);
    // The exclusion region is built in screen coordinates from the window origin plus the stored
    // client rectangle.
    HRGN client = CreateRectRgn(origin.x + window.clientRect.Left, origin.y + window.clientRect.Top,
                                origin.x + window.clientRect.Right, origin.y + window.clientRect.Bottom);
    HDC dc = GetDCEx(window.handle, client, DCX_WINDOW | DCX_CACHE | DCX_EXCLUDERGN);
    if (!dc) return;
    paintFrame(dc, window, layout);
    paintCaption(dc, window, layout);
    paintMenuBar(dc, window, layout);
    paintEdges(dc, window, layout);
    PaintWindowScrollBars(window, dc, layout);
    ReleaseDC(window.handle, dc);
}

// Replaces all the menu bar callbacks at once; a callback left empty turns that part off.
void SetMenuBarHandlers(MenuBarHandlers handlers) {
    menuBarHandlers() = std::move(handlers);
}

// Does nothing when no track callback is set.
void TrackMenuBar(HWND window, WPARAM command, LPARAM lParam) {
    const MenuBarHandlers& handlers = menuBarHandlers();
    if (handlers.track) handlers.track(window, command, lParam);
}
