// Fonts are created per style only when first asked for, measured once on the
// screen's device context, and kept in the shared cache while any font stock
// holds them; drawing passes one distance per character so that every font,
// proportional or not, lines up in the editor's cells.
#include "editor/SynTextDrawer.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/TextOut.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr const char* SBaseFontMissing = "SetBaseFont: 'Value' must be specified.";
constexpr const char* SDeactivateFontsInfoFirst = "Call DeactivateFontsInfo before calling this.";

// The character whose width is the width of a cell.
constexpr UINT MeasuringCharacter = 'M';
// A double-byte font's own widths are trusted only in this character set, and
// then only when these two full-width characters agree.
constexpr BYTE ShiftJisCharset = 128;
constexpr UINT FullWidthCharacter = 0x8201;
constexpr UINT FullWidthHiragana = 0x82A0;
constexpr double FullWidthMinimumRatio = 1.5;

// The pitch-and-family bit that marks a TrueType font.
constexpr BYTE TrueTypeFamilyBit = 4;

// The distance buffer grows in steps of this many characters.
constexpr Integer DistanceBufferStep = 64;

// The style's set bits index FontsData directly, one slot per combination of styles; callers
// assert the index stays below FontStyleSetCount.
Integer styleSetIndex(TFontStyles Style) {
    return static_cast<Integer>(Style.Bits());
}

// A and C may be negative where a glyph overhangs its neighbours, while B is unsigned, so B is
// cast to keep the whole sum signed.
Integer sumOf(const ABC& widths) {
    return widths.abcA + static_cast<Integer>(widths.abcB) + widths.abcC;
}

// On failure Width is left as it was and the caller falls back to other metrics.
bool measureCharacter(HDC DC, UINT Character, Integer& Width) {
    ABC widths{};
    if (!GetCharABCWidthsA(DC, Character, Character, &widths)) return false;
    Width = sumOf(widths);
    return true;
}

// The font is selected into the screen's device context only for the query, and the previous
// object is put back before the context is released.
bool isDoubleByteFont(HFONT Font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, Font);
    DWORD info = GetFontLanguageInfo(screen);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return info != GDI_ERROR && (info & GCP_DBCS) != 0;
}

} // namespace

// ---- TheFontsInfoManager ------------------------------------------------------

TheFontsInfoManager::TheFontsInfoManager() {
    // Touching the graphics layer first makes its tables outlive this cache,
    // which deletes its font handles when the program ends.
    GetStockObject(SYSTEM_FONT);
}

// Handles of every entry still held are deleted here, whatever their lock counts.
TheFontsInfoManager::~TheFontsInfoManager() {
    for (auto& entry : entries_)
        DestroyFontHandles(entry.get());
}

// LockCount counts the font stocks currently using this entry's handles.
void TheFontsInfoManager::LockFontsInfo(PheSharedFontsInfo pFontsInfo) {
    Assert(pFontsInfo != nullptr);
    ++pFontsInfo->LockCount;
}

// The last unlock deletes the handles but keeps the entry; the next SetStyle on a stock creates
// and measures them again.
void TheFontsInfoManager::UnLockFontsInfo(PheSharedFontsInfo pFontsInfo) {
    Assert(pFontsInfo != nullptr);
    if (--pFontsInfo->LockCount == 0) DestroyFontHandles(pFontsInfo);
}

PheSharedFontsInfo TheFontsInfoManager::GetFontsInfo(TFont* ABaseFont) {
    Assert(ABaseFont != nullptr);
    LOGFONTA key;
    RetrieveLogFontForComparison(ABaseFont, key);
    PheSharedFontsInfo info = FindFontsInfo(key);
    if (!info) info = CreateFontsInfo(ABaseFont, key);
    ++info->RefCount;
    return info;
}

// The assertion makes a stock drop its lock before its reference, so when RefCount reaches zero no
// lock remains and the handles are already gone; erasing the owning pointer frees the entry
// itself.
void TheFontsInfoManager::ReleaseFontsInfo(PheSharedFontsInfo pFontsInfo) {
    Assert(pFontsInfo != nullptr);
    Assert(pFontsInfo->LockCount < pFontsInfo->RefCount, SDeactivateFontsInfoFirst);
    if (--pFontsInfo->RefCount > 0) return;
    std::erase_if(entries_, [pFontsInfo](const auto& entry) { return entry.get() == pFontsInfo; });
}

// A linear byte comparison, which is why keys are normalised before they are stored or sought.
PheSharedFontsInfo TheFontsInfoManager::FindFontsInfo(const LOGFONTA& LF) const {
    for (const auto& entry : entries_)
        if (std::memcmp(&entry->BaseLF, &LF, sizeof(LOGFONTA)) == 0) return entry.get();
    return nullptr;
}

// IsTrueType comes from the key's pitch-and-family bits; IsDBCSFont is asked of the caller's font
// handle.
PheSharedFontsInfo TheFontsInfoManager::CreateFontsInfo(TFont* ABaseFont, const LOGFONTA& LF) {
    auto entry = std::make_unique<TheSharedFontsInfo>();
    entry->BaseFont = std::make_unique<TFont>();
    entry->BaseFont->Assign(ABaseFont);
    entry->BaseLF = LF;
    entry->IsTrueType = (LF.lfPitchAndFamily & TrueTypeFamilyBit) != 0;
    entry->IsDBCSFont = isDoubleByteFont(ABaseFont->Handle());
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

void TheFontsInfoManager::DestroyFontHandles(PheSharedFontsInfo pFontsInfo) {
    for (TheFontData& data : pFontsInfo->FontsData) {
        if (data.Handle) DeleteObject(data.Handle);
        data = TheFontData{};
    }
}

// Italic, underline and strike-out are cleared because InternalCreateFont sets them per style, so
// fonts that differ only in them share one entry and one set of style handles.
void TheFontsInfoManager::RetrieveLogFontForComparison(TFont* ABaseFont, LOGFONTA& LF) const {
    LF = LOGFONTA{};
    GetObjectA(ABaseFont->Handle(), sizeof(LOGFONTA), &LF);
    LF.lfItalic = 0;
    LF.lfUnderline = 0;
    LF.lfStrikeOut = 0;
    // Whatever follows the name's NUL must not make equal fonts differ.
    std::size_t nameLength = strnlen(LF.lfFaceName, LF_FACESIZE);
    std::fill(LF.lfFaceName + nameLength, LF.lfFaceName + LF_FACESIZE, '\0');
}

TheFontsInfoManager* GetFontsInfoManager() {
    // Never freed: editors destroyed at exit, after this unit, still release their fonts here.
    static TheFontsInfoManager* manager = new TheFontsInfoManager;
    return manager;
}

// ---- TheFontStock -------------------------------------------------------------

TheFontStock::TheFontStock(TFont* InitialFont) {
    SetBaseFont(InitialFont);
}

TheFontStock::~TheFontStock() {
    releaseFontsInfo();
}

HDC TheFontStock::InternalGetDC() {
    if (dcRefCount_++ == 0) dc_ = GetDC(nullptr);
    return dc_;
}

void TheFontStock::InternalReleaseDC(HDC Value) {
    Assert(Value == dc_ && dcRefCount_ > 0);
    if (--dcRefCount_ > 0) return;
    ReleaseDC(nullptr, dc_);
    dc_ = nullptr;
}

// Starts from the normalised key, so only Style decides italic, underline and strike-out, and
// weight becomes either bold or normal.
HFONT TheFontStock::InternalCreateFont(TFontStyles Style) {
    LOGFONTA logFont = baseLF_;
    logFont.lfWeight = Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = Style.Contains(fsItalic) ? 1 : 0;
    logFont.lfUnderline = Style.Contains(fsUnderline) ? 1 : 0;
    logFont.lfStrikeOut = Style.Contains(fsStrikeOut) ? 1 : 0;
    return CreateFontIndirectA(&logFont);
}

// The cell width is the full ABC width of the measuring character, or the average width when ABC
// widths are unavailable, plus the overhang. The double-byte advance stays at the largest Integer
// unless trusted: with an advance of 8, the full-width characters must both measure the same and
// exceed 12, as 16 would.
Integer TheFontStock::CalcFontAdvance(HDC DC, Integer* pCharHeight, Integer* pDBCharAdvance) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(DC, &metrics);
    Integer measured = 0;
    bool hasABCWidths = measureCharacter(DC, MeasuringCharacter, measured);
    Integer advance = (hasABCWidths ? measured : metrics.tmAveCharWidth) + metrics.tmOverhang;
    if (pCharHeight) *pCharHeight = std::abs(metrics.tmHeight);
    if (pDBCharAdvance) {
        *pDBCharAdvance = std::numeric_limits<Integer>::max();
        Integer fullWidth = 0, hiragana = 0;
        if (hasABCWidths && GetIsDBCSFont() && metrics.tmCharSet == ShiftJisCharset &&
            measureCharacter(DC, FullWidthCharacter, fullWidth) &&
            measureCharacter(DC, FullWidthHiragana, hiragana) &&
            fullWidth > advance * FullWidthMinimumRatio && fullWidth == hiragana)
            *pDBCharAdvance = fullWidth;
    }
    return advance;
}

// These give zero while no style is current, between ReleaseFontHandles and the next SetStyle.
Integer TheFontStock::GetCharAdvance() const {
    return pCrntFontData_ ? pCrntFontData_->CharAdv : 0;
}

Integer TheFontStock::GetCharHeight() const {
    return pCrntFontData_ ? pCrntFontData_->CharHeight : 0;
}

Integer TheFontStock::GetDBCharAdvance() const {
    return pCrntFontData_ ? pCrntFontData_->DBCharAdv : 0;
}

// Points into the shared entry, so stocks using the same base font share handles and measurements.
PheFontData TheFontStock::GetFontData(Integer idx) {
    Assert(idx >= 0 && idx < FontStyleSetCount);
    return &pInfo_->FontsData[static_cast<std::size_t>(idx)];
}

TFont* TheFontStock::GetBaseFont() const {
    return pInfo_->BaseFont.get();
}

bool TheFontStock::GetIsDBCSFont() const {
    return pInfo_->IsDBCSFont;
}

bool TheFontStock::GetIsTrueType() const {
    return pInfo_->IsTrueType;
}

// GetFontsInfo always adds a reference; when the stock already holds that entry the extra
// reference is given back, so each stock keeps exactly one.
void TheFontStock::SetBaseFont(TFont* Value) {
    if (!Value) throw EheFontStockException(SBaseFontMissing);
    PheSharedFontsInfo info = GetFontsInfoManager()->GetFontsInfo(Value);
    if (info == pInfo_) {
        GetFontsInfoManager()->ReleaseFontsInfo(info);
        return;
    }
    releaseFontsInfo();
    pInfo_ = info;
    baseLF_ = info->BaseLF;
    SetStyle(Value->Style());
}

// The lock is taken before any handle is created so that the shared handles survive until this
// stock calls ReleaseFontHandles.
void TheFontStock::SetStyle(TFontStyles Value) {
    const Integer index = styleSetIndex(Value);
    Assert(index < FontStyleSetCount);
    useFontHandles();
    style_ = Value;
    PheFontData data = GetFontData(index);
    if (data == pCrntFontData_) return;
    pCrntFontData_ = data;
    if (!data->Handle) measureInto(*data, InternalCreateFont(Value));
    crntFont_ = data->Handle;
}

// Only the stock that locked may unlock, so repeated calls do nothing.
void TheFontStock::ReleaseFontHandles() {
    if (!usingFontHandles_) return;
    GetFontsInfoManager()->UnLockFontsInfo(pInfo_);
    usingFontHandles_ = false;
    // The handles may be gone now: the next SetStyle makes them again.
    pCrntFontData_ = nullptr;
    crntFont_ = nullptr;
}

void TheFontStock::useFontHandles() {
    if (usingFontHandles_) return;
    GetFontsInfoManager()->LockFontsInfo(pInfo_);
    usingFontHandles_ = true;
}

// The lock must go before the reference, as ReleaseFontsInfo asserts.
void TheFontStock::releaseFontsInfo() {
    if (!pInfo_) return;
    TheFontStock::ReleaseFontHandles();
    GetFontsInfoManager()->ReleaseFontsInfo(pInfo_);
    pInfo_ = nullptr;
}

// The font is measured while selected into the shared screen context; the double-byte advance is
// measured only for double-byte fonts, and the handle is stored last.
void TheFontStock::measureInto(TheFontData& data, HFONT font) {
    HDC dc = InternalGetDC();
    HGDIOBJ previous = SelectObject(dc, font);
    data.CharAdv = CalcFontAdvance(dc, &data.CharHeight, GetIsDBCSFont() ? &data.DBCharAdv : nullptr);
    SelectObject(dc, previous);
    InternalReleaseDC(dc);
    data.Handle = font;
}

// ---- TheTextDrawer ------------------------------------------------------------

TheTextDrawer::TheTextDrawer(TFontStyles CalcExtentBaseStyle, TFont* BaseFont)
    : fontStock_(std::make_unique<TheFontStock>(BaseFont)), calcExtentBaseStyle_(CalcExtentBaseStyle),
      color_(clWindowText), bkColor_(clWindow) {
    // The stock already holds this font, so its SetBaseFont gives back the duplicate reference;
    // this call mainly takes the base measurements and selects the font's style.
    TheTextDrawer::SetBaseFont(BaseFont);
}

TheTextDrawer::~TheTextDrawer() = default;

// Every character cell is the base style's advance widened by the character extra.
Integer TheTextDrawer::GetCharWidth() const {
    return baseCharWidth_ + charExtra_;
}

Integer TheTextDrawer::GetCharHeight() const {
    return baseCharHeight_;
}

// A nested call on the same context only counts; the outermost call saves the context's state so
// EndDrawing can restore it, then applies the font, colours and spacing.
void TheTextDrawer::BeginDrawing(HDC DC) {
    if (DC && DC == dc_) {
        ++drawingCount_;
        return;
    }
    Assert(dc_ == nullptr && DC != nullptr && drawingCount_ == 0);
    dc_ = DC;
    saveDC_ = SaveDC(DC);
    if (crntFont_) SelectObject(DC, crntFont_);
    SetTextColor(DC, ColorToRGB(color_));
    SetBkColor(DC, ColorToRGB(bkColor_));
    DoSetCharExtra(charExtra_);
    drawingCount_ = 1;
}

void TheTextDrawer::EndDrawing() {
    Assert(drawingCount_ >= 1);
    if (--drawingCount_ > 0) return;
    if (saveDC_) RestoreDC(dc_, saveDC_);
    saveDC_ = 0;
    dc_ = nullptr;
}

// Draws with the context's own spacing and no per-character distances.
void TheTextDrawer::TextOut(Integer X, Integer Y, const char* Text, Integer Length) {
    TextOutA(dc_, X, Y, Text, Length);
}

// ExtTextOutA reads one distance per character, so the buffer must hold at least Length entries; a
// negative Length draws nothing.
void TheTextDrawer::ExtTextOut(Integer X, Integer Y, UINT fuOptions, const TRect& ARect, const char* Text,
                               Integer Length) {
    ensureETODist(Length);
    ExtTextOutA(dc_, X, Y, fuOptions, &ARect, Text, static_cast<UINT>(std::max(Length, 0)), etoDist_.data());
}

// The distances are dropped first because the cell width may change; the base measurements use
// calcExtentBaseStyle_ before the font's own style is selected.
void TheTextDrawer::SetBaseFont(TFont* Value) {
    if (!Value) throw EheTextDrawerException(SBaseFontMissing);
    ReleaseETODist();
    fontStock_->SetBaseFont(Value);
    takeBaseMeasurements();
    SetStyle(Value->Style());
}

// A new measuring style changes the cell width, so the distances go and are measured again.
void TheTextDrawer::SetBaseStyle(TFontStyles Value) {
    if (calcExtentBaseStyle_ == Value) return;
    calcExtentBaseStyle_ = Value;
    ReleaseETODist();
    takeBaseMeasurements();
}

void TheTextDrawer::SetStyle(TFontStyles Value) {
    fontStock_->SetStyle(Value);
    crntFont_ = fontStock_->FontHandle();
    AfterStyleSet();
}

void TheTextDrawer::SetForeColor(TColor Value) {
    if (color_ == Value) return;
    color_ = Value;
    if (dc_) SetTextColor(dc_, ColorToRGB(Value));
}

void TheTextDrawer::SetBackColor(TColor Value) {
    if (bkColor_ == Value) return;
    bkColor_ = Value;
    if (dc_) SetBkColor(dc_, ColorToRGB(Value));
}

void TheTextDrawer::SetCharExtra(Integer Value) {
    if (charExtra_ == Value) return;
    charExtra_ = Value;
    // The distances hold the old cell width.
    ReleaseETODist();
    DoSetCharExtra(Value);
}

// The stock's handles may be deleted after this, so the drawer forgets its current font too.
void TheTextDrawer::ReleaseTemporaryResources() {
    fontStock_->ReleaseFontHandles();
    crntFont_ = nullptr;
}

void TheTextDrawer::ReleaseETODist() {
    etoDist_.clear();
    etoDist_.shrink_to_fit();
}

void TheTextDrawer::AfterStyleSet() {
    if (dc_ && crntFont_) SelectObject(dc_, crntFont_);
}

void TheTextDrawer::DoSetCharExtra(Integer Value) {
    if (dc_) SetTextCharacterExtra(dc_, Value);
}

// Sizes round up past Length to a step multiple: 1 gives 64, 64 gives 128, 70 gives 128. Every
// change of cell width clears the buffer, so all entries hold the current width.
void TheTextDrawer::ensureETODist(Integer Length) {
    if (Length <= etoDistCount()) return;
    const Integer size = (Length & ~(DistanceBufferStep - 1)) + DistanceBufferStep;
    etoDist_.resize(static_cast<std::size_t>(size), GetCharWidth());
}

// This leaves the stock on the measuring style; callers that draw select their own style
// afterwards.
void TheTextDrawer::takeBaseMeasurements() {
    fontStock_->SetStyle(calcExtentBaseStyle_);
    baseCharWidth_ = fontStock_->GetCharAdvance();
    baseCharHeight_ = fontStock_->GetCharHeight();
}

// ---- TheTextDrawer2 -----------------------------------------------------------

void TheTextDrawer2::SetStyle(TFontStyles Value) {
    // Handles are remembered per style index so switching styles skips the stock; the stock's own
    // current style is not updated on such a hit.
    const Integer index = styleSetIndex(Value);
    Assert(index < FontStyleSetCount);
    HFONT& remembered = fonts_[static_cast<std::size_t>(index)];
    if (remembered) {
        crntFont_ = remembered;
        AfterStyleSet();
        return;
    }
    TheTextDrawer::SetStyle(Value);
    remembered = crntFont_;
}

// Remembered handles belong to the old base font and are forgotten before it changes.
void TheTextDrawer2::SetBaseFont(TFont* Value) {
    fonts_.fill(nullptr);
    TheTextDrawer::SetBaseFont(Value);
}

// The stock may delete its handles now, so none of them may be reused.
void TheTextDrawer2::ReleaseTemporaryResources() {
    fonts_.fill(nullptr);
    TheTextDrawer::ReleaseTemporaryResources();
}

// ---- TheTextDrawerEx ----------------------------------------------------------

void TheTextDrawerEx::ExtTextOut(Integer X, Integer Y, UINT fuOptions, const TRect& ARect, const char* Text,
                                 Integer Length) {
    // The path is picked by chooseOutput whenever the style or character extra changes.
    switch (output_) {
    case Output::Plain:
        TextOutOrExtTextOut(X, Y, fuOptions, ARect, Text, Length);
        break;
    case Output::Fixed:
        ExtTextOutFixed(X, Y, fuOptions, ARect, Text, Length);
        break;
    case Output::WithDistances:
        ExtTextOutWithETO(X, Y, fuOptions, ARect, Text, Length);
        break;
    case Output::DoubleByte:
        ExtTextOutForDBCS(X, Y, fuOptions, ARect, Text, Length);
        break;
    }
}

// crntDx_ is how much narrower this style is than the measuring style: with a base advance of 8
// and a bold advance of 9 it is -1, so the spacing becomes charExtra_ - 1 and bold still fills
// 8-pixel cells.
void TheTextDrawerEx::AfterStyleSet() {
    TheTextDrawer::AfterStyleSet();
    crntDx_ = baseCharWidth_ - fontStock_->GetCharAdvance();
    chooseOutput();
    applyCharExtra();
}

// Replaces the base behaviour: the value is already in charExtra_, and applyCharExtra adds crntDx_
// to it.
void TheTextDrawerEx::DoSetCharExtra(Integer) {
    chooseOutput();
    applyCharExtra();
}

// A run that starts at the rectangle's corner, is as high as it and reaches
// its right edge paints the whole rectangle with its own background.
void TheTextDrawerEx::TextOutOrExtTextOut(Integer X, Integer Y, UINT fuOptions, const TRect& ARect,
                                          const char* Text, Integer Length) {
    // With a cell of 8, ten characters starting at the corner of a rectangle 80 wide reach its
    // right edge, so plain TextOutA suffices; otherwise ETO_CLIPPED keeps the glyphs inside ARect.
    const bool fillsRectangle = X == ARect.Left && Y == ARect.Top && ARect.Height() == GetCharHeight() &&
                                X + Length * GetCharWidth() >= ARect.Right;
    if (fillsRectangle)
        TextOutA(dc_, X, Y, Text, Length);
    else
        ExtTextOutA(dc_, X, Y, fuOptions | ETO_CLIPPED, &ARect, Text, static_cast<UINT>(std::max(Length, 0)),
                    nullptr);
}

void TheTextDrawerEx::ExtTextOutFixed(Integer X, Integer Y, UINT fuOptions, const TRect& ARect,
                                      const char* Text, Integer Length) {
    ExtTextOutA(dc_, X, Y, fuOptions, &ARect, Text, static_cast<UINT>(std::max(Length, 0)), nullptr);
}

// Per-character distances place each italic glyph on its cell regardless of its own advance.
void TheTextDrawerEx::ExtTextOutWithETO(Integer X, Integer Y, UINT fuOptions, const TRect& ARect,
                                        const char* Text, Integer Length) {
    TheTextDrawer::ExtTextOut(X, Y, fuOptions, ARect, Text, Length);
}

// Single-byte and double-byte stretches each get the spacing that fits their
// characters to one and two cells.
void TheTextDrawerEx::ExtTextOutForDBCS(Integer X, Integer Y, UINT fuOptions, const TRect& ARect,
                                        const char* Text, Integer Length) {
    // Runs are split by whether their first byte is a lead byte; a double-byte run steps two bytes
    // at a time, and a lead byte at the end is clipped to Length.
    Integer x = X;
    for (Integer start = 0; start < Length;) {
        const bool doubleByte = IsDBCSLeadByte(static_cast<Byte>(Text[start]));
        Integer end = start;
        while (end < Length && IsDBCSLeadByte(static_cast<Byte>(Text[end])) == doubleByte)
            end += doubleByte ? 2 : 1;
        end = std::min(end, Length);
        // With a cell of 8, a double-byte advance of 16 gives an extra of 0 and a single-byte
        // advance of 7 gives 1.
        const Integer extra = doubleByte ? 2 * GetCharWidth() - fontStock_->GetDBCharAdvance()
                                         : GetCharWidth() - fontStock_->GetCharAdvance();
        SetTextCharacterExtra(dc_, extra);
        TRect stretch = ARect;
        // Each stretch's rectangle starts at its own x, so its background fill does not paint over
        // the stretches already drawn to its left.
        stretch.Left = std::max(ARect.Left, x);
        ExtTextOutA(dc_, x, Y, fuOptions, &stretch, Text + start, static_cast<UINT>(end - start), nullptr);
        // Each byte is one cell, so a double-byte character takes two.
        x += (end - start) * GetCharWidth();
        start = end;
    }
}

// Italic glyphs lean out of their advance, so they keep the per-character
// distances; upright ones only need the spacing that fits them to the cell.
void TheTextDrawerEx::chooseOutput() {
    // Double-byte fonts are checked first, so they take the per-stretch path even when italic.
    if (fontStock_->GetIsDBCSFont())
        output_ = Output::DoubleByte;
    else if (fontStock_->Style().Contains(fsItalic))
        output_ = Output::WithDistances;
    else if (crntDx_ == 0 && charExtra_ == 0)
        output_ = Output::Plain;
    else
        output_ = Output::Fixed;
}

void TheTextDrawerEx::applyCharExtra() {
    // Double-byte output sets the spacing itself for each stretch, so none is applied here.
    if (dc_ && !fontStock_->GetIsDBCSFont()) SetTextCharacterExtra(dc_, charExtra_ + crntDx_);
}
