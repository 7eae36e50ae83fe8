// A window's frames through shared memory for the gtk backend.
#include "platform/backend/gtk/SharedMemoryFrames.h"

#include <cstring>
#include <optional>

namespace {

using Parts = DesktopWindow::Parts;

// Copies the buffer under `area` of the content into the image, and has the
// server draw it there in `target`.
void putPart(const Parts& parts, const SharedImage& image, const SharedImageTarget& target,
             cairo_rectangle_int_t area) {
    const std::uint32_t* from = BufferUnder(parts, area);
    // An empty rectangle has nothing to copy or draw, so it sends no request to the server.
    if (area.width == 0 || area.height == 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
    // Each row goes from the window's buffer, parts.pixels.rowStride pixels apart, to the same
    // place in the image, RowStride() pixels apart; for an area at (10, 5) of 3 by 2 pixels, 12
    // bytes are copied into image rows 5 and 6, starting at column 10.
    for (int row = 0; row < area.height; ++row)
        std::memcpy(image.FirstRow() + (area.y + row) * image.RowStride() + area.x,
                    from + row * parts.pixels.rowStride, rowBytes);
    image.Put(target, area.x, area.y, area.width, area.height);
}

} // namespace

// A segment of the asked size is reused; any other is dropped first, so a window never holds one
// of an old size.
const SharedImage* SharedImageFor(Parts& parts, GdkWindow* surface, DesktopSize size) {
    if (parts.shared && parts.shared->Width() == size.width && parts.shared->Height() == size.height)
        return parts.shared.get();
    parts.shared.reset();
    const bool sizeKept = size.width == parts.drawnSize.width && size.height == parts.drawnSize.height;
    // A new segment is made only for a window that is not a pop-up and whose size equals
    // parts.drawnSize.
    if (parts.kind == DesktopWindowKind::PopUp || !sizeKept) return nullptr;
    // Make can return none, which is then held and returned as nullptr.
    parts.shared = SharedImage::Make(surface, size.width, size.height);
    return parts.shared.get();
}

void PutRegion(const Parts& parts, const SharedImage& image, const SharedImageTarget& target,
               const cairo_region_t* region) {
    for (int index = 0; index < cairo_region_num_rectangles(region); ++index) {
        cairo_rectangle_int_t area;
        cairo_region_get_rectangle(region, index, &area);
        putPart(parts, image, target, area);
    }
}

bool PutInFrame(Parts& parts, GtkWidget* canvas, cairo_t* painter, const cairo_region_t* clip,
                DesktopSize size) {
    // False when there is nothing to put: no clip region, or no buffer yet.
    if (!clip || !parts.pixels.firstRow) return false;
    const SharedImage* image = SharedImageFor(parts, gtk_widget_get_window(canvas), size);
    // FrameTarget is asked only when the window has an image.
    const std::optional<SharedImageTarget> frame = image ? SharedImage::FrameTarget(painter) : std::nullopt;
    if (!frame) return false;
    PutRegion(parts, *image, *frame, clip);
    // The server, not cairo, wrote these pixels; marking the surface dirty tells cairo its
    // contents changed.
    cairo_surface_mark_dirty(cairo_get_target(painter));
    return true;
}

void CanvasUnmapped(GtkWidget*, gpointer data) {
    static_cast<Parts*>(data)->shared.reset();
}
