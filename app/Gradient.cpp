#include "app/Gradient.h"

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"
#include "platform/win/Bitmaps.h"

#include <cstdint>
#include <vector>

TColor GradientColor(Integer X, Integer Y, Integer Width, Integer Height, Integer BlueFactor) {
    const Integer red = 255 * X / Width;
    const Integer green = 255 * Y / Height;
    const Integer blue = (BlueFactor * Y / Height) % 256;
    return static_cast<TColor>(red | green << 8 | blue << 16);
}

namespace {

constexpr WORD trueColourBits = 32;

// A 32-bit DIB pixel holds blue in its lowest byte, where a colour holds red.
std::uint32_t dibPixel(TColor Color) {
    const auto colour = static_cast<COLORREF>(Color);
    return static_cast<std::uint32_t>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

} // namespace

// The splash window paints this before the main window can appear: the
// pixels go to the bitmap in one block, not one call at a time.
void PaintGradient(TCanvas* Canvas, Integer Width, Integer Height, Integer BlueFactor) {
    TBitmap gradient;
    gradient.SetSize(Width, Height);
    if (Width > 0 && Height > 0) {
        // Red follows the column alone, green and blue the row alone.
        std::vector<std::uint32_t> columns(static_cast<std::size_t>(Width));
        for (Integer x = 0; x < Width; ++x)
            columns[static_cast<std::size_t>(x)] = dibPixel(GradientColor(x, 0, Width, Height, 0));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
        for (Integer y = 0; y < Height; ++y) {
            const std::uint32_t row = dibPixel(GradientColor(0, y, Width, Height, BlueFactor));
            std::uint32_t* line = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
            for (Integer x = 0; x < Width; ++x)
                line[x] = columns[static_cast<std::size_t>(x)] | row;
        }
        BITMAPINFO topDown{};
        topDown.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        topDown.bmiHeader.biWidth = Width;
        topDown.bmiHeader.biHeight = -Height;
        topDown.bmiHeader.biPlanes = 1;
        topDown.bmiHeader.biBitCount = trueColourBits;
        topDown.bmiHeader.biCompression = BI_RGB;
        SetDIBits(gradient.Canvas()->Handle(), gradient.Handle(), 0, static_cast<UINT>(Height), pixels.data(),
                  &topDown, DIB_RGB_COLORS);
    }
    Canvas->Draw(0, 0, &gradient);
}
