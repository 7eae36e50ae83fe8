// A window's content in memory the X server shares with the program
// (MIT-SHM): the server reads the pixels put there from that memory, and
// none of them cross the connection. One segment serves a window for as long
// as it keeps its size. Plain types only (see DesktopSession.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct _GdkWindow;
struct _cairo;

// Where the image's pixels are drawn: an X drawable, and the place in it of
// the content's corner.
struct SharedImageTarget {
    unsigned long drawable = 0;
    int x = 0;
    int y = 0;
};

class SharedImage {
public:
    // An image of `width` by `height` pixels for `window`, the GDK window of
    // a window's content; none where the display is not an X server that can
    // read our memory (one without the extension, or a remote one, which
    // cannot attach our segments) or where its pixels are not 32-bit
    // 0xRRGGBB without an alpha channel.
    static std::unique_ptr<SharedImage> Make(_GdkWindow* window, int width, int height);
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
    ~SharedImage();

    int Width() const;
    int Height() const;
    // The image's pixels, 0x00RRGGBB, RowStride() pixels from one row to the next.
    std::uint32_t* FirstRow() const;
    std::ptrdiff_t RowStride() const;
    // The window itself.
    SharedImageTarget WindowTarget() const;
    // What `painter`, GTK's painter of a frame of the content, draws into
    // (GDK's double buffer), once what it drew is there; none where that is
    // no X drawable it merely shifts onto (an image, a group of its own).
    static std::optional<SharedImageTarget> FrameTarget(_cairo* painter);
    // Has the server draw the image's rectangle at (x, y) of the content to
    // the same place of the content in `target`.
    void Put(const SharedImageTarget& target, int x, int y, int width, int height) const;

    struct Parts;

private:
    explicit SharedImage(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};
