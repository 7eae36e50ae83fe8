// Shared memory images on the X server for the gtk backend.
#include "platform/backend/gtk/SharedImage.h"

#include "platform/backend/gtk/XPixelLayout.h"

#include <gdk/gdkx.h>
// After gdkx.h, which brings the Xlib types it uses.
#include <X11/extensions/XShm.h>
#include <cairo-xlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cmath>

struct SharedImage::Parts {
    Parts(GdkWindow* window, Display* display) : window(window), display(display) {}
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    ~Parts() {
        if (gc) XFreeGC(display, gc);
        // The server lets go of the segment after the puts sent before.
        if (attached) XShmDetach(display, &segment);
        if (segment.shmaddr) shmdt(segment.shmaddr);
        if (!image) return;
        // The pixels are the segment's, not Xlib's to free.
        image->data = nullptr;
        XDestroyImage(image);
    }

    GdkWindow* window;
    Display* display;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    GC gc = nullptr;
};

namespace {

// The depth of the drawables the image is put on. A window with an alpha
// channel (client-side frames on a compositing desktop) would take the
// buffer's unused top byte for its opacity.
constexpr int opaqueDepth = 24;

// The display whose server was found unable to read our segments, and the
// one found to offer the extension; each is learnt once.
Display* unreachable = nullptr;
Display* offering = nullptr;

bool offersSharedMemory(Display* display) {
    if (display == unreachable) return false;
    if (display == offering) return true;
    int opcode = 0, firstEvent = 0, firstError = 0;
    const bool offered = XQueryExtension(display, "MIT-SHM", &opcode, &firstEvent, &firstError);
    (offered ? offering : unreachable) = display;
    return offered;
}

// A server on another machine offers the extension too, but cannot attach
// our segment: the attempt fails.
bool attachedByServer(GdkDisplay* display, XShmSegmentInfo& segment) {
    gdk_x11_display_error_trap_push(display);
    const bool sent = XShmAttach(gdk_x11_display_get_xdisplay(display), &segment);
    return gdk_x11_display_error_trap_pop(display) == 0 && sent;
}

// Maps a new segment of `bytes` into the image and has the server attach it.
bool shareImage(GdkDisplay* display, SharedImage::Parts& parts, std::size_t bytes) {
    parts.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (parts.segment.shmid < 0) return false;
    void* memory = shmat(parts.segment.shmid, nullptr, 0);
    // Marked for removal as soon as the program maps it, the segment goes
    // once the program and the server let go of it, also when the program is
    // killed while the server attaches it. Linux lets the server attach a
    // segment so marked while it is mapped.
    shmctl(parts.segment.shmid, IPC_RMID, nullptr);
    if (memory != reinterpret_cast<void*>(-1)) {
        parts.segment.shmaddr = parts.image->data = static_cast<char*>(memory);
        parts.segment.readOnly = True;
        parts.attached = attachedByServer(display, parts.segment);
    }
    if (!parts.attached && parts.segment.shmaddr) unreachable = parts.display;
    return parts.attached;
}

// The X window `window` is drawn in (itself, or a native window it lies
// in), and where `window` lies in that.
Window holderOf(GdkWindow* window, int& x, int& y) {
    x = y = 0;
    for (; !gdk_window_has_native(window); window = gdk_window_get_parent(window)) {
        int left = 0, top = 0;
        gdk_window_get_position(window, &left, &top);
        x += left;
        y += top;
    }
    return gdk_x11_window_get_xid(window);
}

} // namespace

std::unique_ptr<SharedImage> SharedImage::Make(GdkWindow* window, int width, int height) {
    GdkDisplay* display = gdk_window_get_display(window);
    // Scaled, the window's pixels are not the buffer's.
    if (!GDK_IS_X11_DISPLAY(display) || gdk_window_get_scale_factor(window) != 1 || width <= 0 || height <= 0)
        return nullptr;
    auto parts = std::make_unique<Parts>(window, gdk_x11_display_get_xdisplay(display));
    if (!offersSharedMemory(parts->display)) return nullptr;
    GdkVisual* visual = gdk_window_get_visual(window);
    if (gdk_visual_get_depth(visual) != opaqueDepth) return nullptr;
    parts->image = XShmCreateImage(parts->display, gdk_x11_visual_get_xvisual(visual),
                                   gdk_visual_get_depth(visual), ZPixmap, nullptr, &parts->segment,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!parts->image || !IsHostOrder0RGB(*parts->image)) return nullptr;
    const std::size_t bytes =
        static_cast<std::size_t>(parts->image->bytes_per_line) * static_cast<std::size_t>(height);
    if (!shareImage(display, *parts, bytes)) return nullptr;
    int x = 0, y = 0;
    parts->gc = XCreateGC(parts->display, holderOf(window, x, y), 0, nullptr);
    return std::unique_ptr<SharedImage>(new SharedImage(std::move(parts)));
}

SharedImage::SharedImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

SharedImage::~SharedImage() = default;

int SharedImage::Width() const {
    return parts_->image->width;
}

int SharedImage::Height() const {
    return parts_->image->height;
}

std::uint32_t* SharedImage::FirstRow() const {
    return reinterpret_cast<std::uint32_t*>(parts_->image->data);
}

std::ptrdiff_t SharedImage::RowStride() const {
    return parts_->image->bytes_per_line / static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
}

SharedImageTarget SharedImage::WindowTarget() const {
    SharedImageTarget target;
    target.drawable = holderOf(parts_->window, target.x, target.y);
    return target;
}

std::optional<SharedImageTarget> SharedImage::FrameTarget(cairo_t* painter) {
    cairo_surface_t* drawn = cairo_get_target(painter);
    if (cairo_get_group_target(painter) != drawn ||
        cairo_surface_get_type(drawn) != CAIRO_SURFACE_TYPE_XLIB ||
        cairo_xlib_surface_get_depth(drawn) != opaqueDepth)
        return std::nullopt;
    cairo_matrix_t shift;
    cairo_get_matrix(painter, &shift);
    double scaleX = 0, scaleY = 0;
    cairo_surface_get_device_scale(drawn, &scaleX, &scaleY);
    if (shift.xx != 1 || shift.yy != 1 || shift.xy != 0 || shift.yx != 0 || scaleX != 1 || scaleY != 1)
        return std::nullopt;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(drawn, &offsetX, &offsetY);
    // Our puts follow what cairo drew before.
    cairo_surface_flush(drawn);
    return SharedImageTarget{cairo_xlib_surface_get_drawable(drawn),
                             static_cast<int>(std::lround(shift.x0 + offsetX)),
                             static_cast<int>(std::lround(shift.y0 + offsetY))};
}

void SharedImage::Put(const SharedImageTarget& target, int x, int y, int width, int height) const {
    XShmPutImage(parts_->display, target.drawable, parts_->gc, parts_->image, x, y, x + target.x,
                 y + target.y, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
}
