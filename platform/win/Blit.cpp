// Every blit reduces to rows of (pattern, source, destination) pixels handed
// to the raster operation; the source is first brought to the destination's
// kind (colour or monochrome).
#include "platform/win/Blit.h"

#include "platform/core/ThreadScratch.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/Painter.h"

#include <algorithm>
#include <vector>

namespace {

// How source pixels are seen by a destination of the other kind.
struct SourceConversion {
    enum class Kind { None, MonochromeToColour, ColourToMonochrome } kind = Kind::None;
    Pixel textColour = PixelBlack;
    Pixel backgroundColour = PixelWhite;
    Pixel sourceBackground = PixelWhite;

    Pixel operator()(Pixel pixel) const {
        switch (kind) {
        case Kind::MonochromeToColour:
            // A set monochrome bit becomes the destination background colour and a clear bit
            // becomes the text colour. For example, pixel 0 is painted in textColour.
            return pixel ? backgroundColour : textColour;
        case Kind::ColourToMonochrome:
            // Only the colour bits are compared. A pixel equal to the source's background turns
            // white and every other pixel turns black.
            return (pixel & PixelColourMask) == sourceBackground ? PixelWhite : PixelBlack;
        default:
            return pixel;
        }
    }
};

// Chooses the conversion by comparing the two surfaces' kinds; a pair of the same kind keeps
// Kind::None, so pixels pass through unchanged. Monochrome-to-colour takes its colours from the
// destination's text and background colours. Colour-to-monochrome takes the source's background
// colour.
SourceConversion conversionBetween(const DeviceContext& source, const DeviceContext& destination) {
    SourceConversion conversion;
    bool sourceMonochrome = source.surface->IsMonochrome();
    bool destinationMonochrome = destination.surface->IsMonochrome();
    if (sourceMonochrome && !destinationMonochrome) {
        conversion.kind = SourceConversion::Kind::MonochromeToColour;
        conversion.textColour = ResolveColour(destination, destination.state.textColor);
        conversion.backgroundColour = ResolveColour(destination, destination.state.backgroundColor);
    } else if (!sourceMonochrome && destinationMonochrome) {
        conversion.kind = SourceConversion::Kind::ColourToMonochrome;
        conversion.sourceBackground = ResolveColour(source, source.state.backgroundColor);
    }
    return conversion;
}

// Per-row buffers that blitSpan fills on each call. Reserve only grows them, so a longer span
// resizes once and shorter spans reuse the space.
struct RowScratch {
    std::vector<Pixel> source, pattern;
    std::vector<Byte> drawn;
    void Reserve(int count) {
        auto size = static_cast<std::size_t>(count);
        // All three vectors are always resized together, so checking `source` alone tells whether
        // any of them is too small.
        if (source.size() < size) {
            source.resize(size);
            pattern.resize(size);
            drawn.resize(size);
        }
    }
};

RowScratch& rowScratch() {
    return ThreadScratch<RowScratch>();
}

// The source as a blit reads it: a surface and the offset from destination
// device coordinates to that surface's coordinates.
struct BlitSource {
    // Null when the raster operation reads no source, as in PatBlt. blitSpan then passes a null
    // source row.
    const PixelSurface* surface = nullptr;
    // Added to destination device coordinates to get surface coordinates. For example, offset (-3,
    // 2) reads destination pixel (10, 5) from surface pixel (7, 7).
    TPoint offset;
    SourceConversion conversion;
};

// Blits one horizontal run of `count` pixels starting at (x, y). It copies the converted source
// pixels and the pattern row into scratch, then applies the raster operation to the destination.
// The whole row goes at once unless the pattern leaves gaps, in which case pixels go one by one.
void blitSpan(Painter& painter, int x, int y, int count, const BlitSource& source, const Paint& pattern,
              RopTable table) {
    RowScratch& scratch = rowScratch();
    scratch.Reserve(count);
    const Pixel* sourceRow = nullptr;
    if (source.surface) {
        // Precondition: the row y + offset.y and columns x + offset.x to x + offset.x + count lie
        // inside the surface. BitBlt and StretchBlt clip to make this hold.
        const Pixel* from = source.surface->Row(y + source.offset.y) + x + source.offset.x;
        std::transform(from, from + count, scratch.source.begin(), source.conversion);
        sourceRow = scratch.source.data();
    }
    const Pixel* patternRow = nullptr;
    // A pattern with gaps marks in `drawn` which pixels it covers; pixels it leaves out must keep
    // their destination value.
    bool gaps = pattern.HasGaps();
    if (RopUsesPattern(table) && !pattern.IsNone()) {
        pattern.Row(x, y, count, scratch.pattern.data(), gaps ? scratch.drawn.data() : nullptr);
        // On a monochrome destination, pattern colours are reduced with NearestMonochrome before
        // the raster operation combines them.
        if (painter.Surface().IsMonochrome())
            std::transform(scratch.pattern.begin(), scratch.pattern.begin() + count, scratch.pattern.begin(),
                           NearestMonochrome);
        patternRow = scratch.pattern.data();
    } else {
        // Without a pattern row there is nothing to leave gaps, so the whole-row path is used.
        gaps = false;
    }
    Pixel* destination = painter.PixelAt(x, y);
    if (!gaps) {
        ApplyRopToRow(table, destination, sourceRow, patternRow, count);
        return;
    }
    // Only pixels the pattern draws are changed. A missing source is read as 0.
    for (int i = 0; i < count; ++i)
        if (scratch.drawn[static_cast<std::size_t>(i)])
            destination[i] = ApplyRop(table, patternRow[i], sourceRow ? sourceRow[i] : 0, destination[i]);
}

// Clips the rectangle to the painter's clip region and blits each span of each row of each band.
// The pattern comes from the DC's current brush, and only when the raster operation reads a
// pattern.
void blitRect(Painter& painter, const TRect& deviceRect, const BlitSource& source, RopTable table) {
    DeviceContext& dc = painter.DC();
    Paint pattern = RopUsesPattern(table) ? Paint::OfBrush(dc, LookupBrush(dc.state.brush)) : Paint::None();
    // If the operation needs a pattern but the brush yields none, nothing is drawn.
    if (RopUsesPattern(table) && pattern.IsNone()) return;
    Region area = Region(deviceRect).Intersect(painter.Clip());
    for (const RegionBand& band : area.Bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const RegionSpan& span : band.spans)
                blitSpan(painter, span.left, y, span.right - span.left, source, pattern, table);
}

// Flips negative extents so the rectangle runs left to right and top to bottom. For example, x =
// 10, width = -4 gives Left 6, Right 10.
TRect normalisedRect(int x, int y, int width, int height) {
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    return {x, y, x + width, y + height};
}

void refreshSource(DeviceContext& source, const TRect& surfaceRect) {
    // The hook, when set, is given the surface area about to be read before any pixel of it is
    // read.
    if (source.refreshBeforeRead) source.refreshBeforeRead(surfaceRect);
}

// ---- Stretching ----

// The source indexes that one destination index takes along an axis.
struct AxisSample {
    // Inclusive bounds; first <= last always holds.
    int first, last;
};

// Destination indexes [from, to) of `destinationLength`, mapped onto a source run.
struct AxisMapping {
    int destinationLength, sourceStart, sourceLength;
    bool mirrored;

    AxisSample operator()(int index) const {
        // Uses 64-bit products so large lengths do not overflow. Shrinking 10 source pixels into
        // 4: index 1 gives from 2, to 5, so it samples 2..4. Enlarging 4 into 10: index 3 gives
        // from 1, to 1, and `last` is raised to `first`, giving the single pixel 1.
        long long from = static_cast<long long>(index) * sourceLength / destinationLength;
        long long to = static_cast<long long>(index + 1) * sourceLength / destinationLength;
        int first = static_cast<int>(from), last = std::max(static_cast<int>(to) - 1, first);
        // Reflects the run inside [sourceStart, sourceStart + sourceLength). With start 0 and
        // length 10, samples 2..4 become 7..5, returned as 5..7.
        if (mirrored) return {sourceStart + sourceLength - 1 - last, sourceStart + sourceLength - 1 - first};
        return {sourceStart + first, sourceStart + last};
    }
};

// The run within [from, to) of destination indexes whose samples lie wholly inside [0, limit).
std::pair<int, int> validRun(const AxisMapping& mapping, int from, int to, int limit) {
    // Only leading and trailing indexes are dropped; the run stops shrinking at the first index
    // from each end whose samples are inside.
    auto inside = [&](int index) {
        AxisSample sample = mapping(index);
        return sample.first >= 0 && sample.last < limit;
    };
    while (from < to && !inside(from))
        ++from;
    while (to > from && !inside(to - 1))
        --to;
    return {from, to};
}

// BLACKONWHITE and WHITEONBLACK merge the source's own pixels (its black or
// white bits win) before conversion; HALFTONE averages the converted colours.
Pixel mergeBlock(const PixelSurface& source, const AxisSample& across, const AxisSample& down, int mode,
                 const SourceConversion& conversion) {
    // COLORONCOLOR takes the block's first pixel only; every other mode visits the whole block.
    if (mode == COLORONCOLOR) return conversion(source.At(across.first, down.first));
    // The AND starts from the colour mask, so only colour bits can survive it.
    Pixel andAll = PixelColourMask, orAll = 0;
    unsigned red = 0, green = 0, blue = 0, count = 0;
    for (int y = down.first; y <= down.last; ++y)
        for (int x = across.first; x <= across.last; ++x) {
            Pixel pixel = source.At(x, y), converted = conversion(pixel);
            // The AND and OR work on the raw source pixels, before conversion.
            andAll &= pixel;
            orAll |= pixel;
            // Channels are read as 8 bits each at shifts 16, 8 and 0 of the converted pixel.
            red += (converted >> 16) & 0xFF;
            green += (converted >> 8) & 0xFF;
            blue += converted & 0xFF;
            ++count;
        }
    switch (mode) {
    case WHITEONBLACK:
        return conversion(orAll);
    case HALFTONE:
        // count is at least 1 because every sample has first <= last. The channels are averaged
        // with truncation.
        return ((red / count) << 16) | ((green / count) << 8) | (blue / count);
    default:
        // Every mode other than COLORONCOLOR, WHITEONBLACK and HALFTONE, BLACKONWHITE included,
        // keeps the AND.
        return conversion(andAll);
    }
}

struct StretchRequest {
    TRect destination; // device coordinates, normalised
    TRect source;      // source surface coordinates, normalised
    bool mirrorX, mirrorY;
};

// The visible part of the destination, filled with the stretched source
// converted to the destination's kind; `request.destination` becomes that part.
std::shared_ptr<PixelSurface> stretchedSource(const PixelSurface& source, StretchRequest& request,
                                              const TRect& visible, const SourceConversion& conversion,
                                              int mode, bool monochrome) {
    // `target` refers to request.destination itself. The last assignment builds the new rectangle
    // from target before it is stored.
    const TRect& target = request.destination;
    AxisMapping across{target.Width(), request.source.Left, request.source.Width(), request.mirrorX};
    AxisMapping down{target.Height(), request.source.Top, request.source.Height(), request.mirrorY};
    // The visible area is turned into indexes relative to the target and clamped to [0, width).
    // The run is then trimmed to indexes whose samples lie inside the source.
    auto [left, right] = validRun(across, std::max(visible.Left - target.Left, 0),
                                  std::min(visible.Right - target.Left, target.Width()), source.Width());
    auto [top, bottom] = validRun(down, std::max(visible.Top - target.Top, 0),
                                  std::min(visible.Bottom - target.Top, target.Height()), source.Height());
    // An empty run gives a zero-sized surface; later, blitRect's empty clip leaves it unread.
    auto stretched =
        std::make_shared<PixelSurface>(std::max(right - left, 0), std::max(bottom - top, 0), monochrome);
    for (int y = top; y < bottom; ++y) {
        // Vertical samples depend only on y, so they are computed once per row.
        AxisSample rows = down(y);
        for (int x = left; x < right; ++x)
            stretched->Set(x - left, y - top, mergeBlock(source, across(x), rows, mode, conversion));
    }
    request.destination = {target.Left + left, target.Top + top, target.Left + right, target.Top + bottom};
    return stretched;
}

// A mirrored extent counts from its origin pixel backwards.
std::pair<int, int> extentRange(int origin, int length) {
    // For example, origin 10 with length -3 gives [8, 11), and length 3 gives [10, 13).
    return length < 0 ? std::pair{origin + length + 1, origin + 1} : std::pair{origin, origin + length};
}

} // namespace

BOOL PatBlt(HDC dcHandle, int x, int y, int width, int height, DWORD rop) {
    RopTable table = RopTableOf(rop);
    // A raster operation that reads a source cannot be done without one, so it fails before any
    // lookup.
    if (RopUsesSource(table)) return FALSE;
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(dcHandle);
    if (!dc) return FALSE;
    Painter painter(*dc);
    if (painter.CanPaint())
        blitRect(painter, dc->ToDevice(normalisedRect(x, y, width, height)), BlitSource{}, table);
    return TRUE;
}

BOOL BitBlt(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
            int sourceY, DWORD rop) {
    RopTable table = RopTableOf(rop);
    // Falls back before taking the lock; PatBlt takes it itself.
    if (!RopUsesSource(table)) return PatBlt(destinationHandle, x, y, width, height, rop);
    GdiLock lock(GdiMutex());
    DeviceContext* destination = LookupDC(destinationHandle);
    DeviceContext* source = LookupDC(sourceHandle);
    if (!destination || !source || !source->surface) return FALSE;
    Painter painter(*destination);
    // Unlike PatBlt, negative extents are not flipped here; they draw nothing but succeed.
    if (!painter.CanPaint() || width <= 0 || height <= 0) return TRUE;
    TRect target = destination->ToDevice(TRect{x, y, x + width, y + height});
    TPoint sourceDevice = source->ToDevice(TPoint{sourceX, sourceY});
    // The source point goes through the source DC's mapping and then its surface origin to reach
    // surface coordinates.
    TPoint sourceOnSurface{sourceDevice.x + source->surfaceOrigin.x,
                           sourceDevice.y + source->surfaceOrigin.y};
    // Only what the source surface holds is copied.
    TRect readable = source->surface->Bounds();
    TRect wanted{sourceOnSurface.x, sourceOnSurface.y, sourceOnSurface.x + width, sourceOnSurface.y + height};
    // The part of the wanted source rectangle that the surface holds. An empty intersection
    // succeeds with nothing drawn.
    TRect available{std::max(wanted.Left, readable.Left), std::max(wanted.Top, readable.Top),
                    std::min(wanted.Right, readable.Right), std::min(wanted.Bottom, readable.Bottom)};
    if (available.Left >= available.Right || available.Top >= available.Bottom) return TRUE;
    refreshSource(*source, available);
    // The target is trimmed by the same amounts as the source. With wanted.Left -5 and
    // readable.Left 0, available.Left is 0 and the target starts 5 pixels further right.
    target = {target.Left + available.Left - wanted.Left, target.Top + available.Top - wanted.Top,
              target.Left + available.Right - wanted.Left, target.Top + available.Bottom - wanted.Top};
    // The offset maps the trimmed target's corner to available's corner.
    BlitSource blitSource{source->surface.get(),
                          {available.Left - target.Left, available.Top - target.Top},
                          conversionBetween(*source, *destination)};
    // Copying within one surface (scrolling) reads from a snapshot.
    std::shared_ptr<PixelSurface> snapshot;
    // When source and destination share a surface, rows already written would otherwise be read
    // back as source where the rectangles overlap.
    if (source->surface == destination->surface) {
        snapshot = source->surface->Copy();
        blitSource.surface = snapshot.get();
    }
    blitRect(painter, target, blitSource, table);
    return TRUE;
}

BOOL StretchBlt(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    RopTable table = RopTableOf(rop);
    if (!RopUsesSource(table)) return PatBlt(destinationHandle, x, y, width, height, rop);
    // Equal positive sizes need no stretching, so the call goes to BitBlt before the lock is
    // taken.
    if (width == sourceWidth && height == sourceHeight && width > 0 && height > 0)
        return BitBlt(destinationHandle, x, y, width, height, sourceHandle, sourceX, sourceY, rop);
    GdiLock lock(GdiMutex());
    DeviceContext* destination = LookupDC(destinationHandle);
    DeviceContext* source = LookupDC(sourceHandle);
    if (!destination || !source || !source->surface) return FALSE;
    Painter painter(*destination);
    // Zero extents succeed with nothing drawn; negative ones mirror.
    if (!painter.CanPaint() || width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;
    // Each extent becomes a half-open range, whatever its sign.
    auto [left, right] = extentRange(x, width);
    auto [top, bottom] = extentRange(y, height);
    auto [sourceLeft, sourceRight] = extentRange(sourceX, sourceWidth);
    auto [sourceTop, sourceBottom] = extentRange(sourceY, sourceHeight);
    TPoint sourceDevice = source->ToDevice(TPoint{sourceLeft, sourceTop});
    TPoint sourceOnSurface{sourceDevice.x + source->surfaceOrigin.x,
                           sourceDevice.y + source->surfaceOrigin.y};
    // Mirroring on an axis happens when exactly one of the two extents is negative. Width -4 with
    // sourceWidth 4 mirrors; both negative does not.
    StretchRequest request{destination->ToDevice(TRect{left, top, right, bottom}),
                           {sourceOnSurface.x, sourceOnSurface.y,
                            sourceOnSurface.x + (sourceRight - sourceLeft),
                            sourceOnSurface.y + (sourceBottom - sourceTop)},
                           (width < 0) != (sourceWidth < 0),
                           (height < 0) != (sourceHeight < 0)};
    TRect readable = source->surface->Bounds();
    // Only the part of the source inside the surface is refreshed.
    refreshSource(*source,
                  {std::max(request.source.Left, readable.Left), std::max(request.source.Top, readable.Top),
                   std::min(request.source.Right, readable.Right),
                   std::min(request.source.Bottom, readable.Bottom)});
    // The stretched surface covers only the visible part of the destination and is already
    // converted. For that reason the blit below uses no further conversion.
    auto stretched = stretchedSource(*source->surface, request, painter.Clip().Bounds(),
                                     conversionBetween(*source, *destination), destination->state.stretchMode,
                                     destination->surface->IsMonochrome());
    // This offset maps request.destination's corner to pixel (0, 0) of the stretched surface.
    BlitSource blitSource{stretched.get(), {-request.destination.Left, -request.destination.Top}, {}};
    blitRect(painter, request.destination, blitSource, table);
    return TRUE;
}
