// The colour tab's arithmetic: worked values, every input of the quantisers
// and every RGB colour through both conversions, checked against a second,
// independently written version of the conversion rules.
#include "colour/ColorConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

// Plain int channels with defaulted equality and a stream operator, so EXPECT_EQ and the mismatch
// log can compare and print whole triples.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb hsvToRgb(unsigned int h, int s, int v) {
    Byte r = 0, g = 0, b = 0;
    CalcHSV2RGB(r, g, b, h, static_cast<Byte>(s), static_cast<Byte>(v));
    return {r, g, b};
}

struct Hsv {
    unsigned int h;
    int s, v;
    friend bool operator==(const Hsv&, const Hsv&) = default;
};

std::ostream& operator<<(std::ostream& out, const Hsv& c) {
    return out << "(" << c.h << ", " << c.s << ", " << c.v << ")";
}

// A hue outside 0..359, the range the reference gives, is seeded into the output so a test can
// tell whether CalcRGB2HSV wrote the hue at all.
constexpr unsigned int UntouchedHue = 12345;

Hsv rgbToHsv(int r, int g, int b) {
    // s and v start at -1 but are always overwritten from the Byte outputs; only h is passed
    // through in place, so only h can keep its seed.
    Hsv result{UntouchedHue, -1, -1};
    Byte s = 0, v = 0;
    CalcRGB2HSV(result.h, s, v, static_cast<Byte>(r), static_cast<Byte>(g), static_cast<Byte>(b));
    result.s = s;
    result.v = v;
    return result;
}

// ---- The conversion rules once more, written from their description. ----

// RGB to HSV: the hue is 60 degrees per sector; the sector starts at 0, 2 or 4
// for red, green or blue as the (first) maximum, and the offset within it is
// the distance of the channel before the maximum minus that of the one after.
Hsv referenceRgbToHsv(int r, int g, int b, unsigned int previousHue) {
    const int channels[3] = {r, g, b};
    const int v = std::max({r, g, b});
    const int lowest = std::min({r, g, b});
    // Saturation is truncated in integers: (18, 52, 86) gives 68 * 255 / 86 = 201.6, so 201. A
    // zero saturation returns the caller's hue unchanged.
    const int s = v == 0 ? 0 : (v - lowest) * 255 / v;
    if (s == 0) return {previousHue, s, v};
    // std::find picks the first channel equal to the maximum, so a red and green tie counts as
    // red: (255, 255, 254) lands in sector 0 with offset 1, hue 60.
    const int top = std::find(channels, channels + 3, v) - channels;
    const double span = v - lowest;
    auto distance = [&](int channel) { return (v - channels[channel]) / span; };
    // Worked: (255, 128, 0) has red on top, blue before it at distance 1 and green after it at 127
    // / 255, so 0 + 1 - 0.498 = 0.502 sectors, 30.1 degrees, hue 30.
    const long double exactSector = 2 * top + static_cast<long double>(distance((top + 2) % 3)) -
                                    static_cast<long double>(distance((top + 1) % 3));
    double degrees = static_cast<double>(exactSector) * 60;
    // Red on top with blue just above green goes slightly negative: (255, 0, 1) gives -0.0039
    // sectors, -0.235 degrees, which wraps to 359.76 and truncates to 359.
    if (degrees < 0) degrees += 360;
    return {static_cast<unsigned int>(std::trunc(degrees)) % 360, s, v};
}

// A non-negative number Mantissa x 2^Exponent, for HSV to RGB worked out in
// whole numbers: each step of the extended format is an exact product or
// difference rounded to 64 significant bits, to nearest and ties to even, as
// the conversion rules say; no floating-point type is used.
struct Binary {
    unsigned __int128 Mantissa;
    int Exponent;
};

// Counts significant bits, 0 for a zero mantissa; the 128-bit value is split because the builtin
// counts 64-bit words only.
int bitLength(unsigned __int128 value) {
    const auto high = static_cast<unsigned long long>(value >> 64);
    const auto low = static_cast<unsigned long long>(value);
    if (high) return 128 - __builtin_clzll(high);
    return low ? 64 - __builtin_clzll(low) : 0;
}

// Keeps the top significantBits bits, rounding half to even. Mantissa 11 (1011) to 2 bits drops 2,
// and rest 3 > half 2 lifts kept 2 to 3, giving 3 x 2^2 = 12. Mantissa 10 (1010) is a tie with an
// even kept 2 and stays 8.
Binary roundedTo(int significantBits, Binary value) {
    const int excess = bitLength(value.Mantissa) - significantBits;
    if (excess <= 0) return value;
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (excess - 1);
    const unsigned __int128 rest = value.Mantissa & ((half << 1) - 1);
    unsigned __int128 kept = value.Mantissa >> excess;
    if (rest > half || (rest == half && (kept & 1))) ++kept;
    return {kept, value.Exponent + excess};
}

Binary extended(Binary value) {
    return roundedTo(64, value);
}

Binary times(Binary a, Binary b) {
    // The operands used here have mantissas of at most 64 bits, so the 128-bit product is exact
    // before its single rounding.
    return extended({a.Mantissa * b.Mantissa, a.Exponent + b.Exponent});
}

// a - b for a >= b.
Binary minus(Binary a, Binary b) {
    // Aligns both to the smaller exponent by shifting the mantissas left and subtracts exactly
    // before rounding; the shifted values must still fit in 128 bits.
    const int exponent = std::min(a.Exponent, b.Exponent);
    return extended(
        {(a.Mantissa << (a.Exponent - exponent)) - (b.Mantissa << (b.Exponent - exponent)), exponent});
}

// A value 2^128 times smaller than its mantissa's unit is below one.
unsigned __int128 truncated(Binary value) {
    constexpr int mantissaBits = 128;
    // Takes the whole part toward zero. A shift of 128 or more bits is undefined in C++, hence the
    // explicit 0.
    if (value.Exponent >= 0) return value.Mantissa << value.Exponent;
    return -value.Exponent >= mantissaBits ? 0 : value.Mantissa >> -value.Exponent;
}

Rgb referenceHsvToRgb(unsigned int h, int s, int v) {
    if (s == 0) return {v, v, v};
    // The hue is reduced first, so 380 behaves as 20.
    h %= 360;
    // 1/60 and 1/255 as 64-bit mantissas with exponents, so each division is a product rounded
    // like every other step.
    const Binary sixtieth{0x8888888888888889ULL, -63 - 6};
    const Binary twoFiftyFifth{0x8080808080808081ULL, -63 - 8};
    const Binary one{1, 0}, saturation{static_cast<unsigned>(s), 0}, value{static_cast<unsigned>(v), 0};
    const Binary position = times({h, 0}, sixtieth);
    // The sector is the whole part of h / 60, 0..5 after the reduction; the fraction comes from
    // the 53-bit rounding of the same position.
    const auto sector = static_cast<int>(truncated(position));
    // The position rounded to a double (53 bits); less its sector, exactly.
    const Binary fraction = minus(roundedTo(53, position), {static_cast<unsigned>(sector), 0});
    // Computes trunc((255 - s * weight) * v / 255), rounding after each product and after the
    // difference.
    const auto shaded = [&](Binary weight) {
        return static_cast<int>(
            truncated(times(times(minus({255, 0}, times(saturation, weight)), value), twoFiftyFifth)));
    };
    // Worked for h = 20, s = v = 255: position 1/3, sector 0 and rising weight 2/3 give 255 - 170
    // = 85 ideally. The roundings leave it just below 85, so it truncates to 84 and the result is
    // (255, 84, 0).
    const int low = (255 - s) * v / 255, falling = shaded(fraction), rising = shaded(minus(one, fraction));
    switch (sector) {
    case 0:
        return {v, rising, low};
    case 1:
        return {falling, v, low};
    case 2:
        return {low, v, rising};
    case 3:
        return {low, falling, v};
    case 4:
        return {rising, low, v};
    // Sector 5 is the only value left once the hue is below 360.
    default:
        return {v, low, falling};
    }
}

// Collects the first few mismatches of an exhaustive run, so that a fault
// shows its examples without flooding the output.
class MismatchLog {
public:
    template <typename Input, typename Value>
    void check(const Input& input, const Value& actual, const Value& expected) {
        if (actual == expected) return;
        // Every mismatch is counted, but only the first MaxShown are written out with their input.
        if (++count_ <= MaxShown) {
            std::ostringstream line;
            line << "  " << input << ": got " << actual << ", expected " << expected << "\n";
            examples_ += line.str();
        }
    }
    void expectNone() const { EXPECT_EQ(count_, 0) << "first mismatches:\n" << examples_; }

private:
    static constexpr int MaxShown = 10;
    long count_ = 0;
    std::string examples_;
};

// ---- Colour text ----

TEST(ColorText, SixDigitsRedGreenBlue) {
    // The expected texts put the low byte first, so 0x00563412 reads "123456". The last two cases
    // have bits above the 24 colour bits, and their digits do not come from the three low bytes
    // alone.
    const struct {
        TColor color;
        const char* text;
    } cases[] = {
        {0, "000000"},
        {0xFFFFFF, "FFFFFF"},
        {0x00563412, "123456"},
        {0x0000FF, "FF0000"},
        {0xFF0000, "0000FF"},
        {0xABCDEF, "EFCDAB"},
        {static_cast<TColor>(0x8000000F), "000080"}, // a system colour is not resolved
        {0x1FFFFFFF, "FFFF1F"},                      // clNone: the same places of "1fffffff"
    };
    for (const auto& c : cases)
        EXPECT_EQ(Color2Hex(c.color), c.text) << std::hex << c.color;
}

// ---- Quantisers ----

TEST(Quantisers, SmartChannelThresholds) {
    // Each threshold sits 9 below a multiple of 17: 7 stays 0, 8 goes up to 17, 126 gives 119 and
    // 127 gives 136. Inputs outside 0..255 clamp, INT_MIN and INT_MAX included.
    const int cases[][2] = {{0, 0},     {7, 0},     {8, 17},      {24, 17},      {25, 34},
                            {126, 119}, {127, 136}, {245, 238},   {246, 255},    {255, 255},
                            {-1, 0},    {256, 255}, {INT_MIN, 0}, {INT_MAX, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(SmartChannel(c[0]), c[1]) << c[0];
}

TEST(Quantisers, SmartChannelEveryValue) {
    for (int v = -1000; v <= 1000; ++v) {
        int expected = 0;
        // Restates the rule as the highest level 17k with v >= 17k - 9: v = 126 passes k = 7 (110)
        // but not k = 8 (127), so 119.
        for (int k = 1; k <= 15; ++k)
            if (v >= 17 * k - 9) expected = 17 * k;
        ASSERT_EQ(SmartChannel(v), expected) << v;
        if (v >= 0 && v <= 255) {
            // Within a byte the same rule is rounding to the nearest multiple of 17: (126 + 9) /
            // 17 = 7, so 119.
            ASSERT_EQ(SmartChannel(v), 17 * ((v + 9) / 17)) << v;
        }
    }
}

TEST(Quantisers, SafeChannelThresholds) {
    // Levels are multiples of 51, with boundaries at 25, 76, 126, 177 and 228, and the table pins
    // both sides of each.
    const int cases[][2] = {{0, 0},     {24, 0},    {25, 51},     {75, 51},      {76, 102},  {125, 102},
                            {126, 153}, {176, 153}, {177, 204},   {227, 204},    {228, 255}, {255, 255},
                            {-5, 0},    {300, 255}, {INT_MIN, 0}, {INT_MAX, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(SafeChannel(c[0]), c[1]) << c[0];
}

// The level of one channel by the same boundaries, used for single values and, byte by byte, for
// whole colours.
int expectedSafeLevel(int v) {
    if (v < 25) return 0;
    if (v <= 75) return 51;
    if (v <= 125) return 102;
    if (v <= 176) return 153;
    if (v <= 227) return 204;
    return 255;
}

TEST(Quantisers, SafeChannelEveryValue) {
    for (int v = -1000; v <= 1000; ++v)
        ASSERT_EQ(SafeChannel(v), expectedSafeLevel(v)) << v;
}

TEST(Quantisers, WebSafeColorEveryColour) {
    MismatchLog log;
    // Runs all 16,777,216 24-bit colours, quantising each channel on its own; the log keeps the
    // run going past a mismatch.
    for (TColor color = 0; color <= 0xFFFFFF; ++color) {
        const TColor expected = expectedSafeLevel(color & 0xFF) |
                                expectedSafeLevel((color >> 8) & 0xFF) << 8 |
                                expectedSafeLevel((color >> 16) & 0xFF) << 16;
        log.check(color, WebSafeColor(color), expected);
    }
    log.expectNone();
}

TEST(Quantisers, WebSafeColorDropsTheTopByte) {
    // The top byte is ignored: in 0x80FF8040, 0x40 (64) goes to 0x33, 0x80 (128) to 0x99 and 0xFF
    // stays, giving 0xFF9933.
    EXPECT_EQ(WebSafeColor(static_cast<TColor>(0x80FF8040)), 0xFF9933);
    EXPECT_EQ(WebSafeColor(0x1FFFFFFF), 0xFFFFFF);
    EXPECT_EQ(WebSafeColor(static_cast<TColor>(0x8000000F)), 0);
}

// ---- HSV to RGB ----

TEST(HsvToRgb, WorkedValues) {
    const struct {
        unsigned int h;
        int s, v;
        Rgb rgb;
    } cases[] = {
        {0, 255, 255, {255, 0, 0}},     {20, 255, 255, {255, 84, 0}}, // t is 84.99999999999999
        {30, 255, 255, {255, 127, 0}},  {60, 255, 255, {255, 255, 0}}, {200, 128, 200, {99, 166, 200}},
        {300, 100, 50, {50, 30, 50}},   {359, 255, 255, {255, 0, 4}},  {120, 255, 255, {0, 255, 0}},
        {180, 255, 128, {0, 128, 128}}, {240, 255, 255, {0, 0, 255}},  {300, 255, 255, {255, 0, 255}},
        {77, 0, 200, {200, 200, 200}},  {0, 255, 0, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hsvToRgb(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
}

TEST(HsvToRgb, HuesOfAFullCircleOrMoreAreReduced) {
    // Each hue of 360 or more must give the same colour as its remainder; 1000 reduces to 280.
    const unsigned int cases[][2] = {
        {360, 0}, {380, 20}, {719, 359}, {1000, 280}, {UINT_MAX, UINT_MAX % 360}};
    for (const auto& c : cases)
        EXPECT_EQ(hsvToRgb(c[0], 200, 180), hsvToRgb(c[1], 200, 180)) << c[0];
    EXPECT_EQ(hsvToRgb(380, 255, 255), (Rgb{255, 84, 0}));
}

// ---- RGB to HSV ----

TEST(RgbToHsv, WorkedValues) {
    // Worked: (18, 52, 86) has blue on top, green before it at distance 34 / 68 and red after it
    // at 1, so 4 + 0.5 - 1 = 3.5 sectors, hue 210.
    const struct {
        Rgb rgb;
        Hsv hsv;
    } cases[] = {
        {{255, 128, 0}, {30, 255, 255}}, {{18, 52, 86}, {210, 201, 86}}, {{200, 100, 100}, {0, 127, 200}},
        {{255, 0, 1}, {359, 255, 255}},  {{255, 84, 0}, {19, 255, 255}}, {{0, 1, 6}, {230, 255, 6}},
        {{0, 255, 0}, {120, 255, 255}},  {{0, 0, 255}, {240, 255, 255}}, {{255, 0, 255}, {300, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rgbToHsv(c.rgb.r, c.rgb.g, c.rgb.b), c.hsv) << c.rgb;
}

TEST(RgbToHsv, AchromaticColoursKeepTheCallersHue) {
    // Equal channels leave the seeded hue in place and give saturation 0, black included.
    EXPECT_EQ(rgbToHsv(128, 128, 128), (Hsv{UntouchedHue, 0, 128}));
    EXPECT_EQ(rgbToHsv(0, 0, 0), (Hsv{UntouchedHue, 0, 0}));
    EXPECT_EQ(rgbToHsv(255, 255, 255), (Hsv{UntouchedHue, 0, 255}));
    // The smallest spread is already chromatic.
    EXPECT_EQ(rgbToHsv(255, 255, 254), (Hsv{60, 1, 255}));
}

TEST(RgbToHsv, TruncationsDoNotRoundTrip) {
    // Hue 20 gives (255, 84, 0), with green truncated from just under 85. Going back, 1 - 171 /
    // 255 puts it at 19.76 degrees, which truncates to 19.
    const Rgb rgb = hsvToRgb(20, 255, 255);
    EXPECT_EQ(rgbToHsv(rgb.r, rgb.g, rgb.b), (Hsv{19, 255, 255}));
}

// ---- Status indicator ----

class RecordingIndicator : public ColorStatusIndicator {
public:
    // Records each status in the order the conversions report it.
    void ShowColorStatus(ColorStatus status) override { shown.push_back(status); }
    std::vector<ColorStatus> shown;
};

class StatusIndicator : public ::testing::Test {
protected:
    // Each test installs its own recording indicator and removes it afterwards, so tests outside
    // the fixture convert with no indicator set.
    void SetUp() override { SetColorStatusIndicator(&indicator); }
    void TearDown() override { SetColorStatusIndicator(nullptr); }
    RecordingIndicator indicator;
};

TEST_F(StatusIndicator, ChromaticAndAchromaticResults) {
    // A chromatic colour, then a grey and black; black reports Achroma as well.
    rgbToHsv(255, 128, 0);
    rgbToHsv(90, 90, 90);
    rgbToHsv(0, 0, 0);
    EXPECT_EQ(indicator.shown,
              (std::vector<ColorStatus>{ColorStatus::ColorOk, ColorStatus::Achroma, ColorStatus::Achroma}));
}

TEST_F(StatusIndicator, OnlyTheRgbToHsvDirectionReports) {
    hsvToRgb(30, 255, 255);
    EXPECT_TRUE(indicator.shown.empty());
}

TEST(StatusCaption, Texts) {
    EXPECT_EQ(ColorStatusCaption(ColorStatus::ColorOk), "Color OK");
    EXPECT_EQ(ColorStatusCaption(ColorStatus::Achroma), "Achroma");
    EXPECT_EQ(ColorStatusCaption(ColorStatus::Grey), "Grey");
}

TEST(StatusCaption, ConversionWithoutAnIndicatorReportsNothing) {
    // Runs outside the fixture, so no indicator is installed during the conversion.
    EXPECT_EQ(rgbToHsv(255, 128, 0), (Hsv{30, 255, 255}));
}

// ---- Every input ----

TEST(ExhaustiveConversion, EveryRgbColourToHsvAndBack) {
    MismatchLog toHsv, back;
    int largestDrift = 0;
    // Each HSV result is checked against the reference, then converted back and checked against
    // the reference HSV-to-RGB of that same triple, so a fault on one side cannot hide behind the
    // other.
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const Rgb rgb{r, g, b};
                const Hsv hsv = rgbToHsv(r, g, b);
                toHsv.check(rgb, hsv, referenceRgbToHsv(r, g, b, UntouchedHue));
                const Rgb returned = hsvToRgb(hsv.h, hsv.s, hsv.v);
                back.check(hsv, returned, referenceHsvToRgb(hsv.h, hsv.s, hsv.v));
                // Drift is the largest distance, in any one channel, between a colour and its
                // round trip.
                largestDrift = std::max({largestDrift, std::abs(returned.r - r), std::abs(returned.g - g),
                                         std::abs(returned.b - b)});
            }
    toHsv.expectNone();
    back.expectNone();
    // Up to a degree of hue is lost (255 / 60 channel steps at full
    // saturation) and the channels are truncated: no channel moves more than 5.
    EXPECT_LE(largestDrift, 5);
}

TEST(ExhaustiveConversion, EveryHsvTripleToRgb) {
    MismatchLog log;
    // Every triple: 360 x 256 x 256 = 23,592,960 checks.
    for (unsigned int h = 0; h < 360; ++h)
        for (int s = 0; s < 256; ++s)
            for (int v = 0; v < 256; ++v)
                log.check(Hsv{h, s, v}, hsvToRgb(h, s, v), referenceHsvToRgb(h, s, v));
    log.expectNone();
}

} // namespace
