// How the X server lays out an image's pixels, against our own.
#pragma once

#include <X11/Xlib.h>

#include <bit>

// The common 24-bit screen: 32-bit pixels 0x??RRGGBB in this machine's byte
// order, as ours are.
inline bool IsHostOrder0RGB(const XImage& image) {
    constexpr unsigned long red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
    const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image.bits_per_pixel == 32 && image.byte_order == hostOrder && image.red_mask == red &&
           image.green_mask == green && image.blue_mask == blue;
}
