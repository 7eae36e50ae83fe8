// Cosmetic (one-pixel, possibly styled) lines are stepped pixel by pixel;
// wide lines and shape outlines are regions filled once, so that a mix mode
// such as R2_XORPEN touches each pixel exactly once.
#include "platform/win/Drawing.h"

#include "platform/win/GdiObjects.h"
#include "platform/win/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace {

// ---- Pens ----

struct ResolvedPen {
    // Only PS_NULL clears visible; a pen handle that cannot be looked up leaves these defaults, a
    // solid one-pixel black pen.
    bool visible = true;
    int width = 1;
    UINT style = PS_SOLID;
    Pixel colour = PixelBlack;

    // Cosmetic pens are stepped pixel by pixel; dash styles apply only to them, so a wide dashed
    // pen draws solid.
    bool Cosmetic() const { return width <= 1; }
    bool Styled() const { return Cosmetic() && style >= PS_DASH && style <= PS_DASHDOTDOT; }
    bool InsideFrame() const { return style == PS_INSIDEFRAME; }
};

ResolvedPen penOf(const DeviceContext& dc) {
    ResolvedPen pen;
    const PenObject* object = LookupPen(dc.state.pen);
    if (!object) return pen;
    pen.style = object->logPen.lopnStyle & PS_STYLE_MASK;
    pen.visible = pen.style != PS_NULL;
    // Width comes from the x field of the pen's width, with zero or negative widths raised to 1.
    pen.width = std::max<int>(object->logPen.lopnWidth.x, 1);
    pen.colour = ResolveColour(dc, object->logPen.lopnColor);
    return pen;
}

// On and off lengths of the styled cosmetic pens.
std::span<const int> styleDashes(UINT style) {
    // Lengths alternate on and off, starting with on; solid is a single on pixel with an empty
    // gap.
    static constexpr int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                         dashDotDot[] = {9, 3, 3, 3, 3, 3}, solid[] = {1, 0};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return solid;
    }
}

// Steps a cosmetic line and remembers where in its dash pattern it is.
class CosmeticLine {
public:
    // Gaps are painted in the background colour only in OPAQUE mode. The period is the sum of the
    // lengths: 24 pixels for dash, dash-dot and dash-dot-dot, 6 for dot.
    CosmeticLine(Painter& painter, const ResolvedPen& pen, RopTable mix)
        : painter_(painter), pen_(pen), mix_(mix), dashes_(styleDashes(pen.style)) {
        const DeviceContext& dc = painter.DC();
        gapColour_ = ResolveColour(dc, dc.state.backgroundColor);
        opaqueGaps_ = dc.state.backgroundMode == OPAQUE;
        for (int length : dashes_)
            period_ += length;
    }

    // From `from` to `to` in device coordinates, without the end point.
    void Draw(TPoint from, TPoint to) {
        // Bresenham with one combined error term and dy kept negative. From (0,0) to (3,1): dx 3,
        // dy -1, error 2; it plots (0,0), (1,0) and (2,1), then stops at (3,1) without plotting
        // it, so the next segment plots the shared vertex once.
        int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
        int stepX = from.x < to.x ? 1 : -1, stepY = from.y < to.y ? 1 : -1;
        int error = dx + dy;
        TPoint at = from;
        while (at != to) {
            plot(at);
            int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                at.x += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                at.y += stepY;
            }
        }
    }

    void DrawPoint(TPoint at) { plot(at); }

private:
    // Walks the pattern to the counter's place in it; even slots are on. With dash-dot {9,6,3,6},
    // counter 10 lands 1 pixel into the 6-pixel gap, so the pixel is off.
    bool dashOn() const {
        int position = styleCounter_ % period_;
        for (std::size_t i = 0; i < dashes_.size(); ++i) {
            if (position < dashes_[i]) return i % 2 == 0;
            position -= dashes_[i];
        }
        return true;
    }

    void plot(TPoint at) {
        bool on = !pen_.Styled() || dashOn();
        // The counter advances for off pixels too and carries across segments drawn with the same
        // object, so the pattern continues round corners.
        ++styleCounter_;
        if (on)
            painter_.Plot(at.x, at.y, pen_.colour, mix_);
        else if (opaqueGaps_)
            painter_.Plot(at.x, at.y, gapColour_, mix_);
    }

    Painter& painter_;
    // Refers to the caller's pen, which must outlive this object.
    const ResolvedPen& pen_;
    RopTable mix_;
    std::span<const int> dashes_;
    int period_ = 0;
    int styleCounter_ = 0;
    Pixel gapColour_ = PixelWhite;
    bool opaqueGaps_ = true;
};

// ---- Wide lines ----

// The rows of a round pen tip of the given width, as (top offset, left, right) per row.
struct PenTipRow {
    int dy, left, right;
};

// Each row of the disc keeps the columns whose centres lie within the half chord at the row's
// centre; a row where none do keeps one middle pixel. Offsets are centred with an exclusive right
// bound: width 1 gives {0,0,1}, width 3 gives rows {-1,-1,2}, {0,-1,2}, {1,-1,2}, a full square.
std::vector<PenTipRow> penTip(int width) {
    std::vector<PenTipRow> rows;
    double radius = width / 2.0;
    int start = -(width - 1) / 2;
    for (int j = 0; j < width; ++j) {
        double centre = j + 0.5 - radius;
        double half = std::sqrt(std::max(0.0, radius * radius - centre * centre));
        int left = width, right = -1;
        for (int i = 0; i < width; ++i)
            if (std::abs(i + 0.5 - radius) < half) {
                left = std::min(left, i);
                right = std::max(right, i);
            }
        if (right < left) left = right = (width - 1) / 2;
        rows.push_back({start + j, start + left, start + right + 1});
    }
    return rows;
}

// The pixels a round pen of `width` covers along the line, both ends included.
Region wideLineRegion(TPoint from, TPoint to, int width) {
    std::vector<PenTipRow> tip = penTip(width);
    // A margin of one full width exceeds any tip offset, so every stamped row index falls inside
    // rows.
    int reach = width;
    int top = std::min(from.y, to.y) - reach, bottom = std::max(from.y, to.y) + reach + 1;
    // One span per row, widened from the leftmost to the rightmost stamped pixel, treating a
    // straight stroke as an unbroken run on each row; used marks rows that have been stamped.
    std::vector<RegionSpan> rows(static_cast<std::size_t>(bottom - top), RegionSpan{0, 0});
    std::vector<bool> used(rows.size(), false);
    auto stamp = [&](TPoint at) {
        for (const PenTipRow& row : tip) {
            auto index = static_cast<std::size_t>(at.y + row.dy - top);
            RegionSpan span{at.x + row.left, at.x + row.right};
            if (!used[index]) {
                rows[index] = span;
                used[index] = true;
            } else {
                rows[index].left = std::min(rows[index].left, span.left);
                rows[index].right = std::max(rows[index].right, span.right);
            }
        }
    };
    int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    int stepX = from.x < to.x ? 1 : -1, stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    TPoint at = from;
    // Same stepping as CosmeticLine::Draw, except that the end point is stamped too.
    for (;;) {
        stamp(at);
        if (at == to) break;
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            at.x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            at.y += stepY;
        }
    }
    std::vector<std::vector<RegionSpan>> spans(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (used[i]) spans[i].push_back(rows[i]);
    return Region::FromRows(top, spans);
}

// ---- Keeping work to the visible part ----

constexpr int longLine = 1 << 15;

TRect inflated(const TRect& rect, int by) {
    return {rect.Left - by, rect.Top - by, rect.Right + by, rect.Bottom + by};
}

// Cuts the segment to `limit` (Liang-Barsky); false when nothing of it lies inside.
bool clipSegment(TPoint& from, TPoint& to, const TRect& limit) {
    // Solves for the parameter range [enter, leave] of the segment inside the rectangle; a segment
    // parallel to an edge and outside it, or an empty range, gives false. From (-10,0) to (10,0)
    // with Left 0 and Right 5, enter is 0.5 and leave 0.75, giving (0,0) to (5,0).
    double x0 = from.x, y0 = from.y, dx = to.x - from.x, dy = to.y - from.y;
    double enter = 0.0, leave = 1.0;
    auto edge = [&](double direction, double distance) {
        if (direction == 0.0) return distance >= 0.0;
        double t = distance / direction;
        if (direction < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    if (!edge(-dx, x0 - limit.Left) || !edge(dx, limit.Right - x0) || !edge(-dy, y0 - limit.Top) ||
        !edge(dy, limit.Bottom - y0))
        return false;
    TPoint clippedFrom{static_cast<int>(std::lround(x0 + enter * dx)),
                       static_cast<int>(std::lround(y0 + enter * dy))};
    TPoint clippedTo{static_cast<int>(std::lround(x0 + leave * dx)),
                     static_cast<int>(std::lround(y0 + leave * dy))};
    from = clippedFrom;
    to = clippedTo;
    return true;
}

// ---- Drawing with the DC's pen and brush ----

struct ShapeDrawing {
    // Members are initialised in declaration order and limit reads painter and pen, so both must
    // stay declared before it.
    explicit ShapeDrawing(DeviceContext& context)
        : dc(context), painter(context), mix(RopTableOfMixMode(context.state.mixMode)), pen(penOf(context)),
          brush(Paint::OfBrush(context, LookupBrush(context.state.brush))),
          limit(inflated(painter.Clip().Bounds(), pen.width + 2)) {}

    // Nothing is drawn for a null pen or no points. A closed polyline repeats its first point. One
    // CosmeticLine serves all segments so dashes run on across joints; each segment leaves out its
    // end pixel, so an open polyline's last point is not drawn.
    void StrokePolyline(const std::vector<TPoint>& devicePoints, bool closed) {
        if (!pen.visible || devicePoints.empty()) return;
        std::vector<TPoint> points = devicePoints;
        if (closed) points.push_back(points.front());
        if (pen.Cosmetic()) {
            CosmeticLine line(painter, pen, mix);
            // A single point is one pixel for a cosmetic pen; a wide pen with a single point has
            // no segment and fills an empty region.
            if (points.size() == 1) line.DrawPoint(points.front());
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                TPoint from = points[i], to = points[i + 1];
                // Only segments longer than 32768 on an axis are clipped to limit first, so
                // stepping does not walk far outside the visible area; shorter ones are stepped
                // whole.
                bool huge = std::abs(to.x - from.x) > longLine || std::abs(to.y - from.y) > longLine;
                if (!huge || clipSegment(from, to, limit)) line.Draw(from, to);
            }
            return;
        }
        // Wide segments are clipped, then united into one region so overlapping joints are filled
        // once under XOR-like mixes.
        Region stroke;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            TPoint from = points[i], to = points[i + 1];
            if (clipSegment(from, to, limit)) stroke = stroke.Unite(wideLineRegion(from, to, pen.width));
        }
        painter.FillRegion(stroke, Paint::Solid(pen.colour), mix);
    }

    void FillInterior(const Region& interior) { painter.FillRegion(interior, brush, mix); }
    void FillOutline(const Region& outline) {
        if (pen.visible) painter.FillRegion(outline, Paint::Solid(pen.colour), mix);
    }

    DeviceContext& dc;
    Painter painter;
    RopTable mix;
    ResolvedPen pen;
    Paint brush;
    // The clip's bounds with room for the pen: shapes are worked out only there.
    TRect limit;
};

// Holds the GDI lock for the lookup and the whole action; an unknown handle returns FALSE without
// running it.
template <typename Action> BOOL withDC(HDC dcHandle, Action action) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(dcHandle);
    if (!dc) return FALSE;
    action(*dc);
    return TRUE;
}

TRect normalised(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The boxes of a shape's outline: the pen is centred on the shape's edge
// unless it is an inside-frame pen, which stays within the box.
struct OutlineBoxes {
    TRect outer, inner;
};

// A centred pen reaches (width - 1) / 2 outside the box, and the inner box lies one pen width
// inside the outer one. Box 10..20 with width 5 gives outer 8..22 and inner 13..17; an
// inside-frame pen keeps outer equal to the box.
OutlineBoxes outlineBoxes(const TRect& box, const ResolvedPen& pen) {
    int half = pen.InsideFrame() ? 0 : (pen.width - 1) / 2;
    TRect outer = inflated(box, half);
    return {outer, inflated(outer, -pen.width)};
}

// ---- Arcs ----

struct ArcGeometry {
    double centreX, centreY;
    double startAngle, sweep;
    bool whole;

    // Only the directions of the start and end points from the centre matter. Equal directions
    // give a zero sweep, which is taken as a whole ellipse.
    ArcGeometry(const TRect& box, TPoint start, TPoint end) {
        centreX = (box.Left + box.Right) / 2.0;
        centreY = (box.Top + box.Bottom) / 2.0;
        startAngle = angleOf(start.x, start.y);
        double endAngle = angleOf(end.x, end.y);
        sweep = counterClockwise(startAngle, endAngle);
        whole = sweep == 0.0;
    }
    // Angles grow counter-clockwise on the screen (y grows downwards).
    double angleOf(double x, double y) const { return std::atan2(centreY - y, x - centreX); }
    // Result in [0, 2π): from 350 degrees to 10 degrees gives 20 degrees, from 10 to 350 gives
    // 340.
    static double counterClockwise(double from, double to) {
        double turn = 2 * std::numbers::pi;
        double difference = std::fmod(to - from, turn);
        return difference < 0 ? difference + turn : difference;
    }
    // Tests the angle of the pixel's centre, so a pixel is in the sector when it lies within the
    // sweep counter-clockwise from the start.
    bool Contains(int x, int y) const {
        return whole || counterClockwise(startAngle, angleOf(x + 0.5, y + 0.5)) <= sweep;
    }
    // Where the radial at `angle` meets the edge of the ellipse in `box`.
    TPoint EdgePoint(const TRect& box, double angle) const {
        // Radii run between edge pixel centres, and the 0.5 shifts map the centre back to pixel
        // coordinates, so the result lands on an edge pixel.
        double rx = std::max((box.Width() - 1) / 2.0, 0.0), ry = std::max((box.Height() - 1) / 2.0, 0.0);
        return {static_cast<int>(std::lround(centreX - 0.5 + rx * std::cos(angle))),
                static_cast<int>(std::lround(centreY - 0.5 - ry * std::sin(angle)))};
    }
};

// Rebuilds the region pixel by pixel, keeping those inside the sweep and joining neighbours into
// spans, so its cost grows with the region's area.
Region sectorOf(const Region& region, const ArcGeometry& arc) {
    if (arc.whole || region.IsEmpty()) return region;
    TRect bounds = region.Bounds();
    std::vector<std::vector<RegionSpan>> rows(static_cast<std::size_t>(bounds.Height()));
    for (const RegionBand& band : region.Bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const RegionSpan& span : band.spans)
                for (int x = span.left; x < span.right; ++x) {
                    if (!arc.Contains(x, y)) continue;
                    auto& row = rows[static_cast<std::size_t>(y - bounds.Top)];
                    if (!row.empty() && row.back().right == x)
                        row.back().right = x + 1;
                    else
                        row.push_back({x, x + 1});
                }
    return Region::FromRows(bounds.Top, rows);
}

void drawArc(HDC dcHandle, const TRect& logicalBox, TPoint logicalStart, TPoint logicalEnd, bool pie) {
    withDC(dcHandle, [&](DeviceContext& dc) {
        ShapeDrawing drawing(dc);
        TRect box = dc.ToDevice(logicalBox);
        ArcGeometry arc(box, dc.ToDevice(logicalStart), dc.ToDevice(logicalEnd));
        OutlineBoxes boxes = outlineBoxes(box, drawing.pen);
        if (pie) {
            // With a pen the interior stops inside the ring; without one the ellipse takes the box
            // less its last column and row.
            Region interior =
                drawing.pen.visible
                    ? Region::Ellipse(boxes.inner, drawing.limit)
                    : Region::Ellipse({box.Left, box.Top, box.Right - 1, box.Bottom - 1}, drawing.limit);
            drawing.FillInterior(sectorOf(interior.Intersect(Region(drawing.limit)), arc));
        }
        if (!drawing.pen.visible) return;
        // The ring is the outer ellipse less the inner one, so pen and brush never share a pixel;
        // both are cut to limit.
        Region ring = Region::Ellipse(boxes.outer, drawing.limit)
                          .Subtract(Region::Ellipse(boxes.inner, drawing.limit))
                          .Intersect(Region(drawing.limit));
        drawing.FillOutline(sectorOf(ring, arc));
        // A pie's two radii run from the start edge through the centre to the end edge with the
        // pen's cosmetic or wide stroking; a whole ellipse has none.
        if (pie && !arc.whole) {
            TPoint centre{static_cast<int>(std::floor(arc.centreX - 0.5)),
                          static_cast<int>(std::floor(arc.centreY - 0.5))};
            drawing.StrokePolyline(
                {arc.EdgePoint(box, arc.startAngle), centre, arc.EdgePoint(box, arc.startAngle + arc.sweep)},
                false);
        }
    });
}

} // namespace

BOOL MoveToEx(HDC dcHandle, int x, int y, LPPOINT previous) {
    return withDC(dcHandle, [&](DeviceContext& dc) {
        if (previous) *previous = dc.state.currentPosition;
        dc.state.currentPosition = {x, y};
    });
}

// Coordinates are logical and converted for drawing; the current position moves to the end even
// with a null pen, and a cosmetic pen leaves the end pixel undrawn.
BOOL LineTo(HDC dcHandle, int x, int y) {
    return withDC(dcHandle, [&](DeviceContext& dc) {
        ShapeDrawing drawing(dc);
        drawing.StrokePolyline({dc.ToDevice(dc.state.currentPosition), dc.ToDevice(TPoint{x, y})}, false);
        dc.state.currentPosition = {x, y};
    });
}

BOOL GetCurrentPositionEx(HDC dcHandle, LPPOINT position) {
    return withDC(dcHandle, [&](DeviceContext& dc) {
        if (position) *position = dc.state.currentPosition;
    });
}

BOOL Polyline(HDC dcHandle, const POINT* points, int count) {
    // Fewer than two points fail without looking up the DC.
    if (!points || count < 2) return FALSE;
    return withDC(dcHandle, [&](DeviceContext& dc) {
        std::vector<TPoint> device;
        for (int i = 0; i < count; ++i)
            device.push_back(dc.ToDevice(points[i]));
        ShapeDrawing(dc).StrokePolyline(device, false);
    });
}

BOOL Polygon(HDC dcHandle, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    return withDC(dcHandle, [&](DeviceContext& dc) {
        std::vector<TPoint> device;
        for (int i = 0; i < count; ++i)
            device.push_back(dc.ToDevice(points[i]));
        ShapeDrawing drawing(dc);
        // The interior is filled first, using the DC's fill mode, and the closed outline is drawn
        // over it.
        drawing.FillInterior(Region::Polygon(device.data(), count, dc.state.polyFillMode, drawing.limit));
        drawing.StrokePolyline(device, true);
    });
}

// Without a pen the fill covers the box less its last column and row. A styled pen is stepped
// along the edge pixels so dashes show; any other pen fills the ring between the outer and inner
// boxes.
BOOL Rectangle(HDC dcHandle, int left, int top, int right, int bottom) {
    return withDC(dcHandle, [&](DeviceContext& dc) {
        ShapeDrawing drawing(dc);
        TRect box = dc.ToDevice(normalised(left, top, right, bottom));
        if (!drawing.pen.visible) {
            drawing.FillInterior(Region({box.Left, box.Top, box.Right - 1, box.Bottom - 1}));
            return;
        }
        OutlineBoxes boxes = outlineBoxes(box, drawing.pen);
        drawing.FillInterior(Region(boxes.inner));
        if (drawing.pen.Styled())
            drawing.StrokePolyline({{box.Left, box.Top},
                                    {box.Right - 1, box.Top},
                                    {box.Right - 1, box.Bottom - 1},
                                    {box.Left, box.Bottom - 1}},
                                   true);
        else
            drawing.FillOutline(Region(boxes.outer).Subtract(Region(boxes.inner)));
    });
}

BOOL RoundRect(HDC dcHandle, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return withDC(dcHandle, [&](DeviceContext& dc) {
        ShapeDrawing drawing(dc);
        TRect box = dc.ToDevice(normalised(left, top, right, bottom));
        if (!drawing.pen.visible) {
            drawing.FillInterior(Region::RoundRect({box.Left, box.Top, box.Right - 1, box.Bottom - 1},
                                                   ellipseWidth, ellipseHeight, drawing.limit));
            return;
        }
        OutlineBoxes boxes = outlineBoxes(box, drawing.pen);
        // The inner corner ellipse shrinks by twice the pen width so the ring keeps an even
        // thickness round the corners: corner width 20 with a 3-pixel pen leaves 14.
        int innerWidth = ellipseWidth - 2 * drawing.pen.width,
            innerHeight = ellipseHeight - 2 * drawing.pen.width;
        Region inner = Region::RoundRect(boxes.inner, innerWidth, innerHeight, drawing.limit);
        drawing.FillInterior(inner);
        drawing.FillOutline(
            Region::RoundRect(boxes.outer, ellipseWidth, ellipseHeight, drawing.limit).Subtract(inner));
    });
}

// The brush fills the inner ellipse and the pen the ring around it, so no pixel is painted twice.
BOOL Ellipse(HDC dcHandle, int left, int top, int right, int bottom) {
    return withDC(dcHandle, [&](DeviceContext& dc) {
        ShapeDrawing drawing(dc);
        TRect box = dc.ToDevice(normalised(left, top, right, bottom));
        if (!drawing.pen.visible) {
            drawing.FillInterior(
                Region::Ellipse({box.Left, box.Top, box.Right - 1, box.Bottom - 1}, drawing.limit));
            return;
        }
        OutlineBoxes boxes = outlineBoxes(box, drawing.pen);
        Region inner = Region::Ellipse(boxes.inner, drawing.limit);
        drawing.FillInterior(inner);
        drawing.FillOutline(Region::Ellipse(boxes.outer, drawing.limit).Subtract(inner));
    });
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    // drawArc drops withDC's result, so an unknown DC is caught here to return FALSE.
    if (!LookupDC(dc)) return FALSE;
    drawArc(dc, normalised(left, top, right, bottom), {xStart, yStart}, {xEnd, yEnd}, false);
    return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    if (!LookupDC(dc)) return FALSE;
    drawArc(dc, normalised(left, top, right, bottom), {xStart, yStart}, {xEnd, yEnd}, true);
    return TRUE;
}

// Fills with PATCOPY regardless of the DC's mix mode; the brush is looked up under the GDI lock.
int FillRect(HDC dcHandle, const RECT* rect, HBRUSH brushHandle) {
    if (!rect) return FALSE;
    GdiLock lock(GdiMutex());
    BrushObject* brush = LookupBrush(brushHandle);
    if (!brush) return FALSE;
    return withDC(dcHandle, [&](DeviceContext& dc) {
        Painter painter(dc);
        painter.FillRect(dc.ToDevice(*rect), Paint::OfBrush(dc, brush), RopTableOf(PATCOPY));
    });
}

// Paints a one-pixel frame just inside the rectangle with the brush; an empty rectangle returns
// TRUE without drawing.
int FrameRect(HDC dcHandle, const RECT* rect, HBRUSH brushHandle) {
    if (!rect) return FALSE;
    GdiLock lock(GdiMutex());
    BrushObject* brush = LookupBrush(brushHandle);
    if (!brush) return FALSE;
    return withDC(dcHandle, [&](DeviceContext& dc) {
        TRect box = dc.ToDevice(*rect);
        if (box.Width() <= 0 || box.Height() <= 0) return;
        Region frame = Region(box).Subtract(Region(inflated(box, -1)));
        Painter(dc).FillRegion(frame, Paint::OfBrush(dc, brush), RopTableOf(PATCOPY));
    });
}

BOOL InvertRect(HDC dcHandle, const RECT* rect) {
    if (!rect) return FALSE;
    return withDC(dcHandle, [&](DeviceContext& dc) {
        // DSTINVERT ignores the source colour, so the black given here does not affect the result.
        Painter(dc).FillRect(dc.ToDevice(*rect), Paint::Solid(PixelBlack), RopTableOf(DSTINVERT));
    });
}

// Inverts every other pixel of the one-pixel frame, chosen by the parity of the offset from the
// top-left corner, so the corner is inverted and its right neighbour is not.
BOOL DrawFocusRect(HDC dcHandle, const RECT* rect) {
    if (!rect) return FALSE;
    return withDC(dcHandle, [&](DeviceContext& dc) {
        TRect box = dc.ToDevice(*rect);
        if (box.Width() <= 0 || box.Height() <= 0) return;
        Painter painter(dc);
        Region frame = Region(box).Subtract(Region(inflated(box, -1)));
        RopTable invert = RopTableOf(DSTINVERT);
        for (const RegionBand& band : frame.Bands())
            for (int y = band.top; y < band.bottom; ++y)
                for (const RegionSpan& span : band.spans)
                    for (int x = span.left; x < span.right; ++x)
                        if ((x - box.Left + y - box.Top) % 2 == 0) painter.Plot(x, y, PixelBlack, invert);
    });
}

// Writes the pixel directly, bypassing the mix mode. A point outside the clip, or a DC that cannot
// paint, gives CLR_INVALID; otherwise the colour actually stored after ResolveColour is returned,
// which can differ from the one requested.
COLORREF SetPixel(HDC dcHandle, int x, int y, COLORREF color) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(dcHandle);
    if (!dc) return CLR_INVALID;
    Painter painter(*dc);
    TPoint at = dc->ToDevice(TPoint{x, y});
    if (!painter.CanPaint() || !painter.Clip().Contains(at.x, at.y)) return CLR_INVALID;
    Pixel pixel = ResolveColour(*dc, color);
    *painter.PixelAt(at.x, at.y) = pixel;
    return ColorRefFromPixel(pixel);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    return SetPixel(dc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC dcHandle, int x, int y) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(dcHandle);
    if (!dc) return CLR_INVALID;
    Painter painter(*dc);
    TPoint at = dc->ToDevice(TPoint{x, y});
    if (!painter.CanPaint() || !painter.Clip().Contains(at.x, at.y)) return CLR_INVALID;
    // The refresh hook gets the one-pixel rectangle in surface coordinates, the device point plus
    // surfaceOrigin, before the pixel is read.
    if (dc->refreshBeforeRead)
        dc->refreshBeforeRead({at.x + dc->surfaceOrigin.x, at.y + dc->surfaceOrigin.y,
                               at.x + dc->surfaceOrigin.x + 1, at.y + dc->surfaceOrigin.y + 1});
    return ColorRefFromPixel(*painter.PixelAt(at.x, at.y));
}
