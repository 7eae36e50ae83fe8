// Span painting with brushes, hatches and patterns.
#include "platform/win/Painter.h"

#include "platform/core/ThreadScratch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Fills a run of pixels with one colour a block at a time: the copies of a
// whole block become wide stores, where a plain loop stores pixel by pixel,
// and solid fills are most of what a window's first paint writes.
void fillPixels(Pixel* first, int count, Pixel colour) {
    // Fills 8 pixels per copy, then finishes with fill_n. A count of 21 takes two block copies and
    // 5 single stores.
    constexpr int blockPixels = 8;
    std::array<Pixel, blockPixels> block;
    block.fill(colour);
    for (; count >= blockPixels; count -= blockPixels, first += blockPixels)
        std::memcpy(first, block.data(), sizeof block);
    std::fill_n(first, count, colour);
}

// Hatch cells are 8 by 8 pixels, with lines on the last row and column, index 7.
constexpr int hatchSize = 8;
constexpr int hatchLastRow = hatchSize - 1;

// C++ division truncates toward zero, so -3 % 8 is -3; this returns 5, keeping hatches and
// patterns continuous left of and above the brush origin.
int positiveModulo(int value, int modulus) {
    int remainder = value % modulus;
    return remainder < 0 ? remainder + modulus : remainder;
}

// Per-row scratch: the paint's pixels and, for paints with gaps, which of them are drawn.
struct RowBuffers {
    std::vector<Pixel> pattern;
    std::vector<Byte> drawn;
    // Grows only, and both vectors always keep the same length, so index i is valid in both after
    // Reserve(count).
    void Reserve(int count) {
        if (pattern.size() < static_cast<std::size_t>(count)) {
            pattern.resize(static_cast<std::size_t>(count));
            drawn.resize(static_cast<std::size_t>(count));
        }
    }
};

// Each thread gets its own buffers, so painters on different threads never share a row.
RowBuffers& rowBuffers() {
    return ThreadScratch<RowBuffers>();
}

} // namespace

Pixel ResolveColour(const DeviceContext& dc, COLORREF color) {
    constexpr COLORREF paletteIndexFlag = 0x01000000;
    constexpr COLORREF flagMask = 0xFF000000;
    Pixel pixel;
    if ((color & flagMask) == paletteIndexFlag) {
        const PaletteObject* palette = LookupPalette(dc.state.palette);
        // A palette-index colour keeps its index in the low 16 bits. An index past the palette's
        // end falls back to the first entry.
        std::size_t index = color & 0xFFFF;
        PALETTEENTRY entry{};
        // With no palette, or an empty one, the entry stays zero and the colour resolves to black.
        if (palette && index < palette->entries.size())
            entry = palette->entries[index];
        else if (palette && !palette->entries.empty())
            entry = palette->entries.front();
        pixel = PixelFromColorRef(RGB(entry.peRed, entry.peGreen, entry.peBlue));
    } else {
        pixel = PixelFromColorRef(color & PixelColourMask);
    }
    // On a monochrome surface every colour is reduced to its nearest monochrome value.
    return dc.surface && dc.surface->IsMonochrome() ? NearestMonochrome(pixel) : pixel;
}

Paint Paint::Solid(Pixel colour) {
    Paint paint;
    paint.kind_ = Kind::Solid;
    paint.foreground_ = colour;
    return paint;
}

// A null brush, an empty pattern or an unknown style gives a None paint, which every fill skips.
Paint Paint::OfBrush(const DeviceContext& dc, const BrushObject* brush) {
    if (!brush) return None();
    Paint paint;
    // The brush origin is kept so hatches and patterns stay aligned to it whichever span is
    // painted.
    paint.origin_ = dc.state.brushOrigin;
    switch (brush->logBrush.lbStyle) {
    case BS_SOLID:
        return Solid(ResolveColour(dc, brush->logBrush.lbColor));
    case BS_HATCHED:
        paint.kind_ = Kind::Hatch;
        paint.foreground_ = ResolveColour(dc, brush->logBrush.lbColor);
        paint.background_ = ResolveColour(dc, dc.state.backgroundColor);
        paint.hatchStyle_ = static_cast<int>(brush->logBrush.lbHatch);
        // In TRANSPARENT mode the hatch's gaps leave the destination untouched instead of filling
        // it with the background colour.
        paint.transparentGaps_ = dc.state.backgroundMode == TRANSPARENT;
        return paint;
    case BS_PATTERN:
        if (!brush->pattern || brush->pattern->Width() == 0 || brush->pattern->Height() == 0) return None();
        paint.kind_ = Kind::Pattern;
        paint.pattern_ = brush->pattern;
        paint.monochromePattern_ = brush->pattern->IsMonochrome();
        // A monochrome pattern is drawn in the text colour (0 bits) and the background colour (1 bits).
        paint.foreground_ = ResolveColour(dc, dc.state.textColor);
        paint.background_ = ResolveColour(dc, dc.state.backgroundColor);
        return paint;
    default:
        return None();
    }
}

// Answers whether pixel (x, y) lies on a hatch line. With origin (0, 0), the pixel (10, -1) has
// column 2 and row 7, so HS_HORIZONTAL and HS_CROSS draw it.
bool Paint::hatchBit(int x, int y) const {
    int column = positiveModulo(x - origin_.x, hatchSize);
    int row = positiveModulo(y - origin_.y, hatchSize);
    bool horizontal = row == hatchLastRow, vertical = column == hatchLastRow;
    bool forward = column == row, backward = column + row == hatchLastRow;
    switch (hatchStyle_) {
    case HS_HORIZONTAL:
        return horizontal;
    case HS_VERTICAL:
        return vertical;
    case HS_FDIAGONAL:
        return forward;
    case HS_BDIAGONAL:
        return backward;
    case HS_CROSS:
        return horizontal || vertical;
    case HS_DIAGCROSS:
        return forward || backward;
    default:
        return false;
    }
}

// Writes count pixels starting at device (x, y) into out. drawn is filled only for hatches, and
// only when non-null; a None paint leaves out as it was.
void Paint::Row(int x, int y, int count, Pixel* out, Byte* drawn) const {
    switch (kind_) {
    case Kind::Solid:
        std::fill_n(out, count, foreground_);
        break;
    case Kind::Hatch:
        for (int i = 0; i < count; ++i) {
            bool line = hatchBit(x + i, y);
            out[i] = line ? foreground_ : background_;
            if (drawn) drawn[i] = line || !transparentGaps_;
        }
        break;
    case Kind::Pattern: {
        // The pattern row follows y and the column follows x, both counted from the brush origin
        // and wrapped, then the column steps and wraps along the span.
        const Pixel* row = pattern_->Row(positiveModulo(y - origin_.y, pattern_->Height()));
        int column = positiveModulo(x - origin_.x, pattern_->Width());
        for (int i = 0; i < count; ++i) {
            Pixel value = row[column];
            out[i] = monochromePattern_ ? (value ? background_ : foreground_) : value;
            if (++column == pattern_->Width()) column = 0;
        }
        break;
    }
    case Kind::None:
        break;
    }
}

// The clip is taken once here, so clip changes on the DC after construction do not reach this
// painter.
Painter::Painter(DeviceContext& dc) : dc_(dc), surface_(dc.surface.get()), clip_(dc.EffectiveClip()) {}

// The span must already lie inside the clip and the surface, since PixelAt and the writes below do
// no bounds checks.
void Painter::paintSpan(int x, int y, int count, const Paint& paint, RopTable table) {
    Pixel* destination = PixelAt(x, y);
    RowBuffers& buffers = rowBuffers();
    buffers.Reserve(count);
    bool gaps = paint.HasGaps();
    // The drawn buffer is asked for only when the paint has gaps; otherwise a null pointer tells
    // Row to skip it.
    paint.Row(x, y, count, buffers.pattern.data(), gaps ? buffers.drawn.data() : nullptr);
    // Non-solid paints are reduced to monochrome here. Solid colours from OfBrush were already
    // reduced by ResolveColour.
    if (surface_->IsMonochrome() && !paint.IsSolid())
        std::transform(buffers.pattern.begin(), buffers.pattern.begin() + count, buffers.pattern.begin(),
                       NearestMonochrome);
    if (!gaps) {
        ApplyRopToRow(table, destination, nullptr, buffers.pattern.data(), count);
        return;
    }
    // With gaps, only pixels marked drawn pass through the raster operation; the rest of the
    // destination keeps its value.
    for (int i = 0; i < count; ++i)
        if (buffers.drawn[static_cast<std::size_t>(i)])
            destination[i] = ApplyRop(table, buffers.pattern[static_cast<std::size_t>(i)], 0, destination[i]);
}

// A solid paint under a raster operation that ignores the destination comes
// down to one colour, worked out once for all the spans.
template <typename ForEachSpan>
void Painter::fillSpans(const Paint& paint, RopTable table, ForEachSpan forEachSpan) {
    if (paint.IsSolid() && !RopUsesDestination(table)) {
        Pixel colour = ApplyRop(table, paint.SolidColour(), 0, 0);
        forEachSpan([&](int y, int left, int right) { fillPixels(PixelAt(left, y), right - left, colour); });
        return;
    }
    forEachSpan([&](int y, int left, int right) { paintSpan(left, y, right - left, paint, table); });
}

// A simple region takes the rectangle path; any other kind is clipped, then painted band by band
// and span by span.
void Painter::FillRegion(const Region& area, const Paint& paint, RopTable table) {
    if (area.Kind() == SIMPLEREGION) {
        FillRect(area.Bounds(), paint, table);
        return;
    }
    if (!surface_ || paint.IsNone()) return;
    Region visible = area.Intersect(clip_);
    fillSpans(paint, table, [&](auto paintRow) {
        for (const RegionBand& band : visible.Bands())
            for (int y = band.top; y < band.bottom; ++y)
                for (const RegionSpan& span : band.spans)
                    paintRow(y, span.left, span.right);
    });
}

// deviceRect is in device coordinates; the clip yields only the spans inside it, and fillSpans
// paints each one.
void Painter::FillRect(const TRect& deviceRect, const Paint& paint, RopTable table) {
    if (!surface_ || paint.IsNone()) return;
    fillSpans(paint, table, [&](auto paintRow) { clip_.ForEachSpanWithin(deviceRect, paintRow); });
}

// Plots one pixel through the raster operation, doing nothing outside the clip or without a
// surface.
void Painter::Plot(int x, int y, Pixel colour, RopTable table) {
    if (!surface_ || !clip_.Contains(x, y)) return;
    Pixel* destination = PixelAt(x, y);
    *destination = ApplyRop(table, colour, 0, *destination);
}
