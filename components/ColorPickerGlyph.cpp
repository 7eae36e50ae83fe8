// The glyph and caption of the colour picker button: their layout beside
// the drop-down part, the rectangle left for the colour indicator, and one
// image per button state kept in image lists that buttons with images of the
// same size share.
#include "components/ColorPickerButton.h"
#include "components/ColorPickerSupport.h"

#include "gl/glUtils.h"
#include "platform/core/Classes.h"
#include "platform/vcl/Pictures.h"
#include "platform/win/Blit.h"
#include "platform/win/DrawText.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace ColorPickerButton;

namespace {

constexpr Integer MaxNumGlyphs = 4;
constexpr Integer IndicatorBarHeight = 6;
constexpr Integer IndicatorGap = 2;
constexpr Integer GlyphIndicatorGap = 4;
constexpr TColor DisabledGrey = 0x808080;

// Left and right layouts place the glyph and the text one after the other along x; top and bottom
// layouts place them along y.
bool sideBySide(TButtonLayout Layout) {
    return Layout == blGlyphLeft || Layout == blGlyphRight;
}

} // namespace

namespace ColorPickerButton {

// An image list of one size whose slots are handed out and given back one by one.
class TGlyphList : public TImageList {
public:
    TGlyphList(Integer AWidth, Integer AHeight);
    ~TGlyphList() override;
    // Takes the lowest free slot; the index of the slot.
    Integer AddMasked(TBitmap* Image, TColor MaskColor);
    void Delete(Integer Index);
    Integer UsedCount() const { return usedCount_; }

private:
    std::unique_ptr<TBits> used_;
    Integer usedCount_ = 0;
};

// The glyph lists of every holder, one or more per image size.
class TGlyphCache : public TObject {
public:
    ~TGlyphCache() override;
    // The latest list of that size, made when there is none.
    TGlyphList* GetList(Integer AWidth, Integer AHeight);
    // Frees the list once it holds no image.
    void ReturnList(TGlyphList* List);
    bool Empty() const { return lists_.empty(); }

private:
    std::vector<TGlyphList*> lists_;
};

// ---- TGlyphList --------------------------------------------------------------------------------------

TGlyphList::TGlyphList(Integer AWidth, Integer AHeight)
    : TImageList(AWidth, AHeight), used_(std::make_unique<TBits>()) {}

TGlyphList::~TGlyphList() = default;

// A freed slot keeps its old image until it is handed out again.
Integer TGlyphList::AddMasked(TBitmap* Image, TColor MaskColor) {
    // OpenBit yields the lowest clear bit. Below Count() that slot already holds a stale image and
    // is overwritten in place; otherwise the image is appended and its new index is used.
    Integer index = used_->OpenBit();
    if (index < Count())
        ReplaceMasked(index, Image, MaskColor);
    else
        index = TImageList::AddMasked(Image, MaskColor);
    // The slot is marked taken and counted, so that ReturnList can tell when the list is empty.
    used_->SetBits(index, true);
    ++usedCount_;
    return index;
}

void TGlyphList::Delete(Integer Index) {
    // Out-of-range or already free indices are ignored, so deleting twice cannot drive usedCount_
    // below the number of taken slots.
    if (Index < 0 || Index >= used_->Size() || !used_->Bits(Index)) return;
    used_->SetBits(Index, false);
    --usedCount_;
}

// ---- TGlyphCache -------------------------------------------------------------------------------------

TGlyphCache::~TGlyphCache() {
    // Lists are only ever created by GetList and freed by ReturnList or here, so the cache owns
    // each of them.
    for (TGlyphList* list : lists_)
        delete list;
}

TGlyphList* TGlyphCache::GetList(Integer AWidth, Integer AHeight) {
    // A new list is pushed only when no existing list matches, so the code shown keeps at most one
    // list per width and height.
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return *it;
    lists_.push_back(new TGlyphList(AWidth, AHeight));
    return lists_.back();
}

void TGlyphCache::ReturnList(TGlyphList* List) {
    // A list that still holds a prepared image stays in the cache; only an unused one is removed
    // and deleted.
    if (!List || List->UsedCount() != 0) return;
    std::erase(lists_, List);
    delete List;
}

} // namespace ColorPickerButton

using ColorPickerButton::TGlyphCache;

namespace {

// One cache for all holders: made by the first, freed with the last list.
TGlyphCache* glyphCache = nullptr;

// The cache is created lazily. After the destructor of the last holder frees it, a holder that is
// still alive gets a new one here.
TGlyphCache& cache() {
    if (!glyphCache) glyphCache = new TGlyphCache;
    return *glyphCache;
}

} // namespace

// ---- TButtonGlyph ------------------------------------------------------------------------------------

TButtonGlyph::TButtonGlyph() : original_(std::make_unique<TBitmap>()) {
    // Any edit of the bitmap reaches GlyphChanged, which drops the prepared images and notifies
    // the owner.
    original_->OnChange = TNotifyEvent(this, &TButtonGlyph::GlyphChanged);
    cache();
}

TButtonGlyph::~TButtonGlyph() {
    // The handler is cleared first so that later changes to the bitmap do not call back into a
    // holder that is being destroyed.
    original_->OnChange = {};
    Invalidate();
    // The shared cache is freed once no holder has a list left in it.
    if (glyphCache && glyphCache->Empty()) {
        delete glyphCache;
        glyphCache = nullptr;
    }
}

void TButtonGlyph::Invalidate() {
    // Each prepared slot is handed back and reset to -1, so CreateButtonGlyph rebuilds it on next
    // use.
    for (Integer& index : indexes_) {
        if (index != -1 && glyphList_) glyphList_->Delete(index);
        index = -1;
    }
    if (glyphList_) cache().ReturnList(glyphList_);
    glyphList_ = nullptr;
}

// A bitmap whose width is a whole multiple of its height holds that many
// images side by side, up to four.
void TButtonGlyph::SetGlyph(TBitmap* Value) {
    Invalidate();
    original_->Assign(Value);
    // Without a bitmap or with zero height, the slice count stays as it was.
    if (!Value || Value->Height() <= 0) return;
    transparentColor_ = Value->TransparentColor();
    // Examples: 64×16 gives 4 slices; 80×16 gives 5, which falls back to 1; 50×16 is not a whole
    // multiple and leaves the count unchanged.
    if (Value->Width() % Value->Height() != 0) return;
    Integer count = Value->Width() / Value->Height();
    if (count > MaxNumGlyphs) count = 1;
    SetNumGlyphs(count);
}

void TButtonGlyph::SetNumGlyphs(Integer Value) {
    // Values outside 1 to MaxNumGlyphs, and the current value, are ignored.
    if (Value == numGlyphs_ || Value < 1 || Value > MaxNumGlyphs) return;
    Invalidate();
    numGlyphs_ = Value;
    GlyphChanged(original_.get());
}

void TButtonGlyph::GlyphChanged(TObject*) {
    transparentColor_ = original_->TransparentColor();
    Invalidate();
    if (OnChange) OnChange(this);
}

// ---- Images ------------------------------------------------------------------------------------------

Integer TButtonGlyph::CreateButtonGlyph(TButtonState State) {
    // The states index indexes_ as up, disabled, down, exclusive. With fewer than three slices
    // there is no down image, so the up image is reused.
    if (State == bsDown && numGlyphs_ < 3) State = bsUp;
    if (indexes_[State] != -1) return indexes_[State];
    if (original_->Width() == 0 || original_->Height() == 0) return -1;
    // Each slice is one nth of the bitmap's width and its full height.
    const Integer width = original_->Width() / numGlyphs_;
    const Integer height = original_->Height();
    // The list is fetched by slice size the first time an image is prepared; every image of this
    // holder then goes into that same list.
    if (!glyphList_) glyphList_ = cache().GetList(width, height);
    TBitmap image;
    image.SetSize(width, height);
    // Pixels the slice does not cover keep the button face colour.
    image.Canvas()->Brush()->SetColor(clBtnFace);
    image.Canvas()->FillRect({0, 0, width, height});
    // A state with no slice of its own uses slice 0. For example, with two slices the exclusive
    // state (3) draws slice 0.
    const Integer slice = static_cast<Integer>(State) < numGlyphs_ ? static_cast<Integer>(State) : 0;
    const TRect source{slice * width, 0, (slice + 1) * width, height};
    if (State == bsDisabled) {
        // With several slices, state 1 is slice 1, the glyph's own disabled image. A single glyph
        // is embossed instead.
        if (numGlyphs_ > 1)
            paintDisabledSlice(image, source);
        else
            embossImage(image);
        indexes_[State] = glyphList_->AddMasked(&image, clDefault);
    } else {
        image.Canvas()->CopyRect({0, 0, width, height}, original_->Canvas(), source);
        // Only a fixed transparent mode passes the stored colour as the mask; otherwise clDefault
        // is passed on.
        const TColor maskColor = original_->TransparentMode() == tmFixed ? transparentColor_ : clDefault;
        indexes_[State] = glyphList_->AddMasked(&image, maskColor);
    }
    // Dormant lets the bitmap drop its handle once the images are in the list.
    original_->Dormant();
    return indexes_[State];
}

// The glyph's own disabled image, its white, grey and transparent pixels
// turned into the button's highlight, shadow and face colours.
void TButtonGlyph::paintDisabledSlice(TBitmap& Image, const TRect& Source) {
    TCanvas* target = Image.Canvas();
    TCanvas* original = original_->Canvas();
    target->CopyRect({0, 0, Source.Width(), Source.Height()}, original, Source);
    // ColorToRGB turns a system colour into an actual RGB value so that it can be compared with
    // pixel values.
    const Integer transparent = ColorToRGB(transparentColor_);
    for (Integer y = 0; y < Source.Height(); ++y) {
        for (Integer x = 0; x < Source.Width(); ++x) {
            // Rows start at 0 because every slice spans the whole height; only columns are offset
            // by Source.Left.
            const TColor pixel = original->Pixels(Source.Left + x, y);
            // The three tests are independent. If the transparent colour is white or the grey, the
            // last test wins and the pixel becomes the face colour.
            if (pixel == clWhite) target->SetPixels(x, y, clBtnHighlight);
            if (pixel == DisabledGrey) target->SetPixels(x, y, clBtnShadow);
            if (pixel == transparent) target->SetPixels(x, y, clBtnFace);
        }
    }
}

// An embossed outline of every pixel but the white background, drawn the way
// the gl widgets draw their disabled bitmaps. A monochrome glyph draws in
// white on black, so it is inverted first to make black its ink.
void TButtonGlyph::embossImage(TBitmap& Image) {
    TBitmap inverted;
    TBitmap* source = original_.get();
    if (source->Monochrome()) {
        inverted.Assign(source);
        inverted.SetMonochrome(false);
        PatBlt(inverted.Canvas()->Handle(), 0, 0, inverted.Width(), inverted.Height(), DSTINVERT);
        source = &inverted;
    }
    // This is only reached with a single glyph, so drawing the whole source bitmap draws exactly
    // that one slice.
    DrawBitmapExt(Image.Canvas()->Handle(), source, {0, 0, Image.Width(), Image.Height()}, 0, 0, fwoNone,
                  fdsDisabled, false, clWhite, clBlack);
}

// ---- Layout and drawing ------------------------------------------------------------------------------

TPlacedGlyph TButtonGlyph::calcLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset,
                                      const AnsiString& Caption, TButtonLayout Layout, Integer Margin,
                                      Integer Spacing, Integer DropDownWidth, Integer BiDiFlags) {
    // Right-to-left reading swaps the left and right layouts; top and bottom are unchanged.
    if (BiDiFlags & DT_RIGHT) {
        if (Layout == blGlyphLeft)
            Layout = blGlyphRight;
        else if (Layout == blGlyphRight)
            Layout = blGlyphLeft;
    }
    // The drop-down part on the right is excluded from the room for glyph and text.
    const TPoint clientSize{Client.Width() - DropDownWidth, Client.Height()};
    TPoint glyphSize{0, 0};
    if (!original_->Empty()) glyphSize = {original_->Width() / numGlyphs_, original_->Height()};
    TPlacedGlyph placed;
    TPoint textSize{0, 0};
    if (!Caption.empty()) {
        // With DT_CALCRECT nothing is drawn; the rectangle only gets the caption's size within the
        // client width.
        placed.TextBounds = {0, 0, Client.Width(), 0};
        DrawTextA(Canvas->Handle(), Caption.c_str(), -1, &placed.TextBounds, DT_CALCRECT | BiDiFlags);
        textSize = {placed.TextBounds.Width(), placed.TextBounds.Height()};
    }
    TPoint textPos{0, 0};
    const bool horizontal = sideBySide(Layout);
    // The axis the glyph and the text follow each other on, and the one they are centred on.
    auto along = [horizontal](TPoint& P) -> Integer& { return horizontal ? P.x : P.y; };
    auto across = [horizontal](TPoint& P) -> Integer& { return horizontal ? P.y : P.x; };
    TPoint size = clientSize;
    // The cross-axis centring rounds up. For example, a 22-pixel height with a 16-pixel glyph
    // gives (22 − 16 + 1) / 2 = 3.
    across(placed.GlyphPos) = (across(size) - across(glyphSize) + 1) / 2;
    across(textPos) = (across(size) - across(textSize) + 1) / 2;
    // With only a glyph or only text there is nothing to space apart.
    if (textSize.x == 0 || glyphSize.x == 0) Spacing = 0;
    const Integer room = along(size);
    // A margin or spacing of -1 is derived. With room 60, glyph 16 and text 20, both -1 give 24 /
    // 3 = 8 for each. A spacing of 4 with margin -1 gives a margin of (60 − 40 + 1) / 2 = 10.
    if (Margin == -1) {
        if (Spacing == -1) {
            Margin = (room - (along(glyphSize) + along(textSize))) / 3;
            Spacing = Margin;
        } else {
            Margin = (room - (along(glyphSize) + Spacing + along(textSize)) + 1) / 2;
        }
    } else if (Spacing == -1) {
        Spacing = (room - (Margin + along(glyphSize)) - along(textSize)) / 2;
    }
    if (Layout == blGlyphLeft || Layout == blGlyphTop) {
        along(placed.GlyphPos) = Margin;
        along(textPos) = Margin + along(glyphSize) + Spacing;
    } else {
        // For right and bottom layouts the margin is measured from the far end and the text is
        // placed before the glyph.
        along(placed.GlyphPos) = room - Margin - along(glyphSize);
        along(textPos) = along(placed.GlyphPos) - Spacing - along(textSize);
    }
    // The positions so far are relative to the client area; here they move to the canvas, plus
    // Offset.
    placed.GlyphPos = {placed.GlyphPos.x + Client.Left + Offset.x, placed.GlyphPos.y + Client.Top + Offset.y};
    placed.TextBounds = MovedRect(placed.TextBounds, textPos.x + Client.Left + Offset.x,
                                     textPos.y + Client.Top + Offset.y);
    return placed;
}

TRect TButtonGlyph::indicatorRect(const TRect& Client, const TPlacedGlyph& Placed, const AnsiString& Caption,
                                  TButtonLayout Layout, Integer DropDownWidth) const {
    if (!Caption.empty()) {
        const TRect& text = Placed.TextBounds;
        // Under a caption the indicator is a bar beneath the text. It is clipped so that it ends
        // IndicatorGap above the client's bottom edge.
        TRect R{text.Left, text.Bottom, text.Right, text.Bottom + IndicatorBarHeight};
        if (R.Bottom + IndicatorGap > Client.Bottom) R.Bottom = Client.Bottom - IndicatorGap;
        return R;
    }
    // Without a caption the area starts as the client minus the drop-down part, shrunk by
    // IndicatorGap on every side.
    TRect R = Client;
    R.Right -= DropDownWidth + IndicatorGap;
    R = InflatedRect(R, -IndicatorGap, -IndicatorGap);
    // Without a glyph the whole shrunk area is the indicator.
    if (original_->Width() <= 0 || original_->Height() <= 0) return R;
    const Integer glyphWidth = original_->Width() / numGlyphs_;
    const Integer glyphHeight = original_->Height();
    const TPoint at = Placed.GlyphPos;
    switch (Layout) {
    // Beside the glyph, the indicator takes the glyph's height. Above or below it, the indicator
    // keeps the full width.
    case blGlyphLeft:
        R.Left = at.x + glyphWidth + GlyphIndicatorGap;
        R.Top = at.y;
        R.Bottom = at.y + glyphHeight;
        break;
    case blGlyphRight:
        R.Right = at.x - GlyphIndicatorGap;
        R.Top = at.y;
        R.Bottom = at.y + glyphHeight;
        break;
    case blGlyphTop:
        R.Top = at.y + glyphHeight + GlyphIndicatorGap;
        break;
    case blGlyphBottom:
        R.Bottom = at.y - GlyphIndicatorGap;
        break;
    }
    return R;
}

void TButtonGlyph::drawGlyph(TCanvas* Canvas, const TPoint& GlyphPos, TButtonState State, bool Transparent) {
    if (original_->Width() == 0 || original_->Height() == 0) return;
    const Integer index = CreateButtonGlyph(State);
    if (index < 0) return;
    // The image is blended on the face colour unless the button is transparent or in the exclusive
    // state; in those cases only the masked pixels are drawn.
    if (!Transparent && State != bsExclusive)
        glyphList_->DrawEx(Canvas->Handle(), index, GlyphPos.x, GlyphPos.y,
                           static_cast<COLORREF>(ColorToRGB(clBtnFace)), CLR_NONE, ILD_NORMAL);
    else
        glyphList_->DrawEx(Canvas->Handle(), index, GlyphPos.x, GlyphPos.y, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
}

void TButtonGlyph::drawCaption(TCanvas* Canvas, const AnsiString& Caption, TRect TextBounds, TButtonState State,
                               Integer BiDiFlags) {
    if (Caption.empty()) return;
    // A clear brush keeps the text from painting a background over the glyph or the frame.
    Canvas->Brush()->SetStyle(bsClear);
    const UINT format = DT_CENTER | DT_VCENTER | static_cast<UINT>(BiDiFlags);
    auto drawText = [&](const TRect& Bounds) {
        Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
        TRect R = Bounds;
        DrawTextA(Canvas->Handle(), Caption.c_str(), -1, &R, format);
    };
    // Disabled text is drawn twice, in the highlight colour shifted by one pixel and in the shadow
    // colour on top. The font colour is then restored.
    if (State == bsDisabled) {
        const TColor fontColor = Canvas->Font()->Color();
        Canvas->Font()->SetColor(clBtnHighlight);
        drawText(MovedRect(TextBounds, 1, 1));
        Canvas->Font()->SetColor(clBtnShadow);
        drawText(TextBounds);
        Canvas->Font()->SetColor(fontColor);
    } else {
        drawText(TextBounds);
    }
}

TRect TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const AnsiString& Caption,
                         TButtonLayout Layout, Integer Margin, Integer Spacing, TButtonState State,
                         bool Transparent, Integer DropDownWidth, Integer BiDiFlags) {
    // Layout comes first because drawing and the indicator rectangle both depend on the placed
    // positions.
    const TPlacedGlyph placed =
        calcLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, DropDownWidth, BiDiFlags);
    drawGlyph(Canvas, placed.GlyphPos, State, Transparent);
    drawCaption(Canvas, Caption, placed.TextBounds, State, BiDiFlags);
    return indicatorRect(Client, placed, Caption, Layout, DropDownWidth);
}
