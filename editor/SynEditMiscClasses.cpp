// The notify-event form of the editor's method chains, the option objects
// and pictures of the gutter, and the hot-key entry control.
#include "editor/SynEditMiscClasses.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Caret.h"

#include <algorithm>

// Each listener gets the chain's Sender field as its argument, not the chain itself, so a chain
// built with a null Sender passes null to every listener.
void TSynNotifyEventChain::DoFire(const TNotifyEvent& AEvent) {
    AEvent(Sender);
}

// ---- Option objects ----------------------------------------------------------------

namespace {

// The gutter font the constructor sets up before it hooks the font's change event; a Font property
// set later is copied over these through SetFont.
constexpr const char* GutterFontName = "Courier New";
constexpr Integer GutterFontSize = 8;
constexpr Integer DefaultDigitCount = 4;
// SetDigitCount clamps into MinDigitCount..MaxDigitCount, so a stored DigitCount of 1 reads back
// as 2 and one of 20 as 12.
constexpr Integer MinDigitCount = 2;
constexpr Integer MaxDigitCount = 12;
constexpr Integer DefaultLeftOffset = 16;
constexpr Integer DefaultRightOffset = 2;
// The width RealGutterWidth returns while the gutter is visible but shows no line numbers.
constexpr Integer DefaultGutterWidth = 30;
constexpr Integer DefaultGradientSteps = 48;
// SetGradientSteps raises anything smaller to this, so a value of 0 or 1 becomes 2.
constexpr Integer MinGradientSteps = 2;
// Pixels of the gutter's border beside the line numbers.
constexpr Integer LineNumberBorder = 2;
constexpr Integer DefaultBookmarkLeftMargin = 2;
constexpr Integer DefaultBookmarkXoffset = 12;

// The middle of a picture Height rows high in a line of LineHeight rows:
// the rows to take from the picture and the row of the line they go to.
struct VerticalPlacement {
    Integer SourceTop;
    Integer Rows;
    Integer DestTop;
};

// When the line is taller, the whole picture is kept and centred: Height 10, LineHeight 16, Y 100
// gives {0, 10, 103}. When the picture is taller, only its middle LineHeight rows are taken and
// drawn from Y: Height 20, LineHeight 16 gives {2, 16, Y}. Odd remainders round toward the top.
VerticalPlacement placeInLine(Integer Height, Integer Y, Integer LineHeight) {
    if (LineHeight >= Height) return {0, Height, Y + (LineHeight - Height) / 2};
    return {(Height - LineHeight) / 2, LineHeight, Y};
}

// The bitmaps of the picture strips, shared by name among all strips.
struct SharedBitmap {
    // The number of acquisitions not yet released; the entry is removed when it falls to 0.
    Integer RefCount;
    AnsiString Name;
    // Held through a pointer so the TBitmap keeps one address while the vector grows or erases
    // other entries; callers keep only that address.
    std::unique_ptr<TBitmap> Bitmap;
};
using SharedBitmaps = std::vector<SharedBitmap>;

// Never freed: an editor of a window kept in a static releases its strip at
// the very end of the process.
SharedBitmaps& sharedBitmaps() {
    static SharedBitmaps& list = *new SharedBitmaps;
    return list;
}

TBitmap* acquireSharedBitmap(HINSTANCE Module, const AnsiString& Name) {
    // Names differing only in case share one entry; the resource itself is loaded with the
    // spelling of the first request.
    const AnsiString key = UpperCase(Name);
    SharedBitmaps& list = sharedBitmaps();
    for (SharedBitmap& entry : list)
        if (entry.Name == key) {
            ++entry.RefCount;
            return entry.Bitmap.get();
        }
    // A name not yet in the list is loaded fresh and starts with a count of 1.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(Module, Name);
    // The entry is added only after the load returns, so a load that throws leaves the list
    // untouched and the exception reaches the caller.
    list.push_back(SharedBitmap{1, key, std::move(bitmap)});
    return list.back().Bitmap.get();
}

// A pointer not in the list is ignored; otherwise the count drops by one, and at 0 the entry goes
// and its unique_ptr frees the bitmap, so a later acquire of that name loads it again.
void releaseSharedBitmap(TBitmap* Bitmap) {
    SharedBitmaps& list = sharedBitmaps();
    auto entry = std::find_if(list.begin(), list.end(),
                              [Bitmap](const SharedBitmap& shared) { return shared.Bitmap.get() == Bitmap; });
    if (entry == list.end() || --entry->RefCount > 0) return;
    list.erase(entry);
}

// The published properties, as form resources set them.
const TClass describedSelectedColor =
    DescribeClass<TSynSelectedColor, TPersistent>([](TClassBuilder<TSynSelectedColor>& c) {
        // Both Default values match the members' initial values, the colours a new object starts
        // with.
        c.Property("Background", &TSynSelectedColor::Background, &TSynSelectedColor::SetBackground)
            .Type(TypeInfoColor())
            .Default(clHighlight);
        c.Property("Foreground", &TSynSelectedColor::Foreground, &TSynSelectedColor::SetForeground)
            .Type(TypeInfoColor())
            .Default(clHighlightText);
    });

const TClass describedGutter = DescribeClass<TSynGutter, TPersistent>([](TClassBuilder<TSynGutter>& c) {
    // The names are listed in the enumeration's own order, so each name maps to the value at the
    // same position.
    DefineEnum<TSynGutterBorderStyle>("TSynGutterBorderStyle", {"gbsNone", "gbsMiddle", "gbsRight"});
    // Every Default below matches the initial value given by the member initialisers or the
    // constructor; Font is the only property without one.
    c.Property("AutoSize", &TSynGutter::AutoSize, &TSynGutter::SetAutoSize).Default(false);
    c.Property("BorderStyle", &TSynGutter::BorderStyle, &TSynGutter::SetBorderStyle).Default(gbsMiddle);
    c.Property("Color", &TSynGutter::Color, &TSynGutter::SetColor).Type(TypeInfoColor()).Default(clBtnFace);
    c.Property("BorderColor", &TSynGutter::BorderColor, &TSynGutter::SetBorderColor)
        .Type(TypeInfoColor())
        .Default(clWindow);
    c.Property("Cursor", &TSynGutter::Cursor, &TSynGutter::SetCursor)
        .Type(TypeInfoCursor())
        .Default(crDefault);
    c.Property("DigitCount", &TSynGutter::DigitCount, &TSynGutter::SetDigitCount).Default(DefaultDigitCount);
    // SetFont copies into the gutter's own font, whose change event then fires OnChange.
    c.Property("Font", &TSynGutter::Font, &TSynGutter::SetFont);
    c.Property("LeadingZeros", &TSynGutter::LeadingZeros, &TSynGutter::SetLeadingZeros).Default(false);
    c.Property("LeftOffset", &TSynGutter::LeftOffset, &TSynGutter::SetLeftOffset).Default(DefaultLeftOffset);
    c.Property("RightOffset", &TSynGutter::RightOffset, &TSynGutter::SetRightOffset)
        .Default(DefaultRightOffset);
    c.Property("ShowLineNumbers", &TSynGutter::ShowLineNumbers, &TSynGutter::SetShowLineNumbers)
        .Default(false);
    c.Property("UseFontStyle", &TSynGutter::UseFontStyle, &TSynGutter::SetUseFontStyle).Default(true);
    c.Property("Visible", &TSynGutter::Visible, &TSynGutter::SetVisible).Default(true);
    c.Property("Width", &TSynGutter::Width, &TSynGutter::SetWidth).Default(DefaultGutterWidth);
    c.Property("ZeroStart", &TSynGutter::ZeroStart, &TSynGutter::SetZeroStart).Default(false);
    c.Property("LineNumberStart", &TSynGutter::LineNumberStart, &TSynGutter::SetLineNumberStart).Default(1);
    c.Property("Gradient", &TSynGutter::Gradient, &TSynGutter::SetGradient).Default(false);
    c.Property("GradientStartColor", &TSynGutter::GradientStartColor, &TSynGutter::SetGradientStartColor)
        .Type(TypeInfoColor())
        .Default(clWindow);
    c.Property("GradientEndColor", &TSynGutter::GradientEndColor, &TSynGutter::SetGradientEndColor)
        .Type(TypeInfoColor())
        .Default(clBtnFace);
    c.Property("GradientSteps", &TSynGutter::GradientSteps, &TSynGutter::SetGradientSteps)
        .Default(DefaultGradientSteps);
});

// Glyph has no default and is copied in by SetGlyph; the MaskColor and Visible defaults match the
// members' initial values.
const TClass describedGlyph = DescribeClass<TSynGlyph, TPersistent>([](TClassBuilder<TSynGlyph>& c) {
    c.Property("Glyph", &TSynGlyph::Glyph, &TSynGlyph::SetGlyph);
    c.Property("MaskColor", &TSynGlyph::MaskColor, &TSynGlyph::SetMaskColor)
        .Type(TypeInfoColor())
        .Default(clNone);
    c.Property("Visible", &TSynGlyph::Visible, &TSynGlyph::SetVisible).Default(true);
});

} // namespace

// ---- TSynSelectedColor ---------------------------------------------------------------

void TSynSelectedColor::Assign(TPersistent* Source) {
    // Any other kind of source is left to TPersistent::Assign.
    auto* source = dynamic_cast<TSynSelectedColor*>(Source);
    if (!source) return TPersistent::Assign(Source);
    // The fields are set directly rather than through the setters, so only the single changed() at
    // the end fires, even when both colours differ.
    background_ = source->background_;
    foreground_ = source->foreground_;
    changed();
}

void TSynSelectedColor::SetBackground(TColor Value) {
    if (background_ == Value) return;
    background_ = Value;
    changed();
}

void TSynSelectedColor::SetForeground(TColor Value) {
    if (foreground_ == Value) return;
    foreground_ = Value;
    changed();
}

// Without a listener a change is simply not announced.
void TSynSelectedColor::changed() {
    if (OnChange) OnChange(this);
}

// ---- TSynGutter ----------------------------------------------------------------------

TSynGutter::TSynGutter()
    : font_(std::make_unique<TFont>()), digitCount_(DefaultDigitCount),
      autoSizeDigitCount_(DefaultDigitCount), leftOffset_(DefaultLeftOffset),
      rightOffset_(DefaultRightOffset), width_(DefaultGutterWidth), gradientSteps_(DefaultGradientSteps) {
    // These run before the font's OnChange is hooked on the last line, so setting up the font
    // fires nothing.
    font_->SetName(GutterFontName);
    font_->SetSize(GutterFontSize);
    font_->SetStyle({});
    font_->OnChange = TNotifyEvent(this, &TSynGutter::FontChanged);
}

TSynGutter::~TSynGutter() = default;

void TSynGutter::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TSynGutter*>(Source);
    if (!source) return TPersistent::Assign(Source);
    // The font's own change event would announce the copy before it is complete.
    font_->OnChange = nullptr;
    // With the event restored only afterwards, the one changed() at the end announces the font
    // together with every other field.
    font_->Assign(source->font_.get());
    font_->OnChange = TNotifyEvent(this, &TSynGutter::FontChanged);
    // Fields are copied directly, bypassing the setters' comparisons and clamping, so no per-field
    // OnChange fires.
    autoSize_ = source->autoSize_;
    borderStyle_ = source->borderStyle_;
    color_ = source->color_;
    borderColor_ = source->borderColor_;
    digitCount_ = source->digitCount_;
    autoSizeDigitCount_ = source->autoSizeDigitCount_;
    leadingZeros_ = source->leadingZeros_;
    leftOffset_ = source->leftOffset_;
    rightOffset_ = source->rightOffset_;
    showLineNumbers_ = source->showLineNumbers_;
    useFontStyle_ = source->useFontStyle_;
    visible_ = source->visible_;
    width_ = source->width_;
    zeroStart_ = source->zeroStart_;
    lineNumberStart_ = source->lineNumberStart_;
    gradient_ = source->gradient_;
    gradientStartColor_ = source->gradientStartColor_;
    gradientEndColor_ = source->gradientEndColor_;
    gradientSteps_ = source->gradientSteps_;
    changed();
}

Integer TSynGutter::shiftedLineNumber(Integer Line) const {
    if (zeroStart_) return Line - 1;
    if (lineNumberStart_ > 1) return Line + lineNumberStart_ - 1;
    return Line;
}

// Example: 12345 lines with DigitCount 4 give 5 digits in effect, while 50 lines give 4, since
// DigitCount is the floor.
void TSynGutter::AutoSizeDigitCount(Integer LinesCount) {
    // Line numbers that are hidden or not auto-sized use DigitCount as it is; this branch assigns
    // without firing OnChange.
    if (!(visible_ && autoSize_ && showLineNumbers_)) {
        autoSizeDigitCount_ = digitCount_;
        return;
    }
    const auto digits = static_cast<Integer>(IntToStr(shiftedLineNumber(LinesCount)).size());
    // update fires OnChange only when the digit count in effect actually changes, such as when the
    // line count passes 9999 with four digits.
    update(autoSizeDigitCount_, std::max(digits, digitCount_));
}

AnsiString TSynGutter::FormatLineNumber(Integer Line) const {
    AnsiString number = IntToStr(shiftedLineNumber(Line));
    // std::max keeps a negative digit count from wrapping in the size_t conversion; it then means
    // no padding.
    const auto field = static_cast<std::size_t>(std::max(autoSizeDigitCount_, 0));
    if (number.size() < field) number.insert(0, field - number.size(), ' ');
    // The last position is never changed and the loop stops at the first non-space, so only
    // padding spaces become zeros.
    if (leadingZeros_)
        for (std::size_t i = 0; i + 1 < field && number[i] == ' '; ++i)
            number[i] = '0';
    return number;
}

// Example with line numbers: 4 digits of 8 pixels give 32 + 16 + 2 + 2 = 52 with the default
// offsets; without line numbers the fixed Width applies, and a hidden gutter takes no room.
Integer TSynGutter::RealGutterWidth(Integer CharWidth) const {
    if (!visible_) return 0;
    if (showLineNumbers_)
        return autoSizeDigitCount_ * CharWidth + leftOffset_ + rightOffset_ + LineNumberBorder;
    return width_;
}

void TSynGutter::SetAutoSize(bool Value) {
    update(autoSize_, Value);
}

// Unlike the other setters there is no comparison first.
void TSynGutter::SetBorderStyle(TSynGutterBorderStyle Value) {
    borderStyle_ = Value;
    changed();
}

void TSynGutter::SetColor(TColor Value) {
    update(color_, Value);
}

void TSynGutter::SetBorderColor(TColor Value) {
    update(borderColor_, Value);
}

// Example: 1 becomes 2 and 20 becomes 12. The digit count in effect is reset too, and can grow
// again at the next AutoSizeDigitCount call.
void TSynGutter::SetDigitCount(Integer Value) {
    Value = std::clamp(Value, MinDigitCount, MaxDigitCount);
    if (digitCount_ == Value) return;
    digitCount_ = Value;
    autoSizeDigitCount_ = Value;
    changed();
}

void TSynGutter::SetLeadingZeros(bool Value) {
    update(leadingZeros_, Value);
}

void TSynGutter::SetLeftOffset(Integer Value) {
    update(leftOffset_, std::max(Value, 0));
}

void TSynGutter::SetRightOffset(Integer Value) {
    update(rightOffset_, std::max(Value, 0));
}

void TSynGutter::SetShowLineNumbers(bool Value) {
    update(showLineNumbers_, Value);
}

void TSynGutter::SetUseFontStyle(bool Value) {
    update(useFontStyle_, Value);
}

void TSynGutter::SetVisible(bool Value) {
    update(visible_, Value);
}

void TSynGutter::SetWidth(Integer Value) {
    update(width_, std::max(Value, 0));
}

void TSynGutter::SetZeroStart(bool Value) {
    update(zeroStart_, Value);
}

void TSynGutter::SetLineNumberStart(Integer Value) {
    Value = std::max(Value, 0);
    if (lineNumberStart_ == Value) return;
    lineNumberStart_ = Value;
    // Keeps the two properties in step, because shiftedLineNumber consults ZeroStart before
    // LineNumberStart.
    zeroStart_ = Value == 0;
    changed();
}

void TSynGutter::SetGradient(bool Value) {
    update(gradient_, Value);
}

void TSynGutter::SetGradientStartColor(TColor Value) {
    update(gradientStartColor_, Value);
}

void TSynGutter::SetGradientEndColor(TColor Value) {
    update(gradientEndColor_, Value);
}

void TSynGutter::SetGradientSteps(Integer Value) {
    update(gradientSteps_, std::max(Value, MinGradientSteps));
}

void TSynGutter::changed() {
    if (OnChange) OnChange(this);
}

// The font's OnChange is routed here, so changes made to the font through Font() also reach the
// gutter's OnChange.
void TSynGutter::FontChanged(TObject*) {
    changed();
}

// ---- TSynBookMarkOpt -----------------------------------------------------------------

TSynBookMarkOpt::TSynBookMarkOpt(TComponent* AOwner)
    : owner_(AOwner), leftMargin_(DefaultBookmarkLeftMargin), xoffset_(DefaultBookmarkXoffset) {}

void TSynBookMarkOpt::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TSynBookMarkOpt*>(Source);
    if (!source) return TPersistent::Assign(Source);
    // Only the pointer is copied; both option objects then draw from the source's image list.
    bookmarkImages_ = source->bookmarkImages_;
    // Registers the owner for free notification of the copied list.
    watchImages();
    drawBookmarksFirst_ = source->drawBookmarksFirst_;
    enableKeys_ = source->enableKeys_;
    glyphsVisible_ = source->glyphsVisible_;
    leftMargin_ = source->leftMargin_;
    xoffset_ = source->xoffset_;
    changed();
}

// Setting the same list again returns early, so it does not register the owner a second time.
void TSynBookMarkOpt::SetBookmarkImages(TImageList* Value) {
    if (bookmarkImages_ == Value) return;
    bookmarkImages_ = Value;
    watchImages();
    changed();
}

void TSynBookMarkOpt::SetDrawBookmarksFirst(bool Value) {
    update(drawBookmarksFirst_, Value);
}

void TSynBookMarkOpt::SetGlyphsVisible(bool Value) {
    update(glyphsVisible_, Value);
}

void TSynBookMarkOpt::SetLeftMargin(Integer Value) {
    update(leftMargin_, Value);
}

void TSynBookMarkOpt::SetXoffset(Integer Value) {
    update(xoffset_, Value);
}

void TSynBookMarkOpt::changed() {
    if (OnChange) OnChange(this);
}

// The owner must hear when the list it draws from is freed.
void TSynBookMarkOpt::watchImages() {
    // Without an owner or a list nothing is registered.
    if (bookmarkImages_ && owner_) bookmarkImages_->FreeNotification(owner_);
}

// ---- TSynGlyph -----------------------------------------------------------------------

TSynGlyph::TSynGlyph(HINSTANCE aModule, const AnsiString& aName, TColor aMaskColor)
    : internalMaskColor_(clNone), glyph_(std::make_unique<TBitmap>()) {
    // With an empty name internalGlyph_ stays null and internalMaskColor_ stays clNone, so the
    // glyph draws only once the user supplies a picture.
    if (!aName.empty()) {
        internalGlyph_ = std::make_unique<TBitmap>();
        internalGlyph_->LoadFromResourceName(aModule, aName);
        internalMaskColor_ = aMaskColor;
    }
    // Hooked last, so later changes to the user's picture fire the glyph's OnChange while building
    // the glyph fires nothing.
    glyph_->OnChange = TNotifyEvent(this, &TSynGlyph::GlyphChange);
}

TSynGlyph::~TSynGlyph() = default;

void TSynGlyph::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TSynGlyph*>(Source);
    if (!source) return TPersistent::Assign(Source);
    // The bitmap's own change event would announce the copy before it is complete.
    glyph_->OnChange = nullptr;
    glyph_->Assign(source->glyph_.get());
    glyph_->OnChange = TNotifyEvent(this, &TSynGlyph::GlyphChange);
    // The built-in picture is copied into a bitmap of this glyph rather than shared, and dropped
    // when the source has none.
    if (source->internalGlyph_) {
        if (!internalGlyph_) internalGlyph_ = std::make_unique<TBitmap>();
        internalGlyph_->Assign(source->internalGlyph_.get());
    } else {
        internalGlyph_.reset();
    }
    internalMaskColor_ = source->internalMaskColor_;
    maskColor_ = source->maskColor_;
    visible_ = source->visible_;
    changed();
}

// The user's picture takes precedence whenever it is not empty, with MaskColor; otherwise the
// built-in one with the mask colour given at construction. A null result still sets maskColor.
TBitmap* TSynGlyph::pictureInUse(TColor& maskColor) const {
    if (!glyph_->Empty()) {
        maskColor = maskColor_;
        return glyph_.get();
    }
    maskColor = internalMaskColor_;
    return internalGlyph_ && !internalGlyph_->Empty() ? internalGlyph_.get() : nullptr;
}

// Example: a 10-row picture in a 16-row line at aY 100 is drawn at rows 103 to 113; a 20-row
// picture shows its rows 2 to 18 at rows 100 to 116.
void TSynGlyph::Draw(TCanvas* aCanvas, Integer aX, Integer aY, Integer aLineHeight) {
    TColor maskColor = clNone;
    TBitmap* picture = pictureInUse(maskColor);
    if (!picture) return;
    const VerticalPlacement rows = placeInLine(picture->Height(), aY, aLineHeight);
    const Integer width = picture->Width();
    // BrushCopy puts the canvas's brush wherever the picture has the mask colour.
    aCanvas->BrushCopy(Rect(aX, rows.DestTop, aX + width, rows.DestTop + rows.Rows), picture,
                       Rect(0, rows.SourceTop, width, rows.SourceTop + rows.Rows), maskColor);
}

// Assigning fires the bitmap's change event, which reaches OnChange through GlyphChange, so no
// explicit changed() is needed.
void TSynGlyph::SetGlyph(TBitmap* Value) {
    glyph_->Assign(Value);
}

void TSynGlyph::SetMaskColor(TColor Value) {
    if (maskColor_ == Value) return;
    maskColor_ = Value;
    changed();
}

void TSynGlyph::SetVisible(bool Value) {
    if (visible_ == Value) return;
    visible_ = Value;
    changed();
}

// Width and Height describe the picture Draw would use, 0 when there is none.
Integer TSynGlyph::Width() const {
    TColor maskColor = clNone;
    TBitmap* picture = pictureInUse(maskColor);
    return picture ? picture->Width() : 0;
}

Integer TSynGlyph::Height() const {
    TColor maskColor = clNone;
    TBitmap* picture = pictureInUse(maskColor);
    return picture ? picture->Height() : 0;
}

void TSynGlyph::changed() {
    if (OnChange) OnChange(this);
}

void TSynGlyph::GlyphChange(TObject*) {
    changed();
}

// ---- TSynInternalImage -----------------------------------------------------------------

TSynInternalImage::TSynInternalImage(HINSTANCE aModule, const AnsiString& Name, Integer Count)
    : images_(acquireSharedBitmap(aModule, Name)), count_(Count) {
    // The strip's width is divided among Count pictures, rounded to nearest: a 100-pixel strip of
    // 3 gives (100 + 1) / 3 = 33. A Count of 0 or less gives width 0, and placePicture then
    // rejects every Number.
    width_ = Count > 0 ? (images_->Width() + Count / 2) / Count : 0;
    height_ = images_->Height();
}

TSynInternalImage::~TSynInternalImage() {
    // Gives back this strip's share; the bitmap is freed with the last strip of its resource.
    releaseSharedBitmap(images_);
}

bool TSynInternalImage::placePicture(Integer Number, Integer X, Integer Y, Integer LineHeight, TRect& Dest,
                                     TRect& Source) const {
    if (Number < 0 || Number >= count_) return false;
    const VerticalPlacement rows = placeInLine(height_, Y, LineHeight);
    // Pictures sit side by side: with width 33, picture 2 is taken from columns 66 to 99, and only
    // the rows placeInLine chose.
    Source = Rect(Number * width_, rows.SourceTop, (Number + 1) * width_, rows.SourceTop + rows.Rows);
    Dest = Rect(X, rows.DestTop, X + width_, rows.DestTop + rows.Rows);
    return true;
}

void TSynInternalImage::Draw(TCanvas* ACanvas, Integer Number, Integer X, Integer Y, Integer LineHeight) {
    TRect dest, source;
    if (!placePicture(Number, X, Y, LineHeight, dest, source)) return;
    // CopyRect copies every pixel, so the picture's background covers what was under it.
    ACanvas->CopyRect(dest, images_->Canvas(), source);
}

void TSynInternalImage::DrawTransparent(TCanvas* ACanvas, Integer Number, Integer X, Integer Y,
                                        Integer LineHeight, TColor TransparentColor) {
    TRect dest, source;
    if (!placePicture(Number, X, Y, LineHeight, dest, source)) return;
    // A brush copy with a clear brush leaves the canvas alone where the picture has the colour.
    TBrush* brush = ACanvas->Brush();
    // The caller's brush style is put back afterwards, so the canvas leaves as it came.
    const TBrushStyle previousStyle = brush->Style();
    brush->SetStyle(bsClear);
    ACanvas->BrushCopy(dest, images_, source, TransparentColor);
    brush->SetStyle(previousStyle);
}

// ---- Hot-key entry ------------------------------------------------------------------

namespace {

// A TShortCut holds the virtual key in its low byte and the modifier flags above it; these masks
// split the two.
constexpr TShortCut HotKeyKeyMask = 0x00FF;
constexpr TShortCut HotKeyModifierMask = scShift | scCtrl | scAlt;
// With the default InvalidKeys and Modifiers, the constructor's 'A' is stored as Alt+A, since a
// key with no modifier is invalid and gets Alt.
constexpr TShortCut DefaultHotKey = 'A';
constexpr const char* NoHotKeyText = "(None)";
// The text starts this far in from the client area's corner.
constexpr Integer HotKeyTextMargin = 1;
constexpr Integer HotKeyCaretWidth = 1;
// The caret reaches this much further than the font's height.
constexpr Integer HotKeyCaretExtraHeight = 2;

const TTypeInfo* const hotKeyModifierType =
    DefineEnum<THKModifier>("THKModifier", {"hkShift", "hkCtrl", "hkAlt"});
const TTypeInfo* const hotKeyInvalidKeyType =
    DefineEnum<THKInvalidKey>("THKInvalidKey", {"hcNone", "hcShift", "hcCtrl", "hcAlt", "hcShiftCtrl",
                                                "hcShiftAlt", "hcCtrlAlt", "hcShiftCtrlAlt"});

// modifiersOf and shortCutBitsOf convert between a TShortCut's flags and the set, each undoing the
// other for the three modifiers.
THKModifiers modifiersOf(TShortCut Value) {
    THKModifiers modifiers;
    if (Value & scShift) modifiers.Include(hkShift);
    if (Value & scCtrl) modifiers.Include(hkCtrl);
    if (Value & scAlt) modifiers.Include(hkAlt);
    return modifiers;
}

TShortCut shortCutBitsOf(THKModifiers Modifiers) {
    TShortCut bits = scNone;
    if (Modifiers.Contains(hkShift)) bits |= scShift;
    if (Modifiers.Contains(hkCtrl)) bits |= scCtrl;
    if (Modifiers.Contains(hkAlt)) bits |= scAlt;
    return bits;
}

// Other shift-state flags, such as mouse buttons, are dropped.
THKModifiers modifiersOf(TShiftState Shift) {
    THKModifiers modifiers;
    if (Shift.Contains(ssShift)) modifiers.Include(hkShift);
    if (Shift.Contains(ssCtrl)) modifiers.Include(hkCtrl);
    if (Shift.Contains(ssAlt)) modifiers.Include(hkAlt);
    return modifiers;
}

// The fullest combinations are tested first so each set of modifiers maps to exactly one value:
// Ctrl and Alt give hcCtrlAlt, not hcAlt.
THKInvalidKey modifierState(THKModifiers Modifiers) {
    const bool shift = Modifiers.Contains(hkShift);
    const bool ctrl = Modifiers.Contains(hkCtrl);
    const bool alt = Modifiers.Contains(hkAlt);
    if (shift && ctrl && alt) return hcShiftCtrlAlt;
    if (ctrl && alt) return hcCtrlAlt;
    if (shift && alt) return hcShiftAlt;
    if (shift && ctrl) return hcShiftCtrl;
    if (alt) return hcAlt;
    if (ctrl) return hcCtrl;
    if (shift) return hcShift;
    return hcNone;
}

// The words of the modifiers in the field's own order: Ctrl, Shift, Alt.
AnsiString modifierWords(THKModifiers Modifiers) {
    AnsiString words;
    if (Modifiers.Contains(hkCtrl)) words += "Ctrl+";
    if (Modifiers.Contains(hkShift)) words += "Shift+";
    if (Modifiers.Contains(hkAlt)) words += "Alt+";
    return words;
}

AnsiString hotKeyText(TShortCut Value) {
    // The modifier words always come before the key's own text, in Ctrl, Shift, Alt order whatever
    // the flags' bit order.
    const AnsiString text = modifierWords(modifiersOf(Value)) + ShortCutToText(Value & HotKeyKeyMask);
    // Text with neither modifier words nor key text becomes "(None)".
    return text.empty() ? AnsiString(NoHotKeyText) : text;
}

bool isModifierKey(Word Key) {
    // VK_MENU is the Alt key.
    return Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU;
}

} // namespace

TSynHotKey::TSynHotKey(TComponent* AOwner) : TCustomControl(AOwner) {
    // Goes through validation like any later value, so with the member defaults the stored key
    // gets the Alt modifier.
    SetHotKey(DefaultHotKey);
}

TShortCut TSynHotKey::validated(TShortCut Value) const {
    const TShortCut key = Value & HotKeyKeyMask;
    // Example with InvalidKeys {hcNone, hcShift} and Modifiers {hkAlt}: Shift+F5 becomes Alt+F5
    // while Ctrl+F5 stays; the key is kept and only the modifiers are swapped.
    if (key == 0 || !invalidKeys_.Contains(modifierState(modifiersOf(Value)))) return Value;
    return key | shortCutBitsOf(modifiers_);
}

void TSynHotKey::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    // The border comes from CreateParams, which applies only when the window is created, so the
    // window is rebuilt.
    RecreateWnd();
}

void TSynHotKey::SetHotKey(TShortCut Value) {
    // Text and caret follow every change of HotKey.
    hotKey_ = validated(Value);
    showText(hotKeyText(hotKey_));
}

void TSynHotKey::SetInvalidKeys(THKInvalidKeys Value) {
    invalidKeys_ = Value;
    // Re-validates the current hot key under the new set.
    SetHotKey(hotKey_);
}

void TSynHotKey::SetModifiers(THKModifiers Value) {
    modifiers_ = Value;
    SetHotKey(hotKey_);
}

void TSynHotKey::showText(const AnsiString& Value) {
    SetText(Value);
    Invalidate();
    // The caret moves to the end of the new text only while the field has focus, since it exists
    // only then.
    if (Focused()) placeCaret();
}

// A single border is the sunken edge where the system draws new-style controls.
void TSynHotKey::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    if (borderStyle_ != bsSingle) return;
    if (NewStyleControls && Ctl3D())
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
        Params.Style |= WS_BORDER;
}

// A modifier alone shows itself and clears the hot key; any other key takes
// the modifiers held with it.
void TSynHotKey::KeyDown(Word& Key, TShiftState Shift) {
    // Example: holding Ctrl and Shift shows "Ctrl+Shift+" with HotKey 0 until a non-modifier key
    // arrives.
    const THKModifiers held = modifiersOf(Shift);
    if (isModifierKey(Key)) {
        hotKey_ = 0;
        showText(modifierWords(held));
    } else {
        // The key's low byte is combined with the held modifier flags and then validated like any
        // value set from outside.
        SetHotKey(static_cast<TShortCut>((Key & HotKeyKeyMask) | shortCutBitsOf(held)));
    }
    // Clearing Key keeps the inherited handling from acting on keys the field has consumed.
    Key = 0;
}

void TSynHotKey::KeyUp(Word& Key, TShiftState) {
    // Releasing keys after typing only modifiers replaces the partial text such as "Ctrl+" with
    // "(None)".
    if (hotKey_ == 0) showText(NoHotKeyText);
    Key = 0;
}

void TSynHotKey::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // A click focuses the field so that it receives the keys and shows its caret.
    if (CanFocus()) SetFocus();
}

void TSynHotKey::Paint() {
    Canvas()->SetFont(Font());
    Canvas()->Brush()->SetColor(Color());
    const TRect inside = ClientRect();
    // The whole client area is filled with Color before the text, and TextRect clips the text to
    // it.
    Canvas()->FillRect(inside);
    Canvas()->TextRect(inside, inside.Left + HotKeyTextMargin, inside.Top + HotKeyTextMargin, Text());
}

void TSynHotKey::placeCaret() {
    Canvas()->SetFont(Font());
    // The control's font is selected first so the measured width matches what Paint draws; the
    // caret sits just after the last character.
    SetCaretPos(HotKeyTextMargin + Canvas()->TextWidth(Text()), HotKeyTextMargin);
}

void TSynHotKey::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asking for arrows and Tab keeps the dialog from using them to move focus, so they reach
        // KeyDown and can be typed as hot keys.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
        return;
    case WM_SETFOCUS:
        // Focus messages are handled here so the field has a caret only while it has focus.
        WMSetFocus(Message);
        return;
    case WM_KILLFOCUS:
        WMKillFocus(Message);
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TSynHotKey::WMSetFocus(TMessage& Message) {
    // The inherited handling runs first, then the caret is made for the current font.
    TCustomControl::Dispatch(Message);
    Canvas()->SetFont(Font());
    // The caret is one pixel wide and two rows taller than the font; the font's Height may be
    // negative, hence std::abs.
    CreateCaret(Handle(), nullptr, HotKeyCaretWidth, std::abs(Font()->Height()) + HotKeyCaretExtraHeight);
    placeCaret();
    ShowCaret(Handle());
}

void TSynHotKey::WMKillFocus(TMessage& Message) {
    TCustomControl::Dispatch(Message);
    // Leaving with only modifiers typed shows "(None)" instead of the partial text.
    DestroyCaret();
    if (hotKey_ == 0) showText(NoHotKeyText);
}

namespace {

const TClass describedHotKey = DescribeClass<TSynHotKey, TCustomControl>([](TClassBuilder<TSynHotKey>& c) {
    // The BorderStyle, InvalidKeys and Modifiers defaults match the member initialisers.
    c.Property("BorderStyle", &TSynHotKey::BorderStyle, &TSynHotKey::SetBorderStyle).Default(bsSingle);
    c.Property("HotKey", &TSynHotKey::HotKey, &TSynHotKey::SetHotKey)
        .Type(TypeInfoShortCut())
        .Default(DefaultHotKey);
    c.Property("InvalidKeys", &TSynHotKey::InvalidKeys, &TSynHotKey::SetInvalidKeys)
        .Default(THKInvalidKeys{hcNone, hcShift});
    c.Property("Modifiers", &TSynHotKey::Modifiers, &TSynHotKey::SetModifiers).Default(THKModifiers{hkAlt});
});

// A static instance registers the class during static initialisation, so form resources can create
// the control by its name.
struct RegisterHotKey {
    RegisterHotKey() { RegisterClass(describedHotKey); }
} registerHotKey;

} // namespace
