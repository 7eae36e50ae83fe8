// Decoding and encoding of DIB scan lines.
#include "platform/win/DibFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// Header sizes as stored in the first DWORD: 12 selects the core layout with 16-bit dimensions and
// 3-byte palette entries, 40 or more the info layout with 4-byte entries.
constexpr std::size_t coreHeaderSize = 12;
constexpr std::size_t infoHeaderSize = 40;
// Three DWORD colour masks that follow a 40-byte header when compression is BI_BITFIELDS.
constexpr std::size_t maskBytes = 12;
// Limits on each side (32768) and on total pixels (2^26, e.g. 8192 by 8192), enforced by
// layoutIsSupported.
constexpr int largestDimension = 1 << 15;
constexpr std::size_t largestPixelCount = std::size_t{1} << 26;
// Default masks when no BI_BITFIELDS masks are given: 5-5-5 for 16-bit pixels and 8-8-8 for 32-bit
// ones.
constexpr std::array<DWORD, 3> masks555 = {0x7C00, 0x03E0, 0x001F};
constexpr std::array<DWORD, 3> masks888 = {0x00FF0000, 0x0000FF00, 0x000000FF};

// Little-endian. The top byte is widened to DWORD before shifting because an int-promoted byte
// shifted into bit 31 would overflow; bytes 01 02 03 04 give 0x04030201.
DWORD readDword(const Byte* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (DWORD(at[3]) << 24);
}
WORD readWord(const Byte* at) {
    return static_cast<WORD>(at[0] | (at[1] << 8));
}

// Packs channels as 0x00RRGGBB, the layout every decoded pixel uses.
Pixel pixelOf(Byte red, Byte green, Byte blue) {
    return (Pixel(red) << 16) | (Pixel(green) << 8) | blue;
}

// Width is an unsigned 16-bit field and height a signed one; a negative height is kept as is and
// then fails the positive-height check, so core headers are read bottom-up only. Up to 8 bits per
// pixel the palette holds 2^bitCount entries stored blue, green, red, so an 8-bit image needs 12 +
// 768 bytes.
bool readCoreHeader(const Byte* info, std::size_t available, DibLayout& layout) {
    layout.width = readWord(info + 4);
    int height = static_cast<SHORT>(readWord(info + 6));
    layout.height = height;
    layout.bitCount = readWord(info + 10);
    std::size_t entries = layout.bitCount <= 8 ? (std::size_t{1} << layout.bitCount) : 0;
    if (coreHeaderSize + 3 * entries > available) return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const Byte* entry = info + coreHeaderSize + 3 * i;
        layout.colours.push_back(pixelOf(entry[2], entry[1], entry[0]));
    }
    layout.headerBytes = coreHeaderSize + 3 * entries;
    return true;
}

bool readInfoHeader(const Byte* info, std::size_t available, DibLayout& layout) {
    std::size_t headerSize = readDword(info);
    // Fails when the stated header size is below 40 or larger than the bytes available.
    if (headerSize < infoHeaderSize || headerSize > available) return false;
    layout.width = static_cast<LONG>(readDword(info + 4));
    LONG height = static_cast<LONG>(readDword(info + 8));
    layout.topDown = height < 0;
    // A negative height means top-down rows. The most negative LONG becomes 0 rather than being
    // negated, which would overflow, and is then rejected as an empty image.
    layout.height = height == std::numeric_limits<LONG>::min() ? 0 : (height < 0 ? -height : height);
    layout.bitCount = readWord(info + 14);
    layout.compression = readDword(info + 16);
    DWORD coloursUsed = readDword(info + 32);
    std::size_t offset = headerSize;
    if (layout.compression == BI_BITFIELDS) {
        // The masks follow a plain info header and are part of the longer ones.
        const Byte* masks = headerSize == infoHeaderSize ? info + offset : info + infoHeaderSize;
        // With a plain header the masks move the palette 12 bytes further, to offset 52; in longer
        // headers the palette starts right after the header.
        if (headerSize == infoHeaderSize) offset += maskBytes;
        if (offset > available) return false;
        for (std::size_t i = 0; i < 3; ++i)
            layout.masks[i] = readDword(masks + 4 * i);
    } else {
        layout.masks = layout.bitCount == 16 ? masks555 : masks888;
    }
    // A zero colours-used field means a full palette, e.g. 16 entries for 4 bits, taking 64 bytes
    // after a 40-byte header so headerBytes is 104; above 8 bits no palette is read.
    std::size_t entries =
        layout.bitCount <= 8 ? (coloursUsed ? coloursUsed : (std::size_t{1} << layout.bitCount)) : 0;
    if (entries > 256 || offset + 4 * entries > available) return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const Byte* entry = info + offset + 4 * i;
        layout.colours.push_back(pixelOf(entry[2], entry[1], entry[0]));
    }
    layout.headerBytes = offset + 4 * entries;
    return true;
}

// Rejects empty or oversized images, e.g. 32768 by 32768 passes the per-side limit but its 2^30
// pixels exceed the total, then accepts only the bit depth and compression pairs below; run-length
// images must be bottom-up.
bool layoutIsSupported(const DibLayout& layout) {
    if (layout.width <= 0 || layout.height <= 0 || layout.width > largestDimension ||
        layout.height > largestDimension ||
        static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height) > largestPixelCount)
        return false;
    switch (layout.compression) {
    case BI_RGB:
        return layout.bitCount == 1 || layout.bitCount == 4 || layout.bitCount == 8 ||
               layout.bitCount == 16 || layout.bitCount == 24 || layout.bitCount == 32;
    case BI_RLE8:
        return layout.bitCount == 8 && !layout.topDown;
    case BI_RLE4:
        return layout.bitCount == 4 && !layout.topDown;
    case BI_BITFIELDS:
        return layout.bitCount == 16 || layout.bitCount == 32;
    default:
        return false;
    }
}

// Scales the masked field to 0..255 with rounding: mask 0x7C00 has a 5-bit field so maximum is 31,
// a field of 31 gives 255 and 16 gives (4080 + 15) / 31 = 132. An empty mask yields 0.
Byte maskedChannel(DWORD value, DWORD mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    DWORD maximum = mask >> shift;
    DWORD channel = (value & mask) >> shift;
    return static_cast<Byte>((channel * 255 + maximum / 2) / maximum);
}

// An index past the palette, such as byte 200 in an image with 16 colours, yields black instead of
// reading out of range.
Pixel colourAt(const DibLayout& layout, std::size_t index) {
    return index < layout.colours.size() ? layout.colours[index] : PixelBlack;
}

// Sub-byte pixels are packed most significant bits first: at 1 bit per pixel x = 10 reads byte 1,
// bit 5, and at 4 bits an even x takes the high nibble. The default case covers 32 bits per pixel.
Pixel decodePixel(const DibLayout& layout, const Byte* row, int x) {
    switch (layout.bitCount) {
    case 1:
        return colourAt(layout, (row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
        return colourAt(layout, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
    case 8:
        return colourAt(layout, row[x]);
    case 16: {
        DWORD value = readWord(row + 2 * x);
        return pixelOf(maskedChannel(value, layout.masks[0]), maskedChannel(value, layout.masks[1]),
                       maskedChannel(value, layout.masks[2]));
    }
    case 24:
        return pixelOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: {
        DWORD value = readDword(row + 4 * x);
        return pixelOf(maskedChannel(value, layout.masks[0]), maskedChannel(value, layout.masks[1]),
                       maskedChannel(value, layout.masks[2]));
    }
    }
}

int surfaceRowOfScanLine(const DibLayout& layout, int scanLine) {
    return layout.topDown ? scanLine : layout.height - 1 - scanLine;
}

// A scan line into a row of colour pixels; the true-colour layouts of
// pictures and of pixels made in memory go without a call for each pixel.
void decodeRow(const DibLayout& layout, const Byte* bits, Pixel* row, int width) {
    // The fast 32-bit path clears the top byte, which holds no colour; it applies only with the
    // default 8-8-8 masks, and other masks go through decodePixel.
    constexpr Pixel colourBits = 0x00FFFFFF;
    if (layout.bitCount == 32 && layout.masks == masks888) {
        for (int x = 0; x < width; ++x)
            row[x] = readDword(bits + 4 * x) & colourBits;
    } else if (layout.bitCount == 24) {
        for (int x = 0; x < width; ++x)
            row[x] = pixelOf(bits[3 * x + 2], bits[3 * x + 1], bits[3 * x]);
    } else {
        for (int x = 0; x < width; ++x)
            row[x] = decodePixel(layout, bits, x);
    }
}

// Drops pixels below or past the surface edges and maps colour to the nearest monochrome value on
// monochrome surfaces.
void storePixel(PixelSurface& target, int x, int y, Pixel pixel) {
    if (x < target.Width() && y >= 0 && y < target.Height())
        target.Set(x, y, target.IsMonochrome() ? NearestMonochrome(pixel) : pixel);
}

// Run-length decoding: pairs of (count, index) runs and escapes for line end,
// image end, position jumps and literal runs padded to a word.
class RunLengthDecoder {
public:
    RunLengthDecoder(const DibLayout& layout, const Byte* bits, std::size_t size, PixelSurface& target)
        : layout_(layout), bits_(bits), size_(size), target_(target) {}

    // The surface is first filled with palette entry 0, so pixels skipped by deltas or line ends
    // keep that colour. True only when an end-of-bitmap escape is reached; running out of data or
    // a truncated escape gives false, leaving whatever was decoded on the surface.
    bool Decode() {
        target_.Fill(colourAt(layout_, 0));
        while (position_ + 2 <= size_) {
            // A non-zero first byte is a run length for the second; a zero first byte makes the
            // second an escape code.
            Byte count = bits_[position_++], value = bits_[position_++];
            if (count > 0)
                run(count, value);
            else if (!escape(value))
                return finished_;
        }
        return false;
    }

private:
    bool fourBits() const { return layout_.bitCount == 4; }

    // line_ counts scan lines from the bottom, as run-length data is accepted only bottom-up, and
    // storePixel discards positions off the surface.
    void put(std::size_t index) {
        storePixel(target_, x_, surfaceRowOfScanLine(layout_, line_), colourAt(layout_, index));
        ++x_;
    }

    // In 4-bit data the byte holds two indexes used alternately, high nibble first: count 5 with
    // 0x12 gives 1, 2, 1, 2, 1.
    void run(int count, Byte value) {
        for (int i = 0; i < count; ++i)
            put(fourBits() ? ((i & 1) ? value & 0x0F : value >> 4) : value);
    }

    // Codes 0, 1 and 2 end a line, end the image, or move by two unsigned offset bytes; any larger
    // code is a literal run of that many pixels.
    bool escape(Byte code) {
        constexpr Byte endOfLine = 0, endOfBitmap = 1, delta = 2;
        switch (code) {
        case endOfLine:
            x_ = 0;
            ++line_;
            return true;
        case endOfBitmap:
            finished_ = true;
            return false;
        case delta:
            if (position_ + 2 > size_) return false;
            x_ += bits_[position_++];
            line_ += bits_[position_++];
            return true;
        default:
            return literal(code);
        }
    }

    // Literal indexes are packed like row data and the run is padded to an even byte count: in
    // 4-bit data 5 pixels take 3 bytes plus 1 pad, in 8-bit data 3 pixels take 3 plus 1.
    bool literal(int count) {
        std::size_t bytes = fourBits() ? (count + 1) / 2 : count;
        if (position_ + bytes > size_) return false;
        for (int i = 0; i < count; ++i) {
            Byte value = bits_[position_ + (fourBits() ? i / 2 : i)];
            put(fourBits() ? ((i & 1) ? value & 0x0F : value >> 4) : value);
        }
        position_ += bytes + (bytes & 1);
        return true;
    }

    const DibLayout& layout_;
    const Byte* bits_;
    std::size_t size_;
    PixelSurface& target_;
    std::size_t position_ = 0;
    int x_ = 0;
    int line_ = 0;
    bool finished_ = false;
};

// Squared RGB distance; ties keep the lower index, and an empty palette gives 0.
std::size_t nearestPaletteIndex(const std::vector<Pixel>& palette, Pixel pixel) {
    std::size_t best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        long distance = 0;
        for (int shift : {0, 8, 16}) {
            long difference = long((palette[i] >> shift) & 0xFF) - long((pixel >> shift) & 0xFF);
            distance += difference * difference;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Memoises nearest-colour lookups per colour with the top byte cleared, so encoding an image
// searches the palette once per distinct colour. It keeps a reference, so the palette must outlive
// it.
class PaletteIndexer {
public:
    explicit PaletteIndexer(const std::vector<Pixel>& palette) : palette_(palette) {}
    std::size_t IndexOf(Pixel pixel) {
        pixel &= PixelColourMask;
        auto found = cache_.find(pixel);
        if (found != cache_.end()) return found->second;
        std::size_t index = nearestPaletteIndex(palette_, pixel);
        cache_.emplace(pixel, index);
        return index;
    }

private:
    const std::vector<Pixel>& palette_;
    std::unordered_map<Pixel, std::size_t> cache_;
};

// The output row must start zeroed, since 1- and 4-bit indexes are ORed into shared bytes. 24-bit
// pixels are written blue, green, red; the default case writes 32-bit pixels with the fourth byte
// zeroed.
void encodeRow(const Pixel* row, int width, int bitCount, PaletteIndexer& indexer, Byte* out) {
    for (int x = 0; x < width; ++x) {
        Pixel pixel = row[x];
        switch (bitCount) {
        case 1:
            out[x >> 3] |= static_cast<Byte>((indexer.IndexOf(pixel) & 1) << (7 - (x & 7)));
            break;
        case 4:
            out[x >> 1] |= static_cast<Byte>((indexer.IndexOf(pixel) & 0x0F) << ((x & 1) ? 0 : 4));
            break;
        case 8:
            out[x] = static_cast<Byte>(indexer.IndexOf(pixel));
            break;
        case 24:
            out[3 * x] = static_cast<Byte>(pixel);
            out[3 * x + 1] = static_cast<Byte>(pixel >> 8);
            out[3 * x + 2] = static_cast<Byte>(pixel >> 16);
            break;
        default:
            std::memcpy(out + 4 * x, &pixel, sizeof pixel);
            out[4 * x + 3] = 0;
            break;
        }
    }
}

} // namespace

// Rows are padded to whole 32-bit words: 3 pixels at 24 bits is 72 bits, rounded up to 96, so 12
// bytes; 10 pixels at 1 bit take 4 bytes.
std::size_t DibStride(int width, int bitCount) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

bool ReadDibLayout(const Byte* info, std::size_t available, DibLayout& layout) {
    // Resetting first means a failed read leaves no palette or fields from an earlier call.
    layout = DibLayout();
    if (!info || available < 4) return false;
    std::size_t headerSize = readDword(info);
    // A size field of 12 selects the core header; any other size goes to the info reader, which
    // rejects sizes below 40.
    bool read = headerSize == coreHeaderSize && available >= coreHeaderSize
                    ? readCoreHeader(info, available, layout)
                    : readInfoHeader(info, available, layout);
    return read && layoutIsSupported(layout);
}

bool DecodeDibScanLines(const DibLayout& layout, const Byte* bits, std::size_t size, int firstLine,
                        int lineCount, PixelSurface& target) {
    // Run-length data is decoded whole into the surface, ignoring firstLine and lineCount.
    // Otherwise bits holds lineCount scan lines starting at scan line firstLine.
    if (!bits) return false;
    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4)
        return RunLengthDecoder(layout, bits, size, target).Decode();
    std::size_t stride = DibStride(layout.width, layout.bitCount);
    int lastLine = std::min(firstLine + lineCount, layout.height);
    for (int line = std::max(firstLine, 0); line < lastLine; ++line) {
        // Offsets count from firstLine, so lines before 0 are skipped along with their data:
        // firstLine -2 starts reading 2 strides in. A line that runs past size stops decoding with
        // false, leaving earlier lines written.
        std::size_t offset = static_cast<std::size_t>(line - firstLine) * stride;
        if (offset + stride > size) return false;
        int y = surfaceRowOfScanLine(layout, line);
        // Monochrome targets go pixel by pixel so storePixel can reduce each colour; colour
        // targets get whole rows decoded in place, cut to the surface width.
        if (target.IsMonochrome()) {
            for (int x = 0; x < layout.width; ++x)
                storePixel(target, x, y, decodePixel(layout, bits + offset, x));
        } else if (y >= 0 && y < target.Height()) {
            decodeRow(layout, bits + offset, target.Row(y), std::min(layout.width, target.Width()));
        }
    }
    return true;
}

std::vector<Byte> EncodeDibScanLines(const PixelSurface& source, int bitCount, bool topDown,
                                     const std::vector<Pixel>& palette) {
    // Returns an empty vector for bit counts other than 1, 4, 8, 24 and 32. Without topDown the
    // last surface row is written first. The buffer is zero-filled for encodeRow, and one indexer
    // serves every row so its cache carries over.
    bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!indexed && bitCount != 24 && bitCount != 32) return {};
    std::size_t stride = DibStride(source.Width(), bitCount);
    std::vector<Byte> bytes(stride * static_cast<std::size_t>(source.Height()), 0);
    PaletteIndexer indexer(palette);
    for (int line = 0; line < source.Height(); ++line) {
        int y = topDown ? line : source.Height() - 1 - line;
        encodeRow(source.Row(y), source.Width(), bitCount, indexer,
                  bytes.data() + static_cast<std::size_t>(line) * stride);
    }
    return bytes;
}
