// The pixel rectangle under every device context.
#include "platform/win/PixelSurface.h"

#include "platform/core/ProcessMemory.h"

#include <algorithm>
#include <new>

namespace {

// Byte size of `count` pixels. The allocator and FreePixels both go through it, so they always
// agree on how a block was obtained.
std::size_t bytesOf(std::size_t count) {
    return count * sizeof(Pixel);
}

// Picks between a mapped block and calloc from the byte size alone. FreePixels asks again with the
// same count, so each block is released the same way it was obtained.
bool mappedApart(std::size_t count) {
    return bytesOf(count) >= LargeBlock;
}

// A window's or the screen's pixels are mapped apart, in large pages: filled
// at once, they cost a few page faults instead of one per 4 KB.
Pixel* zeroedPixels(std::size_t count) {
    // Zeroed memory counts as a black surface only because black is all zero bits.
    static_assert(PixelBlack == 0);
    // A surface that is 0 wide or 0 high owns no pixels: storage_ stays null.
    if (count == 0) return nullptr;
    if (mappedApart(count)) return static_cast<Pixel*>(MapZeroedBlock(bytesOf(count)));
    auto* pixels = static_cast<Pixel*>(std::calloc(count, sizeof(Pixel)));
    if (!pixels) throw std::bad_alloc();
    return pixels;
}

} // namespace

// Negative sizes clamp to 0. Owned rows are packed, so the stride equals the width. storage_'s
// initializer reads width_ and height_, which works only because they are declared before it.
PixelSurface::PixelSurface(int width, int height, bool monochrome)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), monochrome_(monochrome),
      storage_(zeroedPixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
               FreePixels{static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)}),
      firstRow_(storage_.get()), rowStride_(width_) {}

// storage_ stays empty, so destruction frees nothing; the caller keeps the bits alive for the
// surface's lifetime.
PixelSurface::PixelSurface(int width, int height, Pixel* firstRow, std::ptrdiff_t rowStride)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), monochrome_(false),
      storage_(nullptr, FreePixels{0}), firstRow_(firstRow), rowStride_(rowStride) {}

void PixelSurface::FreePixels::operator()(Pixel* pixels) const {
    if (mappedApart(count))
        UnmapZeroedBlock(pixels, bytesOf(count));
    else
        std::free(pixels);
}

// Works row by row through Row(), so a negative or padded stride is honoured.
void PixelSurface::Fill(Pixel pixel) {
    for (int y = 0; y < height_; ++y)
        std::fill_n(Row(y), width_, pixel);
}

// The copy always owns packed top-down rows. Copying through Row() turns a bottom-up borrowed
// layout into stride = width.
std::shared_ptr<PixelSurface> PixelSurface::Copy() const {
    auto copy = std::make_shared<PixelSurface>(width_, height_, monochrome_);
    for (int y = 0; y < height_; ++y)
        std::copy_n(Row(y), width_, copy->Row(y));
    return copy;
}
