// Finding, sizing and rendering fonts with fontconfig and FreeType. The
// profile's font substitutes rename a face first, as on Windows; Windows
// face names map to the metric-compatible Liberation families, so that text
// keeps the widths the layouts were made for; the metrics follow the Windows
// rules for TrueType fonts (ascent and descent from the OS/2 table's Windows
// values, heights at 96 dots per inch).
#include "platform/win/FontFace.h"

#include "platform/core/CodePages.h"
#include "platform/win/FontMatchCache.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/Profile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <numbers>
#include <optional>
#include <tuple>

namespace {

// Em height in pixels used when the logical height is zero, both for a loaded face and for the
// metrics made without one.
constexpr int defaultPixelsPerEm = 12;
// Reported as both digitized aspects, matching the 96 dots per inch that the heights assume.
constexpr int digitizedAspect = 96;
// Dividing lfEscapement, given in tenths of a degree, by this gives radians: 900 / (1800 / π) = π
// / 2.
constexpr double tenthsOfDegreePerRadian = 1800.0 / std::numbers::pi;
// FreeType's 16.16 fixed-point one, used to scale the entries of the rotation matrix.
constexpr double fixedPointOne = 65536.0;
// The character range and special characters are reported in every TEXTMETRICW this file fills,
// whatever the font itself holds.
constexpr WCHAR firstCharacter = 0x1E;
constexpr WCHAR lastCharacter = 0xFFFC;
constexpr WCHAR defaultCharacter = 0x1F;
constexpr WCHAR breakCharacter = 0x20;
// Number of cached faces at which ForLogFont empties its map.
constexpr std::size_t faceCacheLimit = 512;

// Counts glyphs rendered so far; render adds one only after a successful FreeType render, and
// GlyphRenderCount reads it under the GDI lock.
std::size_t& renderCounter() {
    static std::size_t count = 0;
    return count;
}

// The library is made on the first call (static initialization runs once, even across threads) and
// is never freed. It stays null when FT_Init_FreeType fails, and load checks for that before
// opening a face.
FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        FT_Init_FreeType(&created);
        return created;
    }();
    return library;
}

// ---- Face names ----

enum class Design { Sans, Serif, Mono };

struct FaceAlias {
    const char* windowsName;
    Design design;
};

// Names are compared for exact equality; a name not listed here goes to fontconfig under its own
// name.
constexpr FaceAlias faceAliases[] = {
    {"courier new", Design::Mono},
    {"courier", Design::Mono},
    {"fixedsys", Design::Mono},
    {"terminal", Design::Mono},
    {"arial", Design::Sans},
    {"ms sans serif", Design::Sans},
    {"microsoft sans serif", Design::Sans},
    {"ms shell dlg", Design::Sans},
    {"ms shell dlg 2", Design::Sans},
    {"tahoma", Design::Sans},
    {"system", Design::Sans},
    {"times new roman", Design::Serif},
    {"times", Design::Serif},
    {"ms serif", Design::Serif},
};

const char* familyOf(Design design) {
    switch (design) {
    case Design::Mono:
        return "Liberation Mono";
    case Design::Serif:
        return "Liberation Serif";
    default:
        return "Liberation Sans";
    }
}

// The family bits reported in tmPitchAndFamily, so that a face reports the Windows family of its
// design.
BYTE familyBitsOf(Design design) {
    switch (design) {
    case Design::Mono:
        return FF_MODERN;
    case Design::Serif:
        return FF_ROMAN;
    default:
        return FF_SWISS;
    }
}

// ASCII lower-case form for comparing with faceAliases. Each non-ASCII unit becomes '?', so such
// names never match an alias. Reading stops at the terminator or after LF_FACESIZE units.
std::string lowerCaseFaceName(const LOGFONTW& logFont) {
    std::string name;
    for (int i = 0; i < LF_FACESIZE && logFont.lfFaceName[i]; ++i) {
        WCHAR c = logFont.lfFaceName[i];
        name.push_back(c < 0x80 ? static_cast<char>(std::tolower(c)) : '?');
    }
    return name;
}

// The form fontconfig is asked with. Each UTF-16 unit is encoded on its own in one to three bytes:
// 'é' (0xE9) gives 0xC3 0xA9.
std::string utf8FaceName(const LOGFONTW& logFont) {
    std::string name;
    for (int i = 0; i < LF_FACESIZE && logFont.lfFaceName[i]; ++i) {
        char32_t c = logFont.lfFaceName[i];
        if (c < 0x80) {
            name.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            name.push_back(static_cast<char>(0xC0 | (c >> 6)));
            name.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            name.push_back(static_cast<char>(0xE0 | (c >> 12)));
            name.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            name.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return name;
}

// The upper four bits hold the family and the lower two the pitch. FF_MODERN or fixed pitch gives
// Mono, FF_ROMAN gives Serif, and every other family, FF_DONTCARE included, gives Sans.
Design designByPitch(const LOGFONTW& logFont) {
    BYTE family = logFont.lfPitchAndFamily & 0xF0;
    if (family == FF_MODERN || (logFont.lfPitchAndFamily & 0x03) == FIXED_PITCH) return Design::Mono;
    return family == FF_ROMAN ? Design::Serif : Design::Sans;
}

// ---- fontconfig ----

// Fontconfig's best match for the pattern in the weight and slant asked for;
// the caller destroys both.
FcPattern* bestMatch(FcPattern* pattern, bool bold, bool italic) {
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only scalable fonts are asked for, since every face is sized freely. Configuration rules run
    // before the defaults are filled in, and both run before FcFontMatch, as fontconfig requires;
    // the result can be null.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return FcFontMatch(nullptr, pattern, &result);
}

// The path is copied into a string, so the match can be destroyed afterwards. Returns empty for a
// null match or one without a file. The index stays 0 when the match names none, and the family is
// left empty for the caller.
std::optional<FontFile> fileOf(FcPattern* match) {
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
    FontFile file{reinterpret_cast<const char*>(path), 0, ""};
    FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
    return file;
}

// Fontconfig's file for the family in the weight and slant asked for.
std::optional<FontFile> findFontFile(const std::string& family, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPattern* match = bestMatch(pattern, bold, italic);
    std::optional<FontFile> file = fileOf(match);
    FcChar8* matchedFamily = nullptr;
    // The family fontconfig actually chose is kept, because FcFontMatch returns its best font even
    // for a family that is not installed; chooseFont compares it with the request.
    if (file && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
        file->family = reinterpret_cast<const char*>(matchedFamily);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The stand-ins' files in every weight and slant: the faces of nearly all
// the text a program shows first, found while the reading thread has the
// time.
FontMatches findStandIns() {
    // Builds twelve entries: three designs by two weights by two slants. A family without a file
    // is kept as an empty match, so that it is cached as well.
    FontMatches found;
    for (Design design : {Design::Sans, Design::Serif, Design::Mono})
        for (bool bold : {false, true})
            for (bool italic : {false, true})
                found.emplace(std::make_tuple(std::string(familyOf(design)), bold, italic),
                              findFontFile(familyOf(design), bold, italic));
    return found;
}

struct FontsRead {
    // Fontconfig was loaded for the stand-ins, not spared by the cache.
    bool loaded = false;
    FontMatches standIns;
};

// A usable cache spares fontconfig entirely and leaves loaded false, so fontconfigReady
// initializes it only if a later lookup needs it. When FcInit fails, nothing is found or written
// and standIns stays empty.
FontsRead readFonts() {
    FontsRead read;
    const std::string cache = FontMatchCacheFile();
    if (std::optional<FontMatches> kept = ReadFontMatchCache(cache)) {
        read.standIns = std::move(*kept);
        return read;
    }
    read.loaded = FcInit() == FcTrue;
    if (!read.loaded) return read;
    read.standIns = findStandIns();
    WriteFontMatchCache(cache, read.standIns);
    return read;
}

// The fonts' configuration, read once; a reading begun ahead is awaited.
std::shared_future<FontsRead>& fontsRead() {
    // Default-constructed and so not valid until StartReadingFonts begins a reading; only then do
    // the functions below wait on it.
    static std::shared_future<FontsRead> reading;
    return reading;
}

// The matches found so far, from the first call on with the stand-ins of a
// reading begun ahead. Never freed, like the faces made from them.
FontMatches& fontMatches() {
    static FontMatches& matches = *new FontMatches([] {
        std::shared_future<FontsRead>& reading = fontsRead();
        return reading.valid() ? reading.get().standIns : FontMatches{};
    }());
    return matches;
}

// Loaded on the first match that the stand-ins do not answer.
bool fontconfigReady() {
    // Decided once. Fontconfig counts as ready when the reading thread loaded it, and is otherwise
    // initialized here. A false result stays false, so every later lookup that misses the caches
    // returns nothing.
    static bool ready = [] {
        std::shared_future<FontsRead>& reading = fontsRead();
        return (reading.valid() && reading.get().loaded) || FcInit() == FcTrue;
    }();
    return ready;
}

std::optional<FontFile> matchFontFile(const std::string& family, bool bold, bool italic) {
    FontMatches& matches = fontMatches();
    auto key = std::make_tuple(family, bold, italic);
    if (auto found = matches.find(key); found != matches.end()) return found->second;
    if (!fontconfigReady()) return std::nullopt;
    return matches.emplace(key, findFontFile(family, bold, italic)).first->second;
}

// The font fontconfig offers for a character the chosen face lacks, as the
// system links fonts for the scripts a face does not cover.
std::optional<FontFile> fallbackFontFile(WCHAR character, bool bold, bool italic) {
    if (!fontconfigReady()) return std::nullopt;
    static auto& matches = *new std::map<std::tuple<WCHAR, bool, bool>, std::optional<FontFile>>;
    auto key = std::make_tuple(character, bold, italic);
    if (auto found = matches.find(key); found != matches.end()) return found->second;
    // The pattern holds only the wanted character. Fontconfig may still return a font without it,
    // so the match is taken only when the match's own character set holds the character. Misses
    // are cached too, so each character, weight and slant is asked about once.
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPattern* match = bestMatch(pattern, bold, italic);
    std::optional<FontFile> file;
    FcCharSet* covered = nullptr;
    if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &covered) == FcResultMatch &&
        FcCharSetHasChar(covered, character))
        file = fileOf(match);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(wanted);
    matches.emplace(key, file);
    return file;
}

// Case-insensitive comparison of equal-length names: "DejaVu Sans" matches "dejavu sans", while
// names of different lengths never match.
bool sameFamily(const std::string& first, const std::string& second) {
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

struct ChosenFont {
    // Empty when no file was found for the choice; load then measures without a font.
    std::optional<FontFile> file;
    Design design = Design::Sans;
    // One of the metric-compatible stand-ins rather than the family asked for.
    bool standIn = true;
};

// Known Windows names use their Liberation counterpart; another name is used
// when that family is installed; anything else falls back by pitch and family.
ChosenFont chooseFont(const LOGFONTW& logFont) {
    // Bold means FW_SEMIBOLD (600) and up, so weights 600 to 900 all use the bold file.
    bool bold = logFont.lfWeight >= FW_SEMIBOLD, italic = logFont.lfItalic != 0;
    std::string name = lowerCaseFaceName(logFont);
    // Known Windows names win even when a font of that name is installed; they are returned with
    // standIn left true.
    for (const FaceAlias& alias : faceAliases)
        if (name == alias.windowsName)
            return {matchFontFile(familyOf(alias.design), bold, italic), alias.design};
    if (!name.empty()) {
        std::string requested = utf8FaceName(logFont);
        auto file = matchFontFile(requested, bold, italic);
        if (file && sameFamily(file->family, requested)) return {file, designByPitch(logFont), false};
    }
    Design design = designByPitch(logFont);
    return {matchFontFile(familyOf(design), bold, italic), design};
}

// Converts font units to pixels, rounding half away from zero.
int roundedScale(double units, double scale) {
    return static_cast<int>(std::lround(units * scale));
}

// The average character width of the original TrueType definition: lower-case
// letters and the blank weighted by their frequency in English. The Windows
// fonts carry this value, the stand-ins a plain average of all their glyphs,
// so the stand-ins' value is computed here from their (identical) widths.
double weightedAverageWidth(FT_Face face) {
    static constexpr std::array<int, 26> letterWeights = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                                          56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
    constexpr int blankWeight = 166;
    constexpr double weightTotal = 1000.0;
    // FT_LOAD_NO_SCALE gives advances in font units whatever size the face is set to, so the
    // result is in font units like xAvgCharWidth and is scaled by the caller.
    auto advanceOf = [face](char character) {
        FT_Fixed advance = 0;
        FT_Get_Advance(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(character)), FT_LOAD_NO_SCALE,
                       &advance);
        return static_cast<double>(advance);
    };
    // The 26 letter weights and the blank's 166 sum to 1000, so the division gives a weighted
    // mean: a face whose glyphs all advance 1200 units yields 1200.
    double sum = blankWeight * advanceOf(' ');
    for (std::size_t i = 0; i < letterWeights.size(); ++i)
        sum += letterWeights[i] * advanceOf(static_cast<char>('a' + i));
    return sum / weightTotal;
}

// ---- Substitutes ----

constexpr const char* fontSubstitutesSection = "FontSubstitutes";

struct FaceAndCharSet {
    AnsiString face;
    std::optional<int> charSet;
};

// "Name" or "Name,charset".
FaceAndCharSet splitSubstitute(const AnsiString& entry) {
    // "Arial,0" gives Arial with charset 0. "Arial,x" and "Arial,300" give Arial with no charset,
    // since only 0 to 255 fits a BYTE. An entry without a comma is kept whole as the face.
    const std::size_t comma = entry.find(',');
    if (comma == AnsiString::npos) return {entry, std::nullopt};
    const AnsiString number = entry.substr(comma + 1);
    char* end = nullptr;
    const long charSet = std::strtol(number.c_str(), &end, 10);
    if (end == number.c_str() || charSet < 0 || charSet > 0xFF) return {entry.substr(0, comma), std::nullopt};
    return {entry.substr(0, comma), static_cast<int>(charSet)};
}

// The profile's substitute for the face, as the system's font mapper takes
// it before it looks for a font: an entry for the face in the font's
// character set comes before one for the face in any.
LOGFONTW withSubstitute(const LOGFONTW& logFont) {
    // The name ends at the first zero or after LF_FACESIZE units.
    const WCHAR* nameEnd = std::find(logFont.lfFaceName, logFont.lfFaceName + LF_FACESIZE, WCHAR(0));
    const AnsiString face = WideToAnsi(WideString(logFont.lfFaceName, nameEnd));
    if (face.empty()) return logFont;
    // A key such as "Face,0" is tried before the bare "Face". Substitution is applied once: the
    // substitute's own entry is not looked up.
    std::optional<AnsiString> entry =
        ProfileValue(fontSubstitutesSection, face + "," + std::to_string(logFont.lfCharSet));
    if (!entry) entry = ProfileValue(fontSubstitutesSection, face);
    if (!entry) return logFont;
    const FaceAndCharSet substitute = splitSubstitute(*entry);
    // Cut to LF_FACESIZE - 1 units so the terminator fits. A substitute naming an empty face
    // leaves the font alone.
    const WideString name = AnsiToWide(substitute.face).substr(0, LF_FACESIZE - 1);
    if (name.empty()) return logFont;
    LOGFONTW result = logFont;
    // The whole array is cleared first, so no tail of a longer old name survives after the new
    // one.
    std::fill(std::begin(result.lfFaceName), std::end(result.lfFaceName), WCHAR(0));
    std::copy(name.begin(), name.end(), result.lfFaceName);
    if (substitute.charSet) result.lfCharSet = static_cast<BYTE>(*substitute.charSet);
    return result;
}

// The key of faces that draw alike: underline and strike-out are drawn by the text output.
std::string faceKey(const LOGFONTW& logFont) {
    // Only what changes the drawn pixels goes into the key. Bold and italic are reduced to flags,
    // so weights 700 and 800 share a face. The UTF-8 name keeps apart non-ASCII names that the
    // lower-case form turns into '?'.
    bool antialiased = logFont.lfQuality != NONANTIALIASED_QUALITY;
    return std::to_string(logFont.lfHeight) + "/" + std::to_string(logFont.lfWidth) + "/" +
           std::to_string(logFont.lfEscapement) + "/" + std::to_string(logFont.lfWeight >= FW_SEMIBOLD) +
           "/" + std::to_string(logFont.lfItalic != 0) + "/" + std::to_string(logFont.lfPitchAndFamily) +
           "/" + std::to_string(antialiased) + "/" + utf8FaceName(logFont) + "/" + lowerCaseFaceName(logFont);
}

} // namespace

// Owns one opened FreeType face and closes it on destruction; face stays null when opening failed.
// design and standIn carry chooseFont's result into measure.
struct FontFace::FreeTypeFace {
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
    }
    FT_Face face = nullptr;
    Design design = Design::Sans;
    bool standIn = true;
};

FontObject& FontOfDC(DeviceContext& dc) {
    FontObject* font = LookupFont(dc.state.font);
    // When the handle no longer names a font, the stock system font is used; that lookup is taken
    // to succeed.
    return font ? *font : *LookupFont(StockObject(SYSTEM_FONT));
}

void StartReadingFonts() {
    std::shared_future<FontsRead>& reading = fontsRead();
    // The future is shared so that several threads can each call get on it. A valid future means a
    // reading was already begun, so later calls do nothing.
    if (!reading.valid()) reading = std::async(std::launch::async, readFonts).share();
}

FontFace& FaceOfDC(DeviceContext& dc) {
    FontObject& font = FontOfDC(dc);
    // The face is made on first use and kept in the font object; ForLogFont may return a face that
    // another handle already shares.
    if (!font.face) font.face = FontFace::ForLogFont(font.logFont);
    return *font.face;
}

std::size_t GlyphRenderCount() {
    GdiLock lock(GdiMutex());
    return renderCounter();
}

std::shared_ptr<FontFace> FontFace::ForLogFont(const LOGFONTW& requested) {
    // Faces are cached by the face they draw, so a changed substitute takes
    // effect for the fonts made after it.
    const LOGFONTW logFont = withSubstitute(requested);
    // The lock is held while a face is built, so two threads asking for the same key get one face.
    // Substituting before keying lets two names with the same substitute share a face.
    GdiLock lock(GdiMutex());
    // Never freed: a window kept in a static makes and frees fonts until the
    // very end of the process.
    static auto& faces = *new std::map<std::string, std::shared_ptr<FontFace>>;
    std::string key = faceKey(logFont);
    if (auto found = faces.find(key); found != faces.end()) return found->second;
    // Fonts still in use keep their faces alive; the cache only saves work.
    if (faces.size() >= faceCacheLimit) faces.clear();
    // Built with new because make_shared cannot reach the private constructor.
    std::shared_ptr<FontFace> face(new FontFace(logFont));
    faces.emplace(key, face);
    return face;
}

FontFace::FontFace(const LOGFONTW& logFont) {
    // Set before load, since load builds the rotation from escapement_ and render reads
    // antialiased_. For example, 450 tenths of a degree becomes π/4.
    antialiased_ = logFont.lfQuality != NONANTIALIASED_QUALITY;
    escapement_ = logFont.lfEscapement / tenthsOfDegreePerRadian;
    load(logFont);
}

FontFace::~FontFace() = default;

void FontFace::load(const LOGFONTW& logFont) {
    ChosenFont chosen = chooseFont(logFont);
    face_ = std::make_unique<FreeTypeFace>();
    face_->design = chosen.design;
    face_->standIn = chosen.standIn;
    // Any failure (no file, no library, or an unreadable file) leaves face null and fills the
    // metrics from the em height: the magnitude of lfHeight, or 12 for zero. filePath_ then stays
    // empty, and render returns blank glyphs of the average width.
    if (!chosen.file || !freeType() ||
        FT_New_Face(freeType(), chosen.file->path.c_str(), chosen.file->index, &face_->face) != 0) {
        face_->face = nullptr;
        measureWithoutFont(logFont, logFont.lfHeight < 0   ? -logFont.lfHeight
                                    : logFont.lfHeight > 0 ? logFont.lfHeight
                                                           : defaultPixelsPerEm);
        return;
    }
    filePath_ = chosen.file->path;
    FT_Face face = face_->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A face reporting zero units per em is taken as 2048, so the divisions below stay finite.
    double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    // Cell height in font units, from the OS/2 Windows ascent and descent, or from FreeType's
    // ascender and descender when that table is missing.
    double cellUnits = os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    int pixelsPerEm = defaultPixelsPerEm;
    // A negative height is the em height itself. A positive one is the cell height, converted to
    // em: with 2048 units per em and a 2304-unit cell, 16 gives lround(16 × 2048 / 2304) =
    // lround(14.2) = 14, never below 1.
    if (logFont.lfHeight < 0)
        pixelsPerEm = -logFont.lfHeight;
    else if (logFont.lfHeight > 0)
        pixelsPerEm = std::max(1, static_cast<int>(std::lround(logFont.lfHeight * unitsPerEm / cellUnits)));
    int horizontalPixelsPerEm = pixelsPerEm;
    double averageWidth = face_->standIn ? weightedAverageWidth(face) : (os2 ? os2->xAvgCharWidth : 0);
    // A positive lfWidth sets the horizontal em so that the average width matches it: 7 with an
    // average of 1000 units and 2048 per em gives lround(14.3) = 14. A zero width, or no average,
    // keeps square pixels.
    if (logFont.lfWidth > 0 && averageWidth > 0)
        horizontalPixelsPerEm =
            std::max(1, static_cast<int>(std::lround(logFont.lfWidth * unitsPerEm / averageWidth)));
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(horizontalPixelsPerEm), static_cast<FT_UInt>(pixelsPerEm));
    // Only escapements that are not a multiple of 3600 rotate, so 0 and full turns keep FreeType's
    // identity transform. The fields are xx, xy, yx, yy in 16.16: 900 gives 0, -65536, 65536, 0, a
    // quarter turn counter-clockwise.
    if (logFont.lfEscapement % 3600 != 0) {
        FT_Matrix rotation{static_cast<FT_Fixed>(std::lround(std::cos(escapement_) * fixedPointOne)),
                           static_cast<FT_Fixed>(std::lround(-std::sin(escapement_) * fixedPointOne)),
                           static_cast<FT_Fixed>(std::lround(std::sin(escapement_) * fixedPointOne)),
                           static_cast<FT_Fixed>(std::lround(std::cos(escapement_) * fixedPointOne))};
        FT_Set_Transform(face, &rotation, nullptr);
    }
    // Vertical metrics use the em height asked for; horizontal ones read the width set above from
    // the face.
    measure(logFont, pixelsPerEm);
}

// Needs an opened face whose pixel size is already set, since the widths use the x_ppem that load
// chose.
void FontFace::measure(const LOGFONTW& logFont, int pixelsPerEm) {
    FT_Face face = face_->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* horizontal = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* postscript = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    double scale = pixelsPerEm / unitsPerEm;
    // Differs from scale when lfWidth stretched the face horizontally.
    double horizontalScale = face->size->metrics.x_ppem / unitsPerEm;
    double winAscent = os2 ? os2->usWinAscent : face->ascender;
    double winDescent = os2 ? os2->usWinDescent : -face->descender;

    TEXTMETRICW& m = metrics_;
    m.tmAscent = std::max(1, roundedScale(winAscent, scale));
    m.tmDescent = std::max(0, roundedScale(winDescent, scale));
    m.tmHeight = m.tmAscent + m.tmDescent;
    // The part of the cell above the em: a 16-pixel cell at 14 pixels per em gives 2.
    m.tmInternalLeading = std::max(0, m.tmHeight - pixelsPerEm);
    if (horizontal) {
        double typographicHeight = horizontal->Ascender - horizontal->Descender;
        // The hhea line gap less the amount by which the Windows cell exceeds the hhea
        // ascender-to-descender height. For example, a gap of 100 with a Windows cell 200 units
        // taller gives -100, clamped to 0.
        double gap = horizontal->Line_Gap - ((winAscent + winDescent) - typographicHeight);
        m.tmExternalLeading = std::max(0, roundedScale(gap, scale));
        // Set only when there is an hhea table; otherwise it stays 0 until it is raised to the
        // average width below.
        m.tmMaxCharWidth = std::max(1, roundedScale(horizontal->advance_Width_Max, horizontalScale));
    }
    double averageWidth = face_->standIn ? weightedAverageWidth(face) : (os2 ? os2->xAvgCharWidth : 0);
    // Without an average width, the advance of 'x' is used, which renders and caches that glyph
    // during measuring.
    m.tmAveCharWidth = averageWidth > 0 ? roundedScale(averageWidth, horizontalScale) : Advance(u'x');
    m.tmAveCharWidth = std::max<LONG>(1, m.tmAveCharWidth);
    m.tmMaxCharWidth = std::max(m.tmMaxCharWidth, m.tmAveCharWidth);
    m.tmWeight = logFont.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
    m.tmOverhang = 0;
    m.tmDigitizedAspectX = m.tmDigitizedAspectY = digitizedAspect;
    m.tmFirstChar = firstCharacter;
    m.tmLastChar = lastCharacter;
    m.tmDefaultChar = defaultCharacter;
    m.tmBreakChar = breakCharacter;
    m.tmItalic = logFont.lfItalic ? 1 : 0;
    m.tmUnderlined = logFont.lfUnderline ? 1 : 0;
    m.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
    bool fixedPitch = FT_IS_FIXED_WIDTH(face);
    // As in Windows, TMPF_FIXED_PITCH set means variable pitch, so it is set only when FreeType
    // reports a proportional face.
    m.tmPitchAndFamily = static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                           familyBitsOf(face_->design));
    // DEFAULT_CHARSET is reported as ANSI_CHARSET; any other charset is reported as asked.
    m.tmCharSet = logFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : logFont.lfCharSet;

    if (postscript) {
        lines_.underlineThickness = std::max(1, roundedScale(postscript->underlineThickness, scale));
        // The post table's underline position is negative below the baseline, so it is negated
        // into a downward offset.
        lines_.underlineOffset = std::max(1, roundedScale(-postscript->underlinePosition, scale));
    }
    // The underline stays inside the character cell.
    lines_.underlineOffset =
        std::clamp(lines_.underlineOffset, 0, std::max(0, m.tmDescent - lines_.underlineThickness));
    if (os2) {
        lines_.strikeoutThickness = std::max(1, roundedScale(os2->yStrikeoutSize, scale));
        lines_.strikeoutOffset = std::max(1, roundedScale(os2->yStrikeoutPosition, scale));
    } else {
        // Without OS/2, an ascent of 12 gives an offset of 4, and the thickness keeps its default
        // of 1.
        lines_.strikeoutOffset = std::max(1, m.tmAscent / 3);
    }
}

// At 12 pixels: ascent lround(9.6) = 10, descent 2, height 12, average width 6, maximum 12. At 1
// pixel the descent is raised to 1, giving a height of 2. Fields not set here keep their values
// from metrics_'s initializer.
void FontFace::measureWithoutFont(const LOGFONTW& logFont, int pixelsPerEm) {
    constexpr double ascentShare = 0.8;
    TEXTMETRICW& m = metrics_;
    m.tmAscent = std::max(1, static_cast<int>(std::lround(pixelsPerEm * ascentShare)));
    m.tmDescent = std::max(1, pixelsPerEm - m.tmAscent);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmAveCharWidth = std::max(1, pixelsPerEm / 2);
    m.tmMaxCharWidth = std::max(1, pixelsPerEm);
    m.tmWeight = logFont.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
    m.tmDigitizedAspectX = m.tmDigitizedAspectY = digitizedAspect;
    m.tmFirstChar = firstCharacter;
    m.tmLastChar = lastCharacter;
    m.tmDefaultChar = defaultCharacter;
    m.tmBreakChar = breakCharacter;
    m.tmItalic = logFont.lfItalic ? 1 : 0;
    m.tmUnderlined = logFont.lfUnderline ? 1 : 0;
    m.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
    m.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE;
    lines_.strikeoutOffset = std::max(1, m.tmAscent / 3);
}

const GlyphImage& FontFace::Glyph(WCHAR character) {
    // Characters below 256 use the fixed array, the others the hash map, and each glyph is
    // rendered once per face. Returned references stay valid for the face's lifetime, since slots
    // hold pointers and unordered_map insertion does not move elements.
    if (character < directGlyphCount) {
        auto& slot = directGlyphs_[character];
        if (!slot) slot = std::make_unique<GlyphImage>(render(character));
        return *slot;
    }
    auto found = otherGlyphs_.find(character);
    if (found == otherGlyphs_.end()) found = otherGlyphs_.emplace(character, render(character)).first;
    return found->second;
}

// A face of another font for a character this one lacks, opened at this
// face's size and slant; null when no installed font has the character.
FontFace::FreeTypeFace* FontFace::linkedFaceFor(WCHAR character) {
    // Weight and slant come from the metrics because the logical font is not kept; tmWeight is
    // FW_BOLD exactly when lfWeight was at least FW_SEMIBOLD.
    auto file = fallbackFontFile(character, metrics_.tmWeight >= FW_BOLD, metrics_.tmItalic != 0);
    // When fontconfig offers this face's own file, no other font helps.
    if (!file || file->path == filePath_) return nullptr;
    // Keyed by path and index, because one collection file can hold several faces.
    const std::string key = file->path + "#" + std::to_string(file->index);
    if (auto found = linkedFaces_.find(key); found != linkedFaces_.end()) return found->second.get();
    auto linked = std::make_unique<FreeTypeFace>();
    // A failed open is not cached here. Only render calls this, after checking that face_->face is
    // not null.
    if (FT_New_Face(freeType(), file->path.c_str(), file->index, &linked->face) != 0) {
        linked->face = nullptr;
        return nullptr;
    }
    // The linked face gets this face's pixel sizes and transform, so its glyphs match in size and
    // rotation.
    const FT_Size_Metrics& size = face_->face->size->metrics;
    FT_Set_Pixel_Sizes(linked->face, size.x_ppem, size.y_ppem);
    FT_Matrix transform;
    FT_Vector delta;
    FT_Get_Transform(face_->face, &transform, &delta);
    FT_Set_Transform(linked->face, &transform, &delta);
    return linkedFaces_.emplace(key, std::move(linked)).first->second.get();
}

GlyphImage FontFace::render(WCHAR character) {
    GlyphImage glyph;
    // Placeholder with the average width and the whole advance in B. It is returned when there is
    // no face or when loading or rendering fails, and such returns are not counted.
    glyph.advance = metrics_.tmAveCharWidth;
    glyph.abc = {0, static_cast<UINT>(glyph.advance), 0};
    FT_Face face = face_->face;
    if (!face) return glyph;
    // Glyph index 0 means the character is missing. The glyph then comes from a linked face if
    // there is one, and otherwise from this face's own missing-character glyph.
    if (FT_Get_Char_Index(face, character) == 0)
        if (FreeTypeFace* linked = linkedFaceFor(character)) face = linked->face;
    // Embedded bitmaps are ignored, so outlines are used at every size and under rotation; the
    // hinting target matches the render mode.
    FT_Int32 flags =
        FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | (antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Char(face, character, flags) != 0 ||
        FT_Render_Glyph(face->glyph, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return glyph;
    ++renderCounter();
    FT_GlyphSlot slot = face->glyph;
    // Rounds 26.6 fixed point to the nearest pixel: 448 (7.0) gives 7, and 480 (7.5) gives 8.
    glyph.advance = static_cast<int>((slot->metrics.horiAdvance + 32) >> 6);
    // Black box in whole pixels: a bearing of 64 and a width of 320 give left 1, right 6 and width
    // 5, so C is the advance minus 6. The width is at least 1, so a blank glyph still has a B of
    // 1.
    int blackLeft = static_cast<int>(std::floor(slot->metrics.horiBearingX / 64.0));
    int blackRight = static_cast<int>(std::ceil((slot->metrics.horiBearingX + slot->metrics.width) / 64.0));
    int blackWidth = std::max(1, blackRight - blackLeft);
    glyph.abc = {blackLeft, static_cast<UINT>(blackWidth), glyph.advance - blackLeft - blackWidth};
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    bool monochrome = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (int y = 0; y < glyph.height; ++y) {
        // The signed offset follows FreeType's pitch, which is negative for bitmaps stored
        // bottom-up.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        Byte* out = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
        for (int x = 0; x < glyph.width; ++x)
            out[x] = monochrome ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[x];
    }
    return glyph;
}
