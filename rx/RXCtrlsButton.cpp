// The speed button of the Rx controls: its glyph object, which makes each
// state's picture once and keeps it in an image list of a cache shared by
// every button, and the button's painting and mouse handling.
#include "rx/RXCtrls.h"

#include "platform/core/CodePages.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DrawText.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <vector>

// ---- The glyph cache ---------------------------------------------------------------

// An image list whose slots are handed out and given back one by one.
class TGlyphList : public TImageList {
public:
    TGlyphList(Integer AWidth, Integer AHeight) : TImageList(AWidth, AHeight) {}

    // The first free slot takes the image; the list grows when none is free.
    Integer AddMaskedSlot(TBitmap* Image, TColor MaskColor) {
        // A std::vector<bool> holds one flag per image, and the search finds the first slot given
        // back by ReleaseSlot. The index is worked out before the end check. When no slot is free
        // it equals used_.size(), the place where AddMasked appends and push_back records the new
        // flag. Example: flags {true, false, true} reuse slot 1 through ReplaceMasked, while
        // {true, true} append a third image as slot 2.
        auto freeSlot = std::find(used_.begin(), used_.end(), false);
        const auto index = static_cast<Integer>(freeSlot - used_.begin());
        if (freeSlot == used_.end()) {
            AddMasked(Image, MaskColor);
            used_.push_back(true);
        } else {
            ReplaceMasked(index, Image, MaskColor);
            *freeSlot = true;
        }
        // usedCount_ counts the slots currently handed out. Invalidate gives the list back to the
        // cache when it reaches 0.
        ++usedCount_;
        return index;
    }

    void ReleaseSlot(Integer Index) {
        // Indexes out of range and slots that are already free are ignored, so releasing a slot
        // twice does not lower usedCount_ twice.
        if (Index < 0 || Index >= static_cast<Integer>(used_.size()) || !used_[Index]) return;
        used_[Index] = false;
        --usedCount_;
    }

    Integer UsedCount() const { return usedCount_; }

private:
    // One flag per image in the list. A released slot keeps its old image until AddMaskedSlot
    // overwrites it, so the list only grows.
    std::vector<bool> used_;
    Integer usedCount_ = 0;
};

namespace {

// One glyph list per image size, shared by every button while one uses it.
class TGlyphCache {
public:
    // Lists are matched by exact width and height with a linear search. The first request for a
    // new size creates the list and keeps ownership of it in lists_.
    TGlyphList* GetList(Integer Width, Integer Height) {
        for (auto& list : lists_)
            if (list->Width() == Width && list->Height() == Height) return list.get();
        lists_.push_back(std::make_unique<TGlyphList>(Width, Height));
        return lists_.back().get();
    }
    // Erasing the unique_ptr destroys the list, so a caller must not keep any pointer to it
    // afterwards. Invalidate calls this only once the list's UsedCount is 0.
    void ReturnList(TGlyphList* List) {
        std::erase_if(lists_, [List](const auto& list) { return list.get() == List; });
    }

private:
    std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// Never freed: a button of a window kept in a static returns its list at the
// very end of the process.
TGlyphCache& glyphCache() {
    // The reference is bound on the first call, through C++ function-local static initialisation,
    // to a heap object that is deliberately left alive.
    static TGlyphCache& cache = *new TGlyphCache;
    return cache;
}

TGlyphList* glyphListOfSize(Integer Width, Integer Height) {
    return glyphCache().GetList(Width, Height);
}

void returnGlyphList(TGlyphList* List) {
    glyphCache().ReturnList(List);
}

// The strip holds at most five images, one per TRxButtonState in enum order: up, disabled, down,
// exclusive, inactive. stateImage copies image number State for that reason.
constexpr Integer MaxGlyphs = 5;
// The drop-down mark: rows of 7, 5, 3 and 1 pixels, and the room it takes
// beside the text or the glyph.
constexpr Integer MarkWidth = 7;
constexpr Integer MarkHeight = 4;
constexpr Integer MarkTextReserve = 9;
constexpr Integer MarkGlyphReserve = 6;
// The grey of an inactive flat button's glyph: the eye's weights out of 256.
constexpr Integer RedWeight = 77;
constexpr Integer GreenWeight = 150;
constexpr Integer BlueWeight = 29;
// This bit is cleared from a bitmap's transparent colour so it compares as a plain RGB value with
// the pixels read back.
constexpr TColor PaletteRelative = 0x02000000;

TColor grayOf(TColor Color) {
    // The weighted sum is divided by 256 through the shift. Example: pure red gives 77 * 255 >> 8
    // = 76, so red turns into RGB(76, 76, 76).
    const Integer gray = (RedWeight * GetRValue(Color) + GreenWeight * GetGValue(Color) +
                          BlueWeight * GetBValue(Color)) >> 8;
    return static_cast<TColor>(RGB(gray, gray, gray));
}

// Every pixel grey but those of the two colours kept.
void makeGray(TBitmap* Image, TColor Keep1, TColor Keep2) {
    // The image is read and written one pixel at a time. This happens only when a state's image is
    // first built, because the result is then kept in the glyph list.
    TCanvas* canvas = Image->Canvas();
    for (Integer y = 0; y < Image->Height(); ++y)
        for (Integer x = 0; x < Image->Width(); ++x) {
            const TColor pixel = canvas->Pixels(x, y);
            if (pixel != Keep1 && pixel != Keep2) canvas->SetPixels(x, y, grayOf(pixel));
        }
}

TRect shrink(const TRect& Rect, Integer By) {
    // Nothing is clamped here, so shrinking by more than half a side gives an inverted rectangle.
    return {Rect.Left + By, Rect.Top + By, Rect.Right - By, Rect.Bottom - By};
}

// The caption's lines, each shortened with "..." to Width.
AnsiString shortenLines(const AnsiString& Caption, TCanvas* Canvas, Integer Width) {
    // Each line is cut at '\n' and a trailing '\r' is taken off before measuring, so the break
    // does not count toward the width. The same break is then put back. Example: "Open\r\nFile" is
    // measured as "Open" and "File" and joined again with "\r\n". A trailing newline leaves an
    // empty last line that is kept.
    AnsiString result;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = Caption.find('\n', start);
        AnsiString line = Caption.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
        const bool carriageReturn = !line.empty() && line.back() == '\r';
        if (carriageReturn) line.pop_back();
        result += ShortenText(line, Canvas, Width);
        if (end == AnsiString::npos) return result;
        result += carriageReturn ? "\r\n" : "\n";
        start = end + 1;
    }
}

} // namespace

// ---- TRxButtonGlyph --------------------------------------------------------------------

TRxButtonGlyph::TRxButtonGlyph() : original_(std::make_unique<TBitmap>()) {
    // -1 marks a state that has no image in the glyph list yet.
    std::fill(std::begin(indexes_), std::end(indexes_), -1);
    // Any change to the glyph bitmap goes through GlyphChanged, which drops the cached state
    // images and recounts the strip.
    original_->OnChange = TNotifyEvent(this, &TRxButtonGlyph::GlyphChanged);
}

TRxButtonGlyph::~TRxButtonGlyph() {
    // The hook is cleared first, so nothing done to original_ from here on reaches GlyphChanged or
    // OnChange while this object is being destroyed. Invalidate then gives back the slots and, if
    // it used the last slot, the list.
    original_->OnChange = nullptr;
    Invalidate();
}

void TRxButtonGlyph::SetGlyph(TBitmap* Value) {
    if (Value) {
        // A null Value clears the glyph by assigning an empty bitmap instead of replacing
        // original_. This keeps the OnChange hook from the constructor on the same bitmap object.
        original_->Assign(Value);
    } else {
        TBitmap empty;
        original_->Assign(&empty);
    }
}

void TRxButtonGlyph::GlyphChanged(TObject*) {
    Invalidate();
    // The palette-relative bit is cleared so the mask colour matches the plain RGB pixels of the
    // strip.
    transparentColor_ = original_->TransparentColor() & ~PaletteRelative;
    // A glyph without height (cleared while a form is read) keeps its count.
    if (original_->Height() > 0 && original_->Width() % original_->Height() == 0) {
        // The count follows the strip's shape when its width is a whole multiple of its height.
        // Example: 80x16 gives 5 images. 96x16 gives 6, which is above MaxGlyphs, so the count
        // falls to 1. A 50x16 strip is not a whole multiple and keeps the previous count.
        Integer count = original_->Width() / original_->Height();
        numGlyphs_ = static_cast<TRxNumGlyphs>(count > MaxGlyphs || count < 1 ? 1 : count);
    }
    if (OnChange) OnChange(this);
}

void TRxButtonGlyph::SetNumGlyphs(TRxNumGlyphs Value) {
    // Zero is ignored because GlyphSize divides the strip's width by this count.
    if (Value == 0 || Value == numGlyphs_) return;
    Invalidate();
    numGlyphs_ = Value;
    if (OnChange) OnChange(this);
}

void TRxButtonGlyph::SetWordWrap(bool Value) {
    if (wordWrap_ == Value) return;
    wordWrap_ = Value;
    if (OnChange) OnChange(this);
}

void TRxButtonGlyph::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    if (OnChange) OnChange(this);
}

TPoint TRxButtonGlyph::GlyphSize() const {
    // One image is the strip's width divided by the count, with the remainder dropped. Example: a
    // 64x16 strip with 4 glyphs gives 16x16.
    if (original_->Empty() || original_->Height() == 0) return {0, 0};
    return {original_->Width() / numGlyphs_, original_->Height()};
}

void TRxButtonGlyph::Invalidate() {
    // Each state's slot goes back to the list for reuse, and every index returns to "none" even
    // when there is no list.
    for (Integer& index : indexes_) {
        if (index != -1 && glyphList_) glyphList_->ReleaseSlot(index);
        index = -1;
    }
    // The next image takes the list of its own size, which may differ now.
    if (glyphList_ && glyphList_->UsedCount() == 0) returnGlyphList(glyphList_);
    glyphList_ = nullptr;
}

// The face colour is painted first, so any part of the image that the strip does not cover shows
// the face. MaskColor reports which colour the glyph list should leave transparent for this image.
std::unique_ptr<TBitmap> TRxButtonGlyph::stateImage(TRxButtonState State, TColor& MaskColor) {
    const TPoint size = GlyphSize();
    auto image = std::make_unique<TBitmap>();
    image->SetSize(size.x, size.y);
    TCanvas* canvas = image->Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect({0, 0, size.x, size.y});
    auto copyImage = [&](Integer Number) {
        // A state beyond the strip's images falls back to the first image. Example: with 3 glyphs,
        // rbsExclusive (3) takes image 0.
        if (Number >= numGlyphs_) Number = 0;
        canvas->CopyRect({0, 0, size.x, size.y}, original_->Canvas(),
                         {Number * size.x, 0, (Number + 1) * size.x, size.y});
    };
    MaskColor = transparentColor_;
    switch (State) {
    case rbsDisabled:
        // With two or more images, the second image of the strip (number 1) is the disabled
        // picture and is used as drawn.
        if (numGlyphs_ > 1) {
            copyImage(rbsDisabled);
            break;
        }
        copyImage(0);
        // Black, a glyph's usual outline, is what the disabled look embosses.
        image = CreateDisabledBitmapEx(image.get(), clBlack);
        MaskColor = ColorToRGB(clBtnFace);
        break;
    case rbsInactive:
        // Only a full strip of five has its own inactive picture. Otherwise the first image is
        // greyed, keeping the transparent colour and the face so the mask still finds them.
        if (numGlyphs_ == MaxGlyphs) {
            copyImage(rbsInactive);
            break;
        }
        copyImage(0);
        makeGray(image.get(), transparentColor_, ColorToRGB(clBtnFace));
        break;
    default:
        // Up, down and exclusive each use the image of their own number, or the first image when
        // the strip is shorter.
        copyImage(State);
    }
    return image;
}

Integer TRxButtonGlyph::CreateButtonGlyph(TRxButtonState State) {
    // A strip of fewer than three images has no down picture, so down shares the up slot. Example:
    // with NumGlyphs 2, rbsDown returns indexes_[rbsUp].
    if (State == rbsDown && numGlyphs_ < 3) State = rbsUp;
    if (indexes_[State] != -1) return indexes_[State];
    const TPoint size = GlyphSize();
    // An empty glyph, or one without height, gives -1 and claims no list.
    if (size.x == 0 || size.y == 0) return -1;
    // All states of one glyph share one image size, so the list is chosen once, on the first
    // image, and kept until Invalidate.
    if (!glyphList_) glyphList_ = glyphListOfSize(size.x, size.y);
    TColor maskColor = clNone;
    std::unique_ptr<TBitmap> image = stateImage(State, maskColor);
    // Dormant is the VCL TBitmap call that lets go of the bitmap's GDI handle while keeping its
    // picture in memory. The strip is only needed again when another state's image is built.
    original_->Dormant();
    indexes_[State] = glyphList_->AddMaskedSlot(image.get(), maskColor);
    return indexes_[State];
}

void TRxButtonGlyph::drawGlyph(TCanvas* Canvas, const TPoint& At, TRxButtonState State) {
    const Integer index = CreateButtonGlyph(State);
    // -1 means the button has no glyph, so nothing is drawn.
    if (index != -1) glyphList_->Draw(Canvas, At.x, At.y, index);
}

void TRxButtonGlyph::drawCaption(TCanvas* Canvas, TRect Rect, const AnsiString& Caption,
                                 TRxButtonState State, UINT Flags) {
    // A clear brush leaves the glyph, dither or parent image visible behind the text.
    Canvas->Brush()->SetStyle(bsClear);
    auto drawIn = [&](TColor Color, Integer Shift) {
        Canvas->Font()->SetColor(Color);
        // The colour was just set on the canvas object, so RequiredState selects handle, font and
        // brush into the DC before the raw DrawTextA call uses it.
        Canvas->RequiredState(TCanvasState{csHandleValid, csFontValid, csBrushValid});
        RECT r{Rect.Left + Shift, Rect.Top + Shift, Rect.Right + Shift, Rect.Bottom + Shift};
        DrawTextA(Canvas->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &r, Flags);
    };
    // A disabled caption is drawn twice: in highlight one pixel down and right, then in shadow on
    // top of it, which gives the engraved look.
    if (State == rbsDisabled) {
        drawIn(clBtnHighlight, 1);
        drawIn(clBtnShadow, 0);
    } else {
        drawIn(clBtnText, 0);
    }
}

namespace {

struct ButtonParts {
    TPoint glyph;
    TRect text;
};

// Places glyph and text of the given sizes in a client area of Client along
// the layout's direction, with Margin and Spacing (-1 shares the free space).
ButtonParts placeParts(TPoint Client, TPoint Glyph, TPoint Text, TButtonLayout Layout, Integer Margin,
                       Integer Spacing) {
    // The left and right layouts place the parts along x and centre them along y. The top and
    // bottom layouts do the opposite.
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    auto along = [&](TPoint P) { return horizontal ? P.x : P.y; };
    auto across = [&](TPoint P) { return horizontal ? P.y : P.x; };
    const Integer total = along(Client);
    const Integer glyphLength = along(Glyph);
    const Integer textLength = along(Text);
    // Spacing only separates two parts, so when the glyph or the text is missing there is no gap.
    if (glyphLength == 0 || textLength == 0) Spacing = 0;
    if (Margin == -1 && Spacing == -1) {
        // Worked numbers: an along-length of 60, a glyph of 16 and a text of 20 leave 24 free.
        // With both values -1 that gives 8 each: the glyph starts at 8 and the text at 32, with 8
        // left at the end. With Margin -1 and Spacing 4, Margin is (60 - 16 - 4 - 20) / 2 = 10.
        Spacing = (total - glyphLength - textLength) / 3;
        Margin = Spacing;
    } else if (Margin == -1) {
        Margin = (total - glyphLength - Spacing - textLength) / 2;
    } else if (Spacing == -1) {
        Spacing = (total - Margin - glyphLength - textLength) / 2;
    }
    Integer glyphStart = Margin;
    Integer textStart = glyphStart + glyphLength + Spacing;
    // The right and bottom layouts count from the far end. Example: total 60, Margin 8 and glyph
    // 16 put the glyph at 36, and with Spacing 8 and text 20 the text goes at 8.
    if (Layout == blGlyphRight || Layout == blGlyphBottom) {
        glyphStart = total - Margin - glyphLength;
        textStart = glyphStart - Spacing - textLength;
    }
    // Across the layout each part is centred on its own, and integer division drops an odd pixel.
    const Integer glyphAcross = (across(Client) - across(Glyph)) / 2;
    const Integer textAcross = (across(Client) - across(Text)) / 2;
    ButtonParts parts;
    parts.glyph = horizontal ? TPoint{glyphStart, glyphAcross} : TPoint{glyphAcross, glyphStart};
    const TPoint textOrigin = horizontal ? TPoint{textStart, textAcross} : TPoint{textAcross, textStart};
    parts.text = {textOrigin.x, textOrigin.y, textOrigin.x + Text.x, textOrigin.y + Text.y};
    return parts;
}

} // namespace

TRect TRxButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset,
                           const AnsiString& Caption, TButtonLayout Layout, Integer Margin, Integer Spacing,
                           bool DropDownMark, TRxButtonState State) {
    const TPoint glyph = GlyphSize();
    const TPoint client{RectWidth(Client), RectHeight(Client)};
    // A margin or spacing of -1 shares the free space in placeParts, so it reserves nothing here.
    const Integer reserved = (Margin != -1 ? Margin : 0) + (Spacing != -1 ? Spacing : 0);
    TPoint textSpace = client;
    // The drop-down mark's room is taken from the text's width only in the left and right layouts.
    // Negative results clamp to 0 just below.
    if (Layout == blGlyphLeft || Layout == blGlyphRight)
        textSpace.x -= glyph.x + reserved + (DropDownMark ? MarkTextReserve : 0);
    else
        textSpace.y -= glyph.y + reserved;
    textSpace = {Max(textSpace.x, 0), Max(textSpace.y, 0)};
    // A wrapped caption is broken into lines by DrawText at the available width. Otherwise each
    // line is shortened with "..." so that it fits.
    const AnsiString text = wordWrap_ ? Caption : shortenLines(Caption, Canvas, textSpace.x);
    const UINT wrap = wordWrap_ ? DT_WORDBREAK : 0;
    // With DT_CALCRECT, DrawText only measures: Right starts as the width limit for wrapping, and
    // it comes back together with Bottom as the text's size.
    RECT measured{0, 0, textSpace.x, 0};
    if (!text.empty())
        DrawTextA(Canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &measured,
                  DT_CALCRECT | DT_CENTER | wrap);
    // The size is clamped to the available room. Because the caption is drawn later without
    // DT_NOCLIP, wrapped text taller than the room is cut off at this rectangle.
    const TPoint textSize =
        text.empty() ? TPoint{0, 0} : TPoint{Min(measured.Right, textSpace.x), Min(measured.Bottom, textSpace.y)};
    // The mark takes room after the text, or after the glyph.
    const bool markAfterText = glyph.x == 0 || Layout == blGlyphLeft;
    // The reserved room is added only for placement. The text rectangle itself keeps the measured
    // size, and the reserve is left to the right of it or of the glyph for the mark.
    TPoint placedGlyph = glyph;
    TPoint placedText = textSize;
    if (DropDownMark && markAfterText) placedText.x += MarkTextReserve;
    if (DropDownMark && !markAfterText) placedGlyph.x += MarkGlyphReserve;
    ButtonParts parts = placeParts(client, placedGlyph, placedText, Layout, Margin, Spacing);
    // placeParts works within the client area from its own origin, so the result is moved to
    // Client's corner plus Offset, which is (1, 1) while the button is pressed.
    const TPoint shift{Client.Left + Offset.x, Client.Top + Offset.y};
    const TPoint glyphAt{parts.glyph.x + shift.x, parts.glyph.y + shift.y};
    drawGlyph(Canvas, glyphAt, State);
    TRect textRect{parts.text.Left + shift.x, parts.text.Top + shift.y, parts.text.Left + shift.x + textSize.x,
                   parts.text.Top + shift.y + textSize.y};
    // The order follows TAlignment: left-justify, right-justify, centre.
    static constexpr UINT alignmentFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    if (!text.empty()) drawCaption(Canvas, textRect, text, State, alignmentFlags[alignment_] | wrap);
    if (DropDownMark) {
        TPoint markAt;
        // After a glyph, the mark sits one pixel to its right with its top row at the glyph's half
        // height. After text, it sits 3 pixels past the text's right edge. With neither, it is
        // centred in the client area.
        if (!markAfterText)
            markAt = {glyphAt.x + glyph.x + 1, glyphAt.y + glyph.y / 2};
        else if (!text.empty())
            markAt = {textRect.Right + 3, (textRect.Top + textRect.Bottom) / 2};
        else
            markAt = {Client.Left + Offset.x + (client.x - MarkWidth) / 2, Client.Top + Offset.y + client.y / 2};
        drawDropDownMark(Canvas, markAt, State == rbsDisabled);
    }
    return textRect;
}

// A downward triangle, its top row at Position's height.
void TRxButtonGlyph::drawDropDownMark(TCanvas* Canvas, const TPoint& Position, bool Disabled) {
    // Each row starts one pixel further right and is two pixels shorter, giving rows of 7, 5, 3
    // and 1 that meet at one tip pixel three rows down.
    auto drawIn = [&](TColor Color, Integer Shift) {
        for (Integer row = 0; row < MarkHeight; ++row) {
            const Integer left = Position.x + Shift + row;
            const Integer y = Position.y + Shift + row;
            for (Integer x = left; x < left + MarkWidth - 2 * row; ++x)
                Canvas->SetPixels(x, y, ColorToRGB(Color));
        }
    };
    // A disabled mark uses the same two-pass emboss as a disabled caption.
    if (Disabled) {
        drawIn(clBtnHighlight, 1);
        drawIn(clBtnShadow, 0);
    } else {
        drawIn(clBtnText, 0);
    }
}

// ---- TRxSpeedButton ---------------------------------------------------------------------

namespace {

constexpr Integer DefaultButtonSize = 25;

// The dither of a button held down in a group: button face and highlight in a checkerboard.
TBitmap* ditherPattern() {
    // One pattern serves every button. It is built once, but its pixels are repainted on each call
    // so that a change of the system colours shows up.
    static std::unique_ptr<TBitmap> pattern;
    if (!pattern) {
        pattern = std::make_unique<TBitmap>();
        pattern->SetSize(8, 8);
    }
    // (x + y) % 2 alternates the two colours on every pixel, in both rows and columns.
    for (Integer y = 0; y < 8; ++y)
        for (Integer x = 0; x < 8; ++x)
            pattern->Canvas()->SetPixels(x, y, (x + y) % 2 ? ColorToRGB(clBtnHighlight) : ColorToRGB(clBtnFace));
    return pattern.get();
}

} // namespace

TRxSpeedButton::TRxSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TRxButtonGlyph>()),
      drawImage_(std::make_unique<TBitmap>()) {
    RegisterRxResources();
    SetBounds(0, 0, DefaultButtonSize, DefaultButtonSize);
    // csOpaque fits Paint, which fills every pixel of the button through the off-screen image.
    // csCaptureMouse keeps the mouse with the button during a press, and TimerExpired checks for
    // this.
    SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable});
    glyph_->OnChange = TNotifyEvent(this, &TRxSpeedButton::GlyphChanged);
    SetParentFont(true);
    // These settings match the published defaults of ParentShowHint (false) and ShowHint (true).
    SetParentShowHint(false);
    SetShowHint(true);
}

TRxSpeedButton::~TRxSpeedButton() {
    // The glyph's hook is cleared first, and the menu's free notification is removed, so that
    // neither the glyph nor the menu calls back into a button being destroyed.
    glyph_->OnChange = nullptr;
    SetDropDownMenu(nullptr);
}

void TRxSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // When the menu is freed elsewhere, the pointer is dropped before any later use, and the
    // repaint removes the drop-down mark.
    if (Operation == opRemove && AComponent == dropDownMenu_) {
        dropDownMenu_ = nullptr;
        Invalidate();
    }
}

void TRxSpeedButton::SetDropDownMenu(TPopupMenu* Value) {
    if (dropDownMenu_ == Value) return;
    if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
    dropDownMenu_ = Value;
    if (Value) Value->FreeNotification(this);
    // Only the mark shows the menu, so the button is repainted only when the mark is enabled.
    if (markDropDown_) Invalidate();
}

void TRxSpeedButton::SetMarkDropDown(bool Value) {
    if (markDropDown_ == Value) return;
    markDropDown_ = Value;
    // The mark is drawn only while a menu is set, so without one nothing visible changes.
    if (dropDownMenu_) Invalidate();
}

void TRxSpeedButton::SetTransparent(bool Value) {
    if (transparent_ == Value) return;
    transparent_ = Value;
    Invalidate();
}

void TRxSpeedButton::GlyphChanged(TObject*) {
    Invalidate();
}

void TRxSpeedButton::SetGlyph(TBitmap* Value) {
    glyph_->SetGlyph(Value);
    Invalidate();
}

// The glyph object calls OnChange, and the button's GlyphChanged repaints. The same path serves
// Alignment and WordWrap below.
void TRxSpeedButton::SetNumGlyphs(TRxNumGlyphs Value) {
    glyph_->SetNumGlyphs(Value);
}

void TRxSpeedButton::SetAlignment(TAlignment Value) {
    glyph_->SetAlignment(Value);
}

void TRxSpeedButton::SetWordWrap(bool Value) {
    glyph_->SetWordWrap(Value);
}

void TRxSpeedButton::SetAllowAllUp(bool Value) {
    if (allowAllUp_ == Value) return;
    allowAllUp_ = Value;
    updateExclusive();
}

void TRxSpeedButton::SetAllowTimer(bool Value) {
    // Turning the timer off destroys it. MouseDown creates it again on demand.
    allowTimer_ = Value;
    if (!Value) repeatTimer_.reset();
}

void TRxSpeedButton::SetGroupIndex(Integer Value) {
    if (groupIndex_ == Value) return;
    groupIndex_ = Value;
    updateExclusive();
}

void TRxSpeedButton::SetDown(bool Value) {
    // An ungrouped button can never stay down. In a group, a down button only goes up here when
    // AllowAllUp is set. Example: group 1, button down, AllowAllUp false: SetDown(false) changes
    // nothing. Another button of the group lifts it instead through CM_BUTTONPRESSED.
    if (groupIndex_ == 0) Value = false;
    if (Value == down_) return;
    if (down_ && !allowAllUp_) return;
    down_ = Value;
    if (Value) {
        // Going down announces the change to the group, which lifts the button that was down
        // before.
        if (state_ == rbsUp) Invalidate();
        state_ = rbsExclusive;
        updateExclusive();
    } else {
        state_ = rbsUp;
        Repaint();
    }
}

void TRxSpeedButton::updateExclusive() {
    // The message reaches every control of the parent with this button's group number and its own
    // pointer, and Dispatch on each sibling handles it. SetAllowAllUp and SetGroupIndex send it
    // too, so the siblings copy AllowAllUp and a button already down lifts the others of its new
    // group.
    if (groupIndex_ == 0 || !Parent()) return;
    TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
    Parent()->Broadcast(message);
}

void TRxSpeedButton::SetFlat(bool Value) {
    if (flat_ == Value) return;
    flat_ = Value;
    Invalidate();
}

void TRxSpeedButton::SetGrayedInactive(bool Value) {
    if (grayedInactive_ == Value) return;
    grayedInactive_ = Value;
    Invalidate();
}

void TRxSpeedButton::SetLayout(TButtonLayout Value) {
    if (layout_ == Value) return;
    layout_ = Value;
    Invalidate();
}

void TRxSpeedButton::SetMargin(Integer Value) {
    if (Value == margin_ || Value < -1) return;
    margin_ = Value;
    Invalidate();
}

void TRxSpeedButton::SetSpacing(Integer Value) {
    if (Value == spacing_) return;
    spacing_ = Value;
    Invalidate();
}

void TRxSpeedButton::SetStyle(TButtonStyle Value) {
    if (style_ == Value) return;
    style_ = Value;
    Invalidate();
}

void TRxSpeedButton::setState(TRxButtonState Value) {
    // Only a real change invalidates, so mouse moves within the same state cause no repaint.
    if (state_ == Value) return;
    state_ = Value;
    Invalidate();
}

TRxButtonState TRxSpeedButton::paintState() const {
    // A flat button not under the mouse paints as inactive, meaning no frame and possibly a grey
    // glyph. A disabled button and a button at design time keep their real state.
    if (state_ != rbsDisabled && flat_ && !mouseInControl_ && !ComponentState().Contains(csDesigning))
        return rbsInactive;
    return state_;
}

void TRxSpeedButton::drawFrame(TCanvas* Canvas, TRect& Rect, bool Pressed, bool NewStyle) {
    // The frame's look depends on pressed against raised, new style against old, and flat against
    // full.
    if (!Pressed) {
        if (NewStyle && flat_) {
            Frame3D(Canvas, Rect, clBtnHighlight, clBtnShadow, 1);
        } else if (NewStyle) {
            Frame3D(Canvas, Rect, clBtnHighlight, clWindowFrame, 1);
            Frame3D(Canvas, Rect, clBtnFace, clBtnShadow, 1);
        } else if (flat_) {
            Frame3D(Canvas, Rect, clBtnHighlight, clWindowFrame, 1);
        } else {
            Frame3D(Canvas, Rect, clWindowFrame, clWindowFrame, 1);
            Frame3D(Canvas, Rect, clBtnHighlight, clBtnShadow, 1);
        }
    } else if (NewStyle) {
        Frame3D(Canvas, Rect, clWindowFrame, clBtnHighlight, 1);
        if (!flat_) Frame3D(Canvas, Rect, clBtnShadow, clBtnFace, 1);
    } else if (flat_) {
        Frame3D(Canvas, Rect, clWindowFrame, clBtnHighlight, 1);
    } else {
        Frame3D(Canvas, Rect, clWindowFrame, clWindowFrame, 1);
        Canvas->Pen()->SetColor(clBtnShadow);
        // The old pressed look adds a shadow line along the left and top edges inside the black
        // frame.
        Canvas->Polyline({{Rect.Left, Rect.Bottom - 1}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}});
    }
    // The rectangle shrinks one more pixel, so the dither and the glyph start inside what was
    // drawn.
    Rect = shrink(Rect, 1);
}

void TRxSpeedButton::Paint() {
    // Paint brings the state in line with Enabled: a disabled button drops any drag, and a button
    // enabled again returns to exclusive if it is down in a group, else to up.
    if (!Enabled()) {
        state_ = rbsDisabled;
        dragging_ = false;
    } else if (state_ == rbsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? rbsExclusive : rbsUp;
    }
    const TRxButtonState painted = paintState();
    // Everything is drawn into drawImage_ at the button's size and copied to the screen in one
    // step at the end.
    drawImage_->SetSize(Width(), Height());
    TCanvas* canvas = drawImage_->Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    TRect rect{0, 0, Width(), Height()};
    canvas->FillRect(rect);
    // A transparent button paints the parent's image over the face fill.
    if (transparent_) CopyParentImage(this, canvas);
    // bsAutoDetect follows the framework's NewStyleControls setting.
    const bool newStyle = style_ == bsNew || (style_ == bsAutoDetect && NewStyleControls);
    // A flat inactive button gets no frame unless it is held down in a group. Without a frame the
    // rectangle shrinks by 2, so the glyph stays where a framed button would have it.
    if (painted != rbsInactive || state_ == rbsExclusive)
        drawFrame(canvas, rect, state_ == rbsDown || state_ == rbsExclusive, newStyle);
    else
        rect = shrink(rect, 2);
    // The checkerboard marks a button held down in a group. It is left out on a transparent button
    // so the parent's image shows, and on a flat button it appears only while the mouse is away.
    if (state_ == rbsExclusive && !transparent_ && (!flat_ || painted == rbsInactive)) {
        canvas->Brush()->SetBitmap(ditherPattern());
        canvas->FillRect(rect);
        canvas->Brush()->SetBitmap(nullptr);
    }
    // With GrayedInactive off, a flat button away from the mouse still shows its real glyph.
    // Example: flat, state up, mouse away gives glyph state up, while the frame stays hidden
    // because the painted state is inactive.
    const TRxButtonState glyphState = state_ == rbsDisabled || !grayedInactive_ ? state_ : painted;
    PaintGlyph(canvas, rect, glyphState);
    Canvas()->Draw(0, 0, drawImage_.get());
}

void TRxSpeedButton::PaintGlyph(TCanvas* Canvas, const TRect& ARect, TRxButtonState AState) {
    // The offset follows the real state, not AState, so a pressed flat button's glyph also moves
    // by one pixel.
    const bool pressed = state_ == rbsDown || state_ == rbsExclusive;
    const TPoint offset = pressed ? TPoint{1, 1} : TPoint{0, 0};
    // The mark is drawn only when MarkDropDown is set and a menu is attached.
    glyph_->Draw(Canvas, ARect, offset, Caption(), layout_, margin_, spacing_, markDropDown_ && dropDownMenu_,
                 AState);
}

void TRxSpeedButton::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TRxSpeedButton::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TRxSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The base call comes first, so OnMouseDown fires even for presses the button ignores.
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // Presses that arrive while the drop-down menu's own loop is running are ignored.
    if (Button != mbLeft || !Enabled() || menuTracking_) return;
    if (state_ != rbsDown) setState(rbsDown);
    dragging_ = true;
    // With AutoPopup, the press opens the menu and skips the repeat timer. popUpDropDownMenu then
    // ends the press without a click.
    if (dropDownMenu_ && dropDownMenu_->AutoPopup()) {
        popUpDropDownMenu();
        return;
    }
    if (!allowTimer_) return;
    // The timer has no owner because the unique_ptr owns it. The first tick comes after InitPause,
    // and TimerExpired switches to RepeatInterval.
    if (!repeatTimer_) repeatTimer_ = std::make_unique<TTimer>(nullptr);
    repeatTimer_->SetOnTimer(TNotifyEvent(this, &TRxSpeedButton::TimerExpired));
    repeatTimer_->SetInterval(initPause_);
    repeatTimer_->SetEnabled(true);
}

TPoint TRxSpeedButton::dropDownMenuPoint() const {
    const bool below = menuPosition_ == dmpBottom;
    // Positions are in client coordinates. paLeft lines the menu's left edge up with the button,
    // paRight lines up its right edge, and paCenter uses the middle of the bottom edge for both
    // positions. Example: a 25x25 button with paLeft below gives (-1, 25).
    switch (dropDownMenu_->Alignment()) {
    case paLeft:
        return below ? TPoint{-1, Height()} : TPoint{Width(), -1};
    case paRight:
        return below ? TPoint{Width() + 1, Height()} : TPoint{-1, -1};
    case paCenter:
        break;
    }
    return {Width() / 2, Height()};
}

// The menu runs its own loop; the press that opened it ends as a release
// that clicks nothing, and the press that closed it on the button is dropped
// so that it does not open the menu again.
void TRxSpeedButton::popUpDropDownMenu() {
    const TPoint at = ClientToScreen(dropDownMenuPoint());
    // Cancel mode ends whatever mouse capture or mode another control of the form holds before the
    // menu's loop starts.
    if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(nullptr);
    menuTracking_ = true;
    // The guard clears menuTracking_ when the function ends, including when Popup throws.
    struct EndTracking {
        TRxSpeedButton* button;
        ~EndTracking() { button->menuTracking_ = false; }
    } endTracking{this};
    try {
        dropDownMenu_->Popup(at.x, at.y);
    } catch (...) {
        // The release at (-1, -1) lies outside the client area, so it ends the drag and restores
        // the look without clicking. The exception then continues.
        MouseUp(mbLeft, {}, -1, -1);
        throw;
    }
    MouseUp(mbLeft, {}, -1, -1);
    removePendingPresses();
}

void TRxSpeedButton::removePendingPresses() {
    if (!Parent() || !Parent()->HandleAllocated()) return;
    const HWND window = Parent()->Handle();
    MSG message;
    // The range WM_LBUTTONDOWN to WM_LBUTTONDBLCLK also takes in WM_LBUTTONUP. The coordinates are
    // the parent's client coordinates, and they are compared with the button's bounds. The loop
    // stops at the first release or at a press outside the button. Presses and double clicks over
    // the button are removed one at a time, and each removal takes the message of that number just
    // looked at.
    while (PeekMessageA(&message, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE)) {
        // SmallInt keeps the sign of coordinates left of or above the parent's client area.
        const Integer x = static_cast<SmallInt>(LOWORD(message.lParam));
        const Integer y = static_cast<SmallInt>(HIWORD(message.lParam));
        const bool inside = x >= Left() && x < Left() + Width() && y >= Top() && y < Top() + Height();
        if (message.message == WM_LBUTTONUP || !inside) return;
        PeekMessageA(&message, window, message.message, message.message, PM_REMOVE);
    }
}

void TRxSpeedButton::TimerExpired(TObject*) {
    // After the first tick the interval drops from the initial pause to the repeat interval.
    repeatTimer_->SetInterval(repeatInterval_);
    // Clicks repeat only while the button looks pressed and holds the capture. Dragging off the
    // button turns the state up, which pauses the clicks without stopping the timer.
    if (state_ != rbsDown || !MouseCapture()) return;
    try {
        Click();
    } catch (...) {
        // An exception from Click stops the repeating before it continues.
        repeatTimer_->SetEnabled(false);
        throw;
    }
}

bool TRxSpeedButton::insideClient(Integer X, Integer Y) {
    // Client coordinates, with the right and bottom edges excluded, so (-1, -1) is always outside.
    return X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
}

void TRxSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    // Only a drag that started with a left press on this button changes its look.
    if (!dragging_) return;
    if (insideClient(X, Y))
        setState(down_ ? rbsExclusive : rbsDown);
    else
        setState(down_ ? rbsExclusive : rbsUp);
}

void TRxSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // Every release stops the repeat timer, including releases of other mouse buttons.
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    if (!dragging_) return;
    dragging_ = false;
    const bool doClick = insideClient(X, Y);
    // An ungrouped button comes back up. mouseInControl_ is cleared so that checkMouseInControl
    // sends CM_MOUSEENTER again if the cursor is still over it, which repaints a flat button with
    // its frame.
    if (groupIndex_ == 0) {
        state_ = rbsUp;
        mouseInControl_ = false;
        Invalidate();
    } else if (doClick) {
        // A release inside a grouped button toggles Down, and SetDown refuses to lift it when
        // AllowAllUp is off.
        SetDown(!down_);
        if (down_) Repaint();
    } else {
        // A release outside a grouped button restores the exclusive look if it is down, and
        // otherwise leaves it up.
        if (down_) state_ = rbsExclusive;
        Repaint();
    }
    // Click runs after the state is settled, so handlers see the new Down value.
    if (doClick) Click();
    checkMouseInControl();
}

void TRxSpeedButton::Click() {
    // The parent form's ModalResult takes the button's value before the base Click runs.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TGraphicControl::Click();
}

void TRxSpeedButton::checkMouseInControl() {
    // Nothing is checked while a drag is in progress, or while the button is disabled, hidden or
    // without a parent.
    if (!Parent() || !Enabled() || !Visible() || dragging_) return;
    const TPoint cursor = Mouse->CursorPos();
    // The button counts as under the mouse only when it is the topmost control at the cursor.
    // Passing true lets disabled controls be found too.
    const bool inside = FindDragTarget(cursor, true) == this;
    if (inside == mouseInControl_) return;
    TMessage message{inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0, 0};
    // Perform routes the message through Dispatch below, which updates mouseInControl_ and raises
    // the events.
    Perform(message.Msg, 0, 0);
}

void TRxSpeedButton::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
        // LParam carries the sending button's pointer and WParam its group number, as set by
        // updateExclusive.
        auto* sender = reinterpret_cast<TRxSpeedButton*>(Message.LParam);
        if (static_cast<Integer>(Message.WParam) != groupIndex_ || sender == this) break;
        // The sender went down, so this button goes up directly, bypassing SetDown's AllowAllUp
        // check.
        if (sender->Down() && down_) {
            down_ = false;
            state_ = rbsUp;
            Invalidate();
        }
        // Every button of the group takes the AllowAllUp of the last one that broadcast.
        allowAllUp_ = sender->AllowAllUp();
        break;
    }
    case CM_MOUSEENTER:
        TGraphicControl::Dispatch(Message);
        // A repeated enter, or an enter on a disabled button, is ignored. A flat button repaints
        // at once to show its frame.
        if (mouseInControl_ || !Enabled()) break;
        mouseInControl_ = true;
        if (flat_) Repaint();
        MouseEnter();
        break;
    case CM_MOUSELEAVE:
        TGraphicControl::Dispatch(Message);
        if (!mouseInControl_ || !Enabled()) break;
        mouseInControl_ = false;
        if (flat_) Invalidate();
        MouseLeave();
        break;
    case CM_SYSCOLORCHANGE:
        // The cached state images contain the face, highlight and shadow colours, so all of them
        // are rebuilt.
        glyph_->Invalidate();
        Invalidate();
        break;
    case CM_DIALOGCHAR:
        cmDialogChar(Message);
        break;
    case CM_ENABLEDCHANGED:
        TGraphicControl::Dispatch(Message);
        Repaint();
        checkMouseInControl();
        break;
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(Message);
        checkMouseInControl();
        break;
    case WM_LBUTTONDBLCLK:
        TGraphicControl::Dispatch(Message);
        // A double click is passed on as DblClick only while the button is down.
        if (down_) DblClick();
        break;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(Message);
        Invalidate();
        break;
    default:
        TGraphicControl::Dispatch(Message);
    }
}

// ---- Action ------------------------------------------------------------------------------------

namespace {

// A button of a group stays down while its action is checked.
class TRxSpeedButtonActionLink : public TControlActionLink {
public:
    using TControlActionLink::TControlActionLink;
    // Checked counts as linked only while the button's Down matches the action's Checked.
    bool IsCheckedLinked() override {
        auto* action = dynamic_cast<TCustomAction*>(Action());
        return TControlActionLink::IsCheckedLinked() && action && button()->Down() == action->Checked();
    }
    void SetChecked(bool Value) override {
        // The action's Checked reaches the button only while the two agree, as IsCheckedLinked
        // requires.
        if (IsCheckedLinked()) button()->SetDown(Value);
    }

private:
    TRxSpeedButton* button() const { return static_cast<TRxSpeedButton*>(Control()); }
};

const TClass rxSpeedButtonActionLinkClass = DescribeClass<TRxSpeedButtonActionLink, TControlActionLink>();

} // namespace

TControlActionLinkClass TRxSpeedButton::GetActionLinkClass() {
    return ActionLinkClassOf<TRxSpeedButtonActionLink>();
}

void TRxSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    // With CheckDefaults set, a button that is already down is left alone. Otherwise Down follows
    // Checked, and SetDown forces an ungrouped button up.
    if (!CheckDefaults || !down_) SetDown(action->Checked());
    // The action's image is used only when the button has no glyph of its own.
    if (Glyph()->Empty()) glyphFromActionImage(action);
}

// The image is drawn over fuchsia, which the glyph then leaves out.
void TRxSpeedButton::glyphFromActionImage(TCustomAction* Action) {
    TCustomActionList* list = Action->ActionList();
    TCustomImageList* images = list ? list->Images() : nullptr;
    // Nothing happens without an action list, without images, or with an image index outside the
    // list.
    if (!images || Action->ImageIndex() < 0 || Action->ImageIndex() >= images->Count()) return;
    TBitmap glyph;
    glyph.SetSize(images->Width(), images->Height());
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    // Pixels that the image list leaves untouched stay fuchsia.
    glyph.Canvas()->FillRect({0, 0, images->Width(), images->Height()});
    images->Draw(glyph.Canvas(), 0, 0, Action->ImageIndex());
    SetGlyph(&glyph);
}

// ---- Published properties ------------------------------------------------------------------

namespace {

// The names are listed in the order of the enum values, so each name matches the value at its
// position when streamed.
const TTypeInfo* const dropDownMenuPosType =
    DefineEnum<TRxDropDownMenuPos>("TRxDropDownMenuPos", {"dmpBottom", "dmpRight"});
const TTypeInfo* const buttonStyleType =
    DefineEnum<TButtonStyle>("TButtonStyle", {"bsAutoDetect", "bsWin31", "bsNew"});
const TTypeInfo* const buttonLayoutType = DefineEnum<TButtonLayout>(
    "TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});

// Each Default matches the member initialisers and the constructor's settings.
const TClass rxSpeedButtonClass =
    DescribeClass<TRxSpeedButton, TGraphicControl>([](TClassBuilder<TRxSpeedButton>& c) {
        using T = TRxSpeedButton;
        c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taCenter);
        c.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
        c.Property("AllowTimer", &T::AllowTimer, &T::SetAllowTimer).Default(false);
        c.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
        c.Property("Down", &T::Down, &T::SetDown).Default(false);
        c.Property("DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
        c.Property("MenuPosition", &T::MenuPosition, &T::SetMenuPosition).Default(dmpBottom);
        c.Property("Caption", &T::Caption, &T::SetCaption);
        c.Property("Flat", &T::Flat, &T::SetFlat).Default(false);
        c.Property("Glyph", &T::Glyph, &T::SetGlyph);
        c.Property("GrayedInactive", &T::GrayedInactive, &T::SetGrayedInactive).Default(true);
        c.Property("InitPause", &T::InitPause, &T::SetInitPause).Default(Word{500});
        c.Property("Layout", &T::Layout, &T::SetLayout).Default(blGlyphTop);
        c.Property("Margin", &T::Margin, &T::SetMargin).Default(-1);
        c.Property("MarkDropDown", &T::MarkDropDown, &T::SetMarkDropDown).Default(true);
        // 0 is mrNone.
        c.Property("ModalResult", &T::ModalResult, &T::SetModalResult).Default(0);
        c.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(TRxNumGlyphs{1});
        c.Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(false);
        c.Property("RepeatInterval", &T::RepeatInterval, &T::SetRepeatInterval).Default(Word{100});
        c.Property("ShowHint", &T::ShowHint, &T::SetShowHint).Default(true);
        c.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(1);
        c.Property("Style", &T::Style, &T::SetStyle).Default(bsAutoDetect);
        c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
        c.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
        // Events are published with the field itself as both getter and setter.
        c.Property("OnMouseEnter", &T::OnMouseEnter, &T::OnMouseEnter);
        c.Property("OnMouseLeave", &T::OnMouseLeave, &T::OnMouseLeave);
    });

// The static object registers the class during start-up, so stored forms can create buttons by
// class name.
struct RegisterSpeedButton {
    RegisterSpeedButton() { RegisterClass(rxSpeedButtonClass); }
} registerSpeedButton;

} // namespace

void TRxSpeedButton::cmDialogChar(TMessage& Message) {
    // The caption's hotkey character is compared without case against the typed character. A match
    // clicks the button and marks the message as handled.
    const AnsiString hotkey = GetHotkey(Caption());
    if (Enabled() && !hotkey.empty() &&
        AnsiCharUpper(hotkey[0]) == AnsiCharUpper(static_cast<AnsiChar>(TWMKey(Message).CharCode()))) {
        Click();
        Message.Result = 1;
        return;
    }
    // Characters that do not match go to the base handling.
    TGraphicControl::Dispatch(Message);
}
