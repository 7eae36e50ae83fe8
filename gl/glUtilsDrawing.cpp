// The gl widgets' drawing routines: bevelled boxes, gradient boxes, styled
// text and bitmaps in three looks, drawn straight onto a device context.
#include "gl/gl3DCol.h"
#include "gl/glCommCl.h"
#include "gl/glUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Bitmaps.h"
#include "platform/win/Blit.h"
#include "platform/win/Drawing.h"
#include "platform/win/Gdi.h"
#include "platform/win/SysColors.h"
#include "platform/win/TextOut.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints the brush where a monochrome source is white and leaves the
// destination where it is black (with text colour black, background white).
constexpr DWORD PaintThroughMask = 0x00E20746;
// Used in paintThroughMask and drawTransparent as the text and background colours of the
// destination, so the mask's black pixels map to 0 and its white pixels to all ones in the raster
// operations.
constexpr COLORREF Black = 0x000000;
constexpr COLORREF White = 0xFFFFFF;
// The two colours that the delicate look replaces: pure white becomes the button highlight and
// this mid grey becomes the button shadow.
constexpr TColor DelicateWhite = 0xFFFFFF;
constexpr TColor DelicateGray = 0x808080;
// Where the outline copies of a delineated text lie around the text's corner.
const TPoint OutlineOffsets[] = {{0, 0}, {2, 2}, {0, 2}, {2, 0}};

// Byte Index of the colour's RGB value, where 0 is red, 1 is green and 2 is blue. For example,
// index 2 of RGB(30, 100, 240) gives 240.
Integer channel(TColor Color, int Index) {
    return (static_cast<Cardinal>(ColorToRGB(Color)) >> (8 * Index)) & 0xFF;
}

// Each channel is shifted and clamped to 0..255. With Amount 60, RGB(30, 100, 240) becomes RGB(90,
// 160, 255), since 240 + 60 = 300 is capped.
TColor shiftColor(TColor Color, Integer Amount) {
    auto shifted = [&](int index) { return std::clamp(channel(Color, index) + Amount, 0, 255); };
    return static_cast<TColor>(RGB(shifted(0), shifted(1), shifted(2)));
}

// ---- Bevels ----

struct BevelPens {
    // Created together by createBevelPens. DrawBoxEx deletes them after both bevels, once it has
    // reselected the DC's earlier pen, because a pen still selected in a DC cannot be deleted.
    HPEN darkShadow;
    HPEN highlight;
    HPEN shadow;
};

// Leaves Pen selected, so callers must restore the DC's pen. LineTo stops short of (X2, Y2), which
// is why several bevel lines end one past the last pixel they should cover.
void line(HDC DC, HPEN Pen, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    SelectObject(DC, Pen);
    MoveToEx(DC, X1, Y1, nullptr);
    LineTo(DC, X2, Y2);
}

// The three colours of every bevel: the global 3D colour set's, else the system's.
BevelPens createBevelPens(HDC DC) {
    LOGPEN current{};
    GetObjectA(GetCurrentObject(DC, OBJ_PEN), sizeof(current), &current);
    const int style = static_cast<int>(current.lopnStyle);
    // The bevels copy the style and width of the pen already in the DC. A zero width becomes 1,
    // and a PS_NULL pen's width is taken as 1.
    const int width = std::max<int>(current.lopnStyle == PS_NULL ? 1 : current.lopnWidth.x, 1);
    COLORREF darkShadow = GetSysColor(COLOR_3DDKSHADOW);
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // When a global 3D colour set exists, its three colours replace the system's.
    if (const Tgl3DLocalColors* colors = glGlobalData.GlobalColors) {
        darkShadow = static_cast<COLORREF>(ColorToRGB(colors->DkShadow()));
        highlight = static_cast<COLORREF>(ColorToRGB(colors->Highlight()));
        shadow = static_cast<COLORREF>(ColorToRGB(colors->Shadow()));
    }
    return {CreatePen(style, width, darkShadow), CreatePen(style, width, highlight),
            CreatePen(style, width, shadow)};
}

// One bevel on the edges of Inner, which every line drawn moves inwards by a pixel.
void drawBevel(HDC DC, TRect& Inner, TglSides Sides, TBevelCut Cut, bool Bold, const BevelPens& Pens) {
    // The original edges are kept, so every side is drawn from the same outline even though Inner
    // shrinks as each side is done.
    const Integer L = Inner.Left, T = Inner.Top, R = Inner.Right, B = Inner.Bottom;
    const bool lowered = Cut == bvLowered;
    const bool raised = Cut == bvRaised;
    if (Sides.Contains(fsdLeft)) {
        if (lowered && Bold) {
            line(DC, Pens.darkShadow, L, T, L, B);
            // Without a bottom side the shadow line runs to B inclusive. With one, it stops above
            // the bottom bevel.
            line(DC, Pens.shadow, L + 1, T + 1, L + 1, B + (Sides.Contains(fsdBottom) ? 0 : 1));
            Inner.Left += 2;
        } else {
            // A raised highlight reaches B + 1 so that it includes the corner pixel at B. A
            // lowered shadow stops at B - 1.
            line(DC, raised ? Pens.highlight : Pens.shadow, L, T, L, raised ? B + 1 : B);
            Inner.Left += 1;
        }
    }
    if (Sides.Contains(fsdTop)) {
        if (lowered && Bold) {
            line(DC, Pens.darkShadow, L, T, R, T);
            line(DC, Pens.shadow, L + 1, T + 1, R, T + 1);
            Inner.Top += 2;
        } else {
            line(DC, raised ? Pens.highlight : Pens.shadow, L, T, R, T);
            Inner.Top += 1;
        }
    }
    if (Sides.Contains(fsdRight)) {
        // The right and bottom sides are bold only when raised, and the left and top only when
        // lowered, so the dark shadow always lies on the sides facing away from the light.
        if (raised && Bold) {
            line(DC, Pens.darkShadow, R, T, R, B + 1);
            line(DC, Pens.shadow, R - 1, T + 1, R - 1, B + 1);
            Inner.Right -= 2;
        } else {
            // Lowered gives the highlight. Any other cut, including raised without Bold, gives the
            // shadow.
            line(DC, lowered ? Pens.highlight : Pens.shadow, R, T, R, raised ? B + 1 : B);
            Inner.Right -= 1;
        }
    }
    if (Sides.Contains(fsdBottom)) {
        if (raised && Bold) {
            line(DC, Pens.darkShadow, L, B, R, B);
            line(DC, Pens.shadow, L + (Sides.Contains(fsdLeft) ? 1 : 0), B - 1, R, B - 1);
            Inner.Bottom -= 2;
        } else {
            // A raised bottom ends at R - 1, leaving the right side's corner pixel alone.
            // Otherwise the line covers R too.
            line(DC, lowered ? Pens.highlight : Pens.shadow, L, B, raised ? R : R + 1, B);
            Inner.Bottom -= 1;
        }
    }
}

// ---- Styled text ----

class StyledText {
public:
    // Keeps a reference to Text, so a StyledText must not outlive the string. ExtTextOutExt uses
    // it only within the call.
    StyledText(HDC DC, const TRect& Clip, const AnsiString& Text) : dc_(DC), clip_(Clip), text_(Text) {}
    void at(Integer X, Integer Y, TColor Color) const {
        SetTextColor(dc_, static_cast<COLORREF>(ColorToRGB(Color)));
        // Nothing is filled behind the glyphs because ExtTextOutExt sets the transparent
        // background mode first; ETO_CLIPPED keeps every copy inside the clip rectangle.
        ExtTextOutA(dc_, X, Y, ETO_CLIPPED, &clip_, text_.data(), static_cast<UINT>(text_.size()), nullptr);
    }
    void inGradient(Integer X, Integer Y, TColor Color, TGradient* Gradient) const {
        // Without a gradient the text is drawn plain. With one, the gradient draws it, after the
        // text colour has been set.
        if (!Gradient) return at(X, Y, Color);
        SetTextColor(dc_, static_cast<COLORREF>(ColorToRGB(Color)));
        Gradient->TextOut(dc_, text_, clip_, X, Y);
    }

private:
    HDC dc_;
    RECT clip_;
    const AnsiString& text_;
};

struct TextColors {
    TColor text;
    TColor delineate;
    TColor highlight;
    TColor shadow;
};

// The text itself at offset O, outlined when asked.
void drawMainText(const StyledText& Text, Integer X, Integer Y, Integer O, bool Delineate, bool EffectsOff,
                  const TextColors& Colors, TGradient* Gradient) {
    // Delineated text is drawn as four outline copies at (0,0), (2,2), (0,2) and (2,0) from X + O,
    // then the text at (1,1), which is central among them. EffectsOff drops the outline but keeps
    // the one-pixel shift.
    if (!Delineate) return Text.inGradient(X + O, Y + O, Colors.text, Gradient);
    if (!EffectsOff)
        for (const TPoint& around : OutlineOffsets)
            Text.at(X + O + around.x, Y + O + around.y, Colors.delineate);
    Text.inGradient(X + O + 1, Y + O + 1, Colors.text, Gradient);
}

// ---- Bitmaps ----

// A monochrome copy of Source's pixels: those of Color white, the rest black.
void maskOfColor(HDC Mask, HDC Source, Integer Width, Integer Height, TColor Color) {
    // Copying colour to monochrome turns the pixels that equal the source's background colour
    // white and all others black. The source's background colour is restored afterwards.
    COLORREF saved = SetBkColor(Source, static_cast<COLORREF>(ColorToRGB(Color)));
    BitBlt(Mask, 0, 0, Width, Height, Source, 0, 0, SRCCOPY);
    SetBkColor(Source, saved);
}

// Paints Brush over Destination where the monochrome Mask is white.
void paintThroughMask(HDC Destination, Integer X, Integer Y, Integer Width, Integer Height, HDC Mask,
                      TColor Brush) {
    // Brush, text colour and background colour are all set because the raster operation depends on
    // each of them. They are restored in reverse order, and the brush is deleted only after being
    // deselected.
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Brush)));
    HGDIOBJ previousBrush = SelectObject(Destination, brush);
    COLORREF previousText = SetTextColor(Destination, Black);
    COLORREF previousBack = SetBkColor(Destination, White);
    BitBlt(Destination, X, Y, Width, Height, Mask, 0, 0, PaintThroughMask);
    SetBkColor(Destination, previousBack);
    SetTextColor(Destination, previousText);
    SelectObject(Destination, previousBrush);
    DeleteObject(brush);
}

void fillWith(HDC DC, Integer Width, Integer Height, TColor Color) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
    RECT all{0, 0, Width, Height};
    FillRect(DC, &all, brush);
    DeleteObject(brush);
}

// The bitmap as the draw state shows it, on a background of the transparent colour.
void prepareLook(TBitmap& Work, TBitmap* Bitmap, TglDrawState DrawState, TColor TransparentColor,
                 TColor DisabledMaskColor) {
    const Integer width = Bitmap->Width();
    const Integer height = Bitmap->Height();
    HDC work = Work.Canvas()->Handle();
    HDC source = Bitmap->Canvas()->Handle();
    // The work surface starts as a solid block of the transparent colour, the background every
    // look is built on.
    fillWith(work, width, height, TransparentColor);
    if (DrawState != fdsDisabled) {
        BitBlt(work, 0, 0, width, height, source, 0, 0, SRCCOPY);
        if (DrawState == fdsDelicate) {
            // The delicate look follows the system's 3D colours. Exact white and exact 0x808080
            // pixels are recoloured, and no others.
            ChangeBitmapColor(&Work, DelicateWhite, clBtnHighlight);
            ChangeBitmapColor(&Work, DelicateGray, clBtnShadow);
        }
        return;
    }
    // The monochrome copy marks the background; the emboss takes everything else.
    const TColor background = DisabledMaskColor == clBlack ? static_cast<TColor>(White) : DisabledMaskColor;
    OffscreenSurface mono(nullptr, width, height);
    maskOfColor(mono.DC(), source, width, height, background);
    // Inverted, the mask is white wherever the image has content, and that is where the emboss
    // paints.
    PatBlt(mono.DC(), 0, 0, width, height, DSTINVERT);
    fillWith(work, width, height, clBtnFace);
    // The highlight is painted one pixel down and right first, then the shadow at the origin over
    // it, so the highlight shows only along the lower-right edges. Swapping the order would bury
    // the shadow.
    paintThroughMask(work, 1, 1, width, height, mono.DC(), clBtnHighlight);
    paintThroughMask(work, 0, 0, width, height, mono.DC(), clBtnShadow);
}

// Copies the top-left Width x Height of Image to (X, Y), leaving the DC's
// pixels where the image has the transparent colour.
void drawTransparent(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, HDC Image,
                     TColor TransparentColor) {
    // The mask is monochrome and white where the image has the transparent colour. The two colour
    // surfaces match DC, so the copies keep its colour depth.
    OffscreenSurface mask(nullptr, Width, Height);
    maskOfColor(mask.DC(), Image, Width, Height, TransparentColor);
    OffscreenSurface background(DC, Width, Height);
    BitBlt(background.DC(), 0, 0, Width, Height, DC, X, Y, SRCCOPY);
    SetTextColor(background.DC(), Black);
    SetBkColor(background.DC(), White);
    // The screen area under the image is kept only where the mask is white (transparent) and
    // blacked out elsewhere.
    BitBlt(background.DC(), 0, 0, Width, Height, mask.DC(), 0, 0, SRCAND);
    OffscreenSurface image(DC, Width, Height);
    BitBlt(image.DC(), 0, 0, Width, Height, Image, 0, 0, SRCCOPY);
    PatBlt(mask.DC(), 0, 0, Width, Height, DSTINVERT);
    SetTextColor(image.DC(), Black);
    SetBkColor(image.DC(), White);
    // The image is kept only where the inverted mask is white and blacked out where transparent,
    // so OR-ing it onto the background combines the two without overlap.
    BitBlt(image.DC(), 0, 0, Width, Height, mask.DC(), 0, 0, SRCAND);
    BitBlt(background.DC(), 0, 0, Width, Height, image.DC(), 0, 0, SRCPAINT);
    BitBlt(DC, X, Y, Width, Height, background.DC(), 0, 0, SRCCOPY);
}

} // namespace

// ---- Colours -------------------------------------------------------------------------------

TColor IncColor(TColor Color, Integer Amount) {
    return shiftColor(Color, Amount);
}

TColor DecColor(TColor Color, Integer Amount) {
    return shiftColor(Color, -Amount);
}

void CalcShadowAndHighlightColors(TColor BaseColor, TglCustomLabelColors* Colors) {
    // Colors must not be null. The shadow moves BaseColor's channels down by the shift and the
    // highlight moves them up.
    if (Colors->AutoShadow()) Colors->shadow_ = shiftColor(BaseColor, -Colors->ColorShadowShift());
    if (Colors->AutoHighlight()) Colors->highlight_ = shiftColor(BaseColor, Colors->ColorHighlightShift());
}

// ---- Off-screen surfaces ----------------------------------------------------------------------

OffscreenSurface::OffscreenSurface(HDC Compatible, Integer Width, Integer Height)
    : dc_(CreateCompatibleDC(Compatible)),
      bitmap_(Compatible ? CreateCompatibleBitmap(Compatible, Width, Height)
                         : CreateBitmap(Width, Height, 1, 1, nullptr)),
      previous_(SelectObject(dc_, bitmap_)) {}

// The earlier bitmap is reselected before deletion, since a bitmap selected into a DC cannot be
// deleted; the DC goes last.
OffscreenSurface::~OffscreenSurface() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

// ---- Boxes ----------------------------------------------------------------------------------------

TRect DrawBoxEx(HDC DC, TRect Rect, TglSides Sides, TBevelCut Inner, TBevelCut Outer, bool Bold,
                TColor FillColor, bool Transparent) {
    HGDIOBJ previousPen = GetCurrentObject(DC, OBJ_PEN);
    BevelPens pens = createBevelPens(DC);
    TRect inside = Rect;
    // The outer bevel is drawn first, so the inner one sits inside the rectangle it leaves.
    if (Outer != bvNone) drawBevel(DC, inside, Sides, Outer, Bold, pens);
    if (Inner != bvNone) drawBevel(DC, inside, Sides, Inner, Bold, pens);
    SelectObject(DC, previousPen);
    for (HPEN pen : {pens.darkShadow, pens.highlight, pens.shadow})
        DeleteObject(pen);
    if (!Transparent) {
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FillColor)));
        // Inside's right and bottom are inclusive pixel coordinates and FillRect excludes them,
        // hence the + 1. For Rect (0,0,10,10) with one single raised bevel, inside is (1,1,9,9)
        // and pixels 1 to 9 are filled.
        RECT fill{inside.Left, inside.Top, inside.Right + 1, inside.Bottom + 1};
        FillRect(DC, &fill, brush);
        DeleteObject(brush);
    }
    return inside;
}

void GradientBox(HDC DC, const TRect& Rect, TGradient* Gradient, Integer PenStyle, Integer PenWidth) {
    // Gradient must not be null; the drawing is left entirely to it.
    Gradient->Draw(DC, Rect, PenStyle, PenWidth);
}

// ---- Text -----------------------------------------------------------------------------------------

void ExtTextOutExt(HDC DC, Integer X, Integer Y, const TRect& ClipRect, const AnsiString& Text,
                   TglTextStyle Style, bool Delineate, bool EffectsOff, TColor TextColor,
                   TColor DelineateColor, TColor HighlightColor, TColor ShadowColor,
                   TIllumination* Illumination, TGradient* Gradient, TFont* Font) {
    // Without a font the DC is left untouched.
    if (!Font) return;
    HGDIOBJ previousFont = SelectObject(DC, Font->Handle());
    const int previousMode = SetBkMode(DC, TRANSPARENT);
    const COLORREF previousColor = GetTextColor(DC);
    Integer offset = Delineate ? 4 : 2;
    // The offset is 4 when delineated, else 2. For fstNone and fstShadow it becomes half minus
    // one, giving 1 or 0.
    if (Style == fstNone || Style == fstShadow) offset = offset / 2 - 1;
    // Without an illumination the shadow depth is 2.
    const Integer depth = Illumination ? Illumination->ShadowDepth() : 2;
    const StyledText text(DC, ClipRect, Text);
    const TextColors colors{TextColor, DelineateColor, HighlightColor, ShadowColor};
    auto mainText = [&](Integer O) { drawMainText(text, X, Y, O, Delineate, EffectsOff, colors, Gradient); };
    switch (Style) {
    case fstNone:
        mainText(0);
        break;
    case fstRaised:
    case fstRecessed:
        if (!EffectsOff) {
            // Raised puts the highlight at the top-left and the shadow at X + offset; recessed
            // swaps them. Undelineated, that is highlight at 0, the text at 1 and shadow at 2.
            text.at(X, Y, Style == fstRaised ? HighlightColor : ShadowColor);
            text.at(X + offset, Y + offset, Style == fstRaised ? ShadowColor : HighlightColor);
        }
        mainText(1);
        break;
    case fstPushed:
        // The pushed style uses neither TextColor, Delineate, EffectsOff nor the gradient. The
        // shadow copy is drawn over a highlight one pixel down and right.
        text.at(X + 1, Y + 1, HighlightColor);
        text.at(X, Y, ShadowColor);
        break;
    case fstShadow:
        // For example, delineated with depth 2 puts the shadow at X + 1 + 2.
        if (!EffectsOff) text.at(X + offset + depth, Y + offset + depth, ShadowColor);
        mainText(0);
        break;
    case fstVolumetric:
        // A stack of depth copies steps one pixel at a time down and right. The text is drawn
        // last, on top.
        if (!EffectsOff)
            for (Integer step = 1; step <= depth; ++step)
                text.at(X + step, Y + step, ShadowColor);
        mainText(0);
        break;
    }
    // The DC's text colour, background mode and font are restored in reverse order of change.
    SetTextColor(DC, previousColor);
    SetBkMode(DC, previousMode);
    SelectObject(DC, previousFont);
}

// ---- Bitmaps --------------------------------------------------------------------------------------

void ChangeBitmapColor(TBitmap* Bitmap, TColor FromColor, TColor ToColor) {
    const Integer width = Bitmap->Width();
    const Integer height = Bitmap->Height();
    // An empty bitmap has nothing to recolour.
    if (width == 0 || height == 0) return;
    HDC image = Bitmap->Canvas()->Handle();
    OffscreenSurface mask(nullptr, width, height);
    maskOfColor(mask.DC(), image, width, height, FromColor);
    // Only exact matches of FromColor are replaced, drawing through the bitmap's own canvas.
    paintThroughMask(image, 0, 0, width, height, mask.DC(), ToColor);
}

void CreateBitmapExt(HDC DC, TBitmap* Bitmap, const TRect& Rect, Integer OffsetX, Integer OffsetY,
                     TglWallpaperOption Wallpaper, TglDrawState DrawState, bool Transparent,
                     TColor TransparentColor, TColor DisabledMaskColor) {
    // An empty bitmap draws nothing: it has nothing to scale or tile.
    if (!Bitmap || Bitmap->Width() == 0 || Bitmap->Height() == 0) return;
    // The offsets move the image's corner within Rect. Tiling also starts from this point.
    const Integer x = OffsetX + Rect.Left;
    const Integer y = OffsetY + Rect.Top;
    Integer width = Bitmap->Width();
    Integer height = Bitmap->Height();
    TBitmap work;
    // The work copy matches the source's size, which prepareLook relies on.
    work.SetSize(width, height);
    prepareLook(work, Bitmap, DrawState, TransparentColor, DisabledMaskColor);
    if (Wallpaper == fwoStretch || Wallpaper == fwoPropStretch) {
        Integer newWidth = Rect.Width();
        Integer newHeight = Rect.Height();
        if (Wallpaper == fwoPropStretch) {
            // Proportional stretch scales by the smaller ratio. A 20x10 bitmap in a 100x100
            // rectangle gets scale 5 and becomes 100x50.
            double scale = std::min(static_cast<double>(Rect.Width()) / width,
                                    static_cast<double>(Rect.Height()) / height);
            newWidth = static_cast<Integer>(std::lrint(width * scale));
            newHeight = static_cast<Integer>(std::lrint(height * scale));
        }
        TBitmap stretched;
        stretched.SetSize(newWidth, newHeight);
        StretchBlt(stretched.Canvas()->Handle(), 0, 0, newWidth, newHeight, work.Canvas()->Handle(), 0, 0,
                   width, height, SRCCOPY);
        // From here on the stretched copy and its size replace the original.
        work.Assign(&stretched);
        width = newWidth;
        height = newHeight;
    }
    HDC image = work.Canvas()->Handle();
    // The disabled look's background is the button face, so that is the colour left out.
    const TColor transparentColor = DrawState == fdsDisabled ? clBtnFace : TransparentColor;
    auto drawCopy = [&](Integer AtX, Integer AtY, Integer Width, Integer Height) {
        // This skips empty pieces, such as a proportional stretch that rounds to zero.
        if (Width <= 0 || Height <= 0) return;
        if (Transparent)
            drawTransparent(DC, AtX, AtY, Width, Height, image, transparentColor);
        else
            BitBlt(DC, AtX, AtY, Width, Height, image, 0, 0, SRCCOPY);
    };
    // Untiled images are drawn once at full size and are not clipped to Rect.
    if (Wallpaper != fwoTile) return drawCopy(x, y, width, height);
    // Tiles step by the image size up to Rect's right and bottom edges, and the last row and
    // column are trimmed. A 20-pixel-wide bitmap over a 50-wide Rect from its left edge gives
    // columns at 0, 20 and 40, the last 10 wide.
    for (Integer column = x; column < Rect.Right; column += width)
        for (Integer row = y; row < Rect.Bottom; row += height)
            drawCopy(column, row, std::min(width, Rect.Right - column), std::min(height, Rect.Bottom - row));
}

void DrawBitmapExt(HDC DC, TBitmap* Bitmap, const TRect& Rect, Integer OffsetX, Integer OffsetY,
                   TglWallpaperOption Wallpaper, TglDrawState DrawState, bool Transparent,
                   TColor TransparentColor, TColor DisabledMaskColor) {
    // DrawBitmapExt behaves exactly as CreateBitmapExt.
    CreateBitmapExt(DC, Bitmap, Rect, OffsetX, OffsetY, Wallpaper, DrawState, Transparent, TransparentColor,
                    DisabledMaskColor);
}
