// The Rx controls' shared routines: small text and file-name helpers,
// command-line words, and the bitmap drawing that the buttons, the slider and
// the menus build on.
#include "rx/RXCtrls.h"

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Bitmaps.h"
#include "platform/win/Blit.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Cursors.h"
#include "platform/win/Focus.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/KernelCalls.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowTree.h"

#include <mutex>

namespace {

const char* const Ellipsis = "...";
const char* const IconClipboardFormatName = "Delphi Icon";
// Stays 0 until RegisterRxResources registers the format. CF_ICON registers first, so callers get
// the registered id.
UINT iconClipboardFormat = 0;

// What a file name may not hold.
const AnsiString InvalidFileNameCharacters = "<>\"[]|";

// Bytes 1 through 32, the space and the control characters, count as blanks between command-line
// words.
bool isBlankOrControl(char C) {
    const auto code = static_cast<unsigned char>(C);
    return code >= 1 && code <= 32;
}

// ExtractParam skips an empty "" pair between words. The size check keeps Position + 1 inside
// Text.
bool emptyQuotePairAt(const AnsiString& Text, std::size_t Position) {
    return Position + 1 < Text.size() && Text[Position] == '"' && Text[Position + 1] == '"';
}

// A one-component change of a colour: start + (end - start) * step / steps, kept in a byte.
Byte bandComponent(Integer Start, Integer End, Integer Step, Integer Steps) {
    // MulDiv rounds, so Start 0, End 255, Step 1 of 2 steps gives 0 + 127.5 rounded = 128. When
    // End is below Start, the difference is negative and the value moves down.
    return static_cast<Byte>(Start + MulDiv(Step, End - Start, Steps));
}

// Red, green and blue are interpolated separately. Step 0 gives Start and Step == Steps gives End,
// so both colours must already be plain RGB values, as GradientFillRect passes them.
TColor bandColor(TColor Start, TColor End, Integer Step, Integer Steps) {
    return static_cast<TColor>(RGB(bandComponent(GetRValue(Start), GetRValue(End), Step, Steps),
                                   bandComponent(GetGValue(Start), GetGValue(End), Step, Steps),
                                   bandComponent(GetBValue(Start), GetBValue(End), Step, Steps)));
}

// Travels through EnumThreadWindows' LPARAM: active is the window looked for, and found is set
// once the enumeration meets it.
struct ThreadWindowSearch {
    HWND active;
    bool found;
};

BOOL findActiveWindow(HWND Window, LPARAM Param) {
    auto* search = reinterpret_cast<ThreadWindowSearch*>(Param);
    if (Window != search->active) return TRUE;
    search->found = true;
    return FALSE;
}

// A memory DC with a bitmap selected, freed together.
class MemoryBitmap {
public:
    // Monochrome gives a 1-bit bitmap, as the masks need. Otherwise the bitmap matches
    // Compatible's format.
    MemoryBitmap(HDC Compatible, Integer Width, Integer Height, bool Monochrome)
        : dc_(CreateCompatibleDC(Compatible)),
          bitmap_(Monochrome ? CreateBitmap(Width, Height, 1, 1, nullptr)
                             : CreateCompatibleBitmap(Compatible, Width, Height)) {
        // A throwing constructor runs no destructor, so whatever was created is freed here before
        // EOutOfResources. old_ is still null, so release selects nothing back.
        if (!dc_ || !bitmap_) {
            release();
            throw EOutOfResources("Out of system resources");
        }
        // The DC's own bitmap is kept so that release can select it back first: a bitmap still
        // selected into a DC cannot be deleted.
        old_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryBitmap() { release(); }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;
    HDC DC() const { return dc_; }

private:
    void release() {
        if (dc_ && old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_ = nullptr;
};

} // namespace

// ---- Screen cursors and the clipboard format ------------------------------------

void RegisterRxResources() {
    static std::once_flag registered;
    // call_once runs the cursor and clipboard set-up once, even with several threads calling.
    // Later calls return at once.
    std::call_once(registered, [] {
        Screen->SetCursors(crHand, LoadCursorA(nullptr, "RX_HANDCUR"));
        Screen->SetCursors(crDragHand, LoadCursorA(nullptr, "RX_DRAGCUR"));
        iconClipboardFormat = RegisterClipboardFormatA(IconClipboardFormatName);
        // The registered id is narrowed to a Word for TPicture, which registers TIcon under it.
        TPicture::RegisterClipboardFormat<TIcon>(static_cast<Word>(iconClipboardFormat));
    });
}

UINT CF_ICON() {
    RegisterRxResources();
    return iconClipboardFormat;
}

// ---- Small routines ---------------------------------------------------------------

Integer RectWidth(const TRect& Rect) {
    // No normalisation: a reversed rectangle gives a negative width, which
    // DrawTransparentBitmapRect treats like an empty one.
    return Rect.Right - Rect.Left;
}

Integer RectHeight(const TRect& Rect) {
    return Rect.Bottom - Rect.Top;
}

bool PointInRect(const TPoint& P, const TRect& R) {
    // Inclusive on all four edges: a point on Right or Bottom counts as inside, unlike overlaps,
    // which treats touching rectangles as apart.
    return P.x >= R.Left && P.x <= R.Right && P.y >= R.Top && P.y <= R.Bottom;
}

Integer Max(Integer A, Integer B) {
    return A > B ? A : B;
}

Integer Min(Integer A, Integer B) {
    return A < B ? A : B;
}

void KillMessage(HWND Wnd, UINT Msg) {
    // Removes one pending Msg for Wnd. If the message removed was WM_QUIT, it is posted again with
    // its exit code, so the quit request is not lost.
    MSG message;
    if (PeekMessageA(&message, Wnd, Msg, Msg, PM_REMOVE) && message.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(message.wParam));
}

bool IsForegroundTask() {
    // True only when the thread has an active window and enumerating the calling thread's windows
    // finds it.
    ThreadWindowSearch search{GetActiveWindow(), false};
    if (!search.active) return false;
    EnumThreadWindows(GetCurrentThreadId(), &findActiveWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

AnsiString ShortenText(const AnsiString& Text, TCanvas* Canvas, Integer MaxWidth) {
    // If the text does not fit, characters are dropped from the end, two at first and one more
    // each try, with Ellipsis added. For "Hello" the tries are "Hel...", "He...", "H..." and
    // finally "..." alone. Widths use Canvas's current font.
    if (Canvas->TextWidth(Text) <= MaxWidth) return Text;
    for (std::size_t cut = 2; cut <= Text.size(); ++cut) {
        AnsiString candidate = Text.substr(0, Text.size() - cut) + Ellipsis;
        if (Canvas->TextWidth(candidate) <= MaxWidth) return candidate;
    }
    return Ellipsis;
}

AnsiString DelChars(const AnsiString& Text, char Chr) {
    AnsiString result;
    for (char c : Text)
        if (c != Chr) result += c;
    return result;
}

Integer ScreenCharacterHeight(HFONT Font) {
    HDC screen = GetDC(nullptr);
    // The font is selected into the screen DC only for the measurement, and the old object goes
    // back before the DC is released.
    const HGDIOBJ old = SelectObject(screen, Font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}

// ---- File names and command lines ---------------------------------------------------

bool DirExists(const AnsiString& Name) {
    return !Name.empty() && DirectoryExists(Name);
}

bool ValidFileName(const AnsiString& FileName) {
    // Only the characters of InvalidFileNameCharacters are refused. Path separators and the
    // wildcards * and ? pass.
    return !FileName.empty() && FileName.find_first_of(InvalidFileNameCharacters) == AnsiString::npos;
}

namespace {

// The long and the alternate (short) name of the entry FileName finds; both
// empty when nothing is found.
std::pair<AnsiString, AnsiString> foundNames(const AnsiString& FileName) {
    kernel32::WIN32_FIND_DATAA found;
    // Only the first match is wanted, so the search handle is closed at once.
    const HANDLE search = kernel32::FindFirstFileA(FileName.c_str(), &found);
    if (search == kernel32::INVALID_HANDLE_VALUE) return {};
    kernel32::FindClose(search);
    return {found.cFileName, found.cAlternateFileName};
}

} // namespace

AnsiString LongFileName(const AnsiString& FileName) {
    const auto [longName, shortName] = foundNames(FileName);
    // The short name stands in when the long one is empty; no match gives an empty result, and
    // ShortFileName mirrors this.
    return longName.empty() ? shortName : longName;
}

AnsiString ShortFileName(const AnsiString& FileName) {
    const auto [longName, shortName] = foundNames(FileName);
    return shortName.empty() ? longName : shortName;
}

std::size_t ExtractParam(const AnsiString& Text, std::size_t Position, AnsiString& Word) {
    // Word is cleared first, and the returned position is where the next call starts. For a "b c"d
    // e, a call from 0 returns 1 with Word "a". A call from 1 skips the blank, takes b c from the
    // quotes, adds d, and stops at the blank at 8 with Word "b cd".
    Word.clear();
    while (Position < Text.size()) {
        if (isBlankOrControl(Text[Position]))
            ++Position;
        else if (emptyQuotePairAt(Text, Position))
            Position += 2;
        else
            break;
    }
    while (Position < Text.size() && Text[Position] != '\0') {
        const char c = Text[Position];
        // A quoted stretch adds its text without the quotes and may hold blanks. An unclosed quote
        // takes the rest of Text.
        if (c == '"') {
            const std::size_t closing = Text.find('"', Position + 1);
            const std::size_t end = closing == AnsiString::npos ? Text.size() : closing;
            Word.append(Text, Position + 1, end - Position - 1);
            Position = closing == AnsiString::npos ? end : closing + 1;
            continue;
        }
        // The unsigned cast keeps bytes above 127 in the word; only bytes below 33 end it.
        if (static_cast<unsigned char>(c) < 33) break;
        Word += c;
        ++Position;
    }
    return Position;
}

namespace {

// Calls Visit with each word of Text until it answers false.
template <typename Visitor> void forEachParam(const AnsiString& Text, Visitor Visit) {
    std::size_t position = 0;
    AnsiString word;
    while (position < Text.size()) {
        position = ExtractParam(Text, position, word);
        // An empty word at the end of Text means only blanks were left, so trailing blanks add no
        // word: "a  " is visited once.
        if (word.empty() && position >= Text.size()) return;
        if (!Visit(word)) return;
    }
}

} // namespace

Integer ParamCountOf(const AnsiString& Text) {
    Integer count = 0;
    forEachParam(Text, [&](const AnsiString&) {
        ++count;
        return true;
    });
    return count;
}

AnsiString ParamStrOf(const AnsiString& Text, Integer Index) {
    AnsiString result;
    Integer current = 0;
    forEachParam(Text, [&](const AnsiString& word) {
        // Index is zero-based and counts the first word. An Index past the last word leaves the
        // result empty.
        if (current++ != Index) return true;
        result = word;
        return false;
    });
    return result;
}

// The first word becomes ExeName. The others are joined with single spaces, and those holding a
// space are quoted again so that Params splits the same way: prog "a b" c gives ExeName prog and
// Params "a b" c. Quotes around a word without a space are not restored, so "x"y becomes xy.
void SplitCommandLine(const AnsiString& CmdLine, AnsiString& ExeName, AnsiString& Params) {
    ExeName.clear();
    Params.clear();
    bool first = true;
    forEachParam(CmdLine, [&](const AnsiString& word) {
        if (first) {
            ExeName = word;
            first = false;
            return true;
        }
        if (!Params.empty()) Params += ' ';
        Params += word.find(' ') != AnsiString::npos ? "\"" + word + "\"" : word;
        return true;
    });
}

// ---- Drawing --------------------------------------------------------------------------

TColor PaletteColor(TColor Color) {
    // ORs 0x02000000 into Color before ColorToRGB and keeps only the low three bytes, so the
    // result is a plain RGB value that SetBkColor can take.
    return ColorToRGB(Color | 0x02000000) & 0x00FFFFFF;
}

void StretchBltTransparent(HDC DstDC, Integer DstX, Integer DstY, Integer DstW, Integer DstH, HDC SrcDC,
                           Integer SrcX, Integer SrcY, Integer SrcW, Integer SrcH, TColor TransparentColor) {
    // Uses a 1-bit mask where the transparent colour is white, its inverse, a work image of
    // destination size and a colour copy of the source. All four are freed in reverse order on
    // return or throw.
    MemoryBitmap mask(DstDC, SrcW, SrcH, true);
    MemoryBitmap inverse(DstDC, SrcW, SrcH, true);
    MemoryBitmap work(DstDC, DstW, DstH, false);
    MemoryBitmap copy(DstDC, SrcW, SrcH, false);
    SetMapMode(copy.DC(), GetMapMode(DstDC));
    BitBlt(copy.DC(), 0, 0, SrcW, SrcH, SrcDC, SrcX, SrcY, SRCCOPY);
    // Pixels of the copy's background colour become white in the mask.
    const COLORREF background = SetBkColor(copy.DC(), static_cast<COLORREF>(PaletteColor(TransparentColor)));
    BitBlt(mask.DC(), 0, 0, SrcW, SrcH, copy.DC(), 0, 0, SRCCOPY);
    // The copy's old background colour goes back at once, since only the mask blit needs the
    // transparent one.
    SetBkColor(copy.DC(), background);
    BitBlt(inverse.DC(), 0, 0, SrcW, SrcH, mask.DC(), 0, 0, NOTSRCCOPY);
    // The work bitmap starts as the destination's current pixels, so the result is built off
    // screen and drawn in one final blit.
    BitBlt(work.DC(), 0, 0, DstW, DstH, DstDC, DstX, DstY, SRCCOPY);
    // ANDing the stretched mask keeps the destination where the source is transparent (mask white)
    // and blackens it where the source is opaque.
    StretchBlt(work.DC(), 0, 0, DstW, DstH, mask.DC(), 0, 0, SrcW, SrcH, SRCAND);
    // ANDing with the inverse blackens the copy's transparent pixels, so the OR below adds only
    // opaque source pixels.
    BitBlt(copy.DC(), 0, 0, SrcW, SrcH, inverse.DC(), 0, 0, SRCAND);
    StretchBlt(work.DC(), 0, 0, DstW, DstH, copy.DC(), 0, 0, SrcW, SrcH, SRCPAINT);
    BitBlt(DstDC, DstX, DstY, DstW, DstH, work.DC(), 0, 0, SRCCOPY);
}

void DrawTransparentBitmapRect(TCanvas* Dest, Integer DstX, Integer DstY, Integer DstW, Integer DstH,
                               TBitmap* Bitmap, TRect SrcRect, TColor TransparentColor) {
    const TRect whole{0, 0, Bitmap->Width(), Bitmap->Height()};
    // An empty source rectangle would make empty masks: it too means the whole bitmap.
    if (RectWidth(SrcRect) < 1 || RectHeight(SrcRect) < 1) SrcRect = whole;
    // A destination size below 1 draws the whole bitmap at its own size and drops SrcRect as well.
    if (DstW < 1 || DstH < 1) {
        SrcRect = whole;
        DstW = whole.Right;
        DstH = whole.Bottom;
    }
    TCanvas* source = Bitmap->Canvas();
    // clDefault takes the bottom-left pixel as the transparent colour.
    if (TransparentColor == clDefault) TransparentColor = source->Pixels(0, Bitmap->Height() - 1);
    // A monochrome bitmap always uses white, whatever was passed or read from the pixel.
    if (Bitmap->Monochrome()) TransparentColor = clWhite;
    HDC destination = Dest->Handle();
    // clNone means no transparency: a plain stretch with Dest's CopyMode and no masks.
    if (TransparentColor == clNone) {
        StretchBlt(destination, DstX, DstY, DstW, DstH, source->Handle(), SrcRect.Left, SrcRect.Top,
                   RectWidth(SrcRect), RectHeight(SrcRect), static_cast<DWORD>(Dest->CopyMode()));
        return;
    }
    // COLORONCOLOR drops rows and columns when shrinking instead of mixing them, so the mask sees
    // only original pixel colours.
    if (!Bitmap->Monochrome()) SetStretchBltMode(destination, COLORONCOLOR);
    // The source canvas is locked and the bitmap's OnChange is cleared while drawing. Both are
    // restored on return, and in the catch before the exception goes on.
    source->Lock();
    TNotifyEvent onChange = Bitmap->OnChange;
    Bitmap->OnChange = nullptr;
    try {
        StretchBltTransparent(destination, DstX, DstY, DstW, DstH, source->Handle(), SrcRect.Left, SrcRect.Top,
                              RectWidth(SrcRect), RectHeight(SrcRect), TransparentColor);
    } catch (...) {
        Bitmap->OnChange = onChange;
        source->Unlock();
        throw;
    }
    Bitmap->OnChange = onChange;
    source->Unlock();
}

void DrawTransparentBitmap(TCanvas* Dest, Integer DstX, Integer DstY, TBitmap* Bitmap,
                           TColor TransparentColor) {
    DrawTransparentBitmapRect(Dest, DstX, DstY, Bitmap->Width(), Bitmap->Height(), Bitmap,
                              {0, 0, Bitmap->Width(), Bitmap->Height()}, TransparentColor);
}

void StretchBitmapRectTransparent(TCanvas* Dest, Integer DstX, Integer DstY, TColor TransparentColor,
                                  TBitmap* Bitmap, const TRect& SrcRect) {
    DrawTransparentBitmapRect(Dest, DstX, DstY, RectWidth(SrcRect), RectHeight(SrcRect), Bitmap, SrcRect,
                              TransparentColor);
}

void AssignBitmapCell(TGraphic* Source, TBitmap* Dest, Integer Cols, Integer Rows, Integer Index) {
    // Clamping keeps zero or negative values from dividing by zero or giving a negative cell.
    Cols = Max(Cols, 1);
    Rows = Max(Rows, 1);
    Index = Max(Index, 0);
    const Integer cellWidth = Source->Width() / Cols;
    const Integer cellHeight = Source->Height() / Rows;
    Dest->SetSize(cellWidth, cellHeight);
    // Cells are numbered row by row. A 64 by 32 source with 4 columns and 2 rows has 16 by 16
    // cells, and Index 5 starts at (5 % 4 * 16, 5 / 4 * 16) = (16, 16).
    const TPoint origin{(Index % Cols) * cellWidth, (Index / Cols) * cellHeight};
    const TRect cell{0, 0, cellWidth, cellHeight};
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        Dest->Canvas()->CopyRect(cell, bitmap->Canvas(),
                                 {origin.x, origin.y, origin.x + cellWidth, origin.y + cellHeight});
        // The bit 0x02000000 is masked out of the source's transparent colour before it is set on
        // Dest.
        Dest->SetTransparentColor(bitmap->TransparentColor() & ~0x02000000);
    } else {
        // Other graphics are drawn onto silver, shifted by the cell origin, so the cell lands at
        // (0, 0) and whatever the graphic leaves uncovered stays silver.
        Dest->Canvas()->Brush()->SetColor(clSilver);
        Dest->Canvas()->FillRect(cell);
        Dest->Canvas()->Draw(-origin.x, -origin.y, Source);
    }
    Dest->SetTransparent(Source->Transparent());
}

namespace {

// Stamps the canvas's brush where Mono is white (text black, background white).
void stampMonochrome(HDC Target, Integer X, Integer Y, Integer Width, Integer Height, HDC Mono, HBRUSH Brush,
                     COLORREF Text, COLORREF Background) {
    // With ROP_DSPDxax, the brush replaces Target where Mono, converted with Text and Background,
    // comes out white, and Target stays where it comes out black. Swapping Text and Background
    // picks the other pixels. Target's brush and colours are restored afterwards.
    const HGDIOBJ oldBrush = SelectObject(Target, Brush);
    const COLORREF oldText = SetTextColor(Target, Text);
    const COLORREF oldBackground = SetBkColor(Target, Background);
    BitBlt(Target, X, Y, Width, Height, Mono, 0, 0, ROP_DSPDxax);
    SetTextColor(Target, oldText);
    SetBkColor(Target, oldBackground);
    SelectObject(Target, oldBrush);
}

void stampInColor(HDC Target, TPoint At, SIZE Size, HDC Mono, TColor Color, COLORREF Text, COLORREF Background) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
    stampMonochrome(Target, At.x, At.y, Size.cx, Size.cy, Mono, brush, Text, Background);
    DeleteObject(brush);
}

} // namespace

std::unique_ptr<TBitmap> CreateDisabledBitmap(TBitmap* FOriginal, TColor MaskColor, TColor BackColor,
                                              bool Highlight, TColor GrayColor, TColor HighlightColor) {
    // The BackColor field gets the highlight shape one pixel down and right, then the gray shape
    // at (0, 0) over it, so only a rim of highlight shows to the right and below.
    auto result = std::make_unique<TBitmap>();
    result->SetSize(FOriginal->Width(), FOriginal->Height());
    TBitmap mono;
    mono.Assign(FOriginal);
    mono.SetHandleType(bmDDB);
    if (mono.Monochrome()) mono.SetMonochrome(false);
    mono.Canvas()->Brush()->SetColor(MaskColor);
    mono.SetMonochrome(true);
    TCanvas* canvas = result->Canvas();
    canvas->Brush()->SetColor(BackColor);
    canvas->FillRect({0, 0, result->Width(), result->Height()});
    const SIZE size{result->Width(), result->Height()};
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    if (Highlight) stampInColor(canvas->Handle(), {1, 1}, size, mono.Canvas()->Handle(), HighlightColor, black, white);
    stampInColor(canvas->Handle(), {0, 0}, size, mono.Canvas()->Handle(), GrayColor, black, white);
    return result;
}

std::unique_ptr<TBitmap> CreateDisabledBitmapEx(TBitmap* FOriginal, TColor MaskColor) {
    return CreateDisabledBitmap(FOriginal, MaskColor, clBtnFace, true, clBtnShadow, clBtnHighlight);
}

void ImageListDrawDisabled(TCustomImageList* Images, TCanvas* Canvas, Integer X, Integer Y, Integer Index,
                           TColor HighlightColor, TColor GrayColor, bool DrawHighlight) {
    TBitmap mono;
    // The mask starts white before ILD_MASK draws into it. The stamps use white text and black
    // background, so the brush goes where the mask is black.
    mono.SetSize(Images->Width(), Images->Height());
    mono.Canvas()->Brush()->SetColor(clWhite);
    mono.Canvas()->FillRect({0, 0, Images->Width(), Images->Height()});
    Images->DrawEx(mono.Canvas()->Handle(), Index, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);
    mono.SetMonochrome(true);
    const TColor brushColor = Canvas->Brush()->Color();
    const SIZE size{Images->Width(), Images->Height()};
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    HDC target = Canvas->Handle();
    if (DrawHighlight) stampInColor(target, {X + 1, Y + 1}, size, mono.Canvas()->Handle(), HighlightColor, white, black);
    stampInColor(target, {X, Y}, size, mono.Canvas()->Handle(), GrayColor, white, black);
    Canvas->Brush()->SetColor(brushColor);
}

void GradientFillRect(TCanvas* Canvas, const TRect& ARect, TColor StartColor, TColor EndColor,
                      TFillDirection Direction, Byte Colors) {
    // An empty or inverted rectangle draws nothing. Fewer than two colours fill it with StartColor
    // alone.
    if (ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top) return;
    if (Colors < 2) {
        Canvas->Brush()->SetColor(StartColor);
        Canvas->FillRect(ARect);
        return;
    }
    // Reversed directions swap the colours, so bands always run from the top or left edge.
    const bool reversed = Direction == fdBottomToTop || Direction == fdRightToLeft;
    const bool vertical = Direction == fdTopToBottom || Direction == fdBottomToTop;
    const TColor from = ColorToRGB(reversed ? EndColor : StartColor);
    const TColor to = ColorToRGB(reversed ? StartColor : EndColor);
    const Integer extent = vertical ? RectHeight(ARect) : RectWidth(ARect);
    // Steps lie between 2 and the smaller of Colors and extent. A height of 100 with 16 colours
    // gives 16 bands of 100 / 16 = 6 rows, the i-th coloured at i / 15 of the way, covering 96
    // rows.
    const Integer steps = Max(2, Min(Colors, extent));
    const Integer band = extent / steps;
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    auto bandRect = [&](Integer Start, Integer Thickness) {
        return vertical ? TRect{ARect.Left, Start, ARect.Right, Start + Thickness}
                        : TRect{Start, ARect.Top, Start + Thickness, ARect.Bottom};
    };
    const Integer origin = vertical ? ARect.Top : ARect.Left;
    // A band of 0, as for extent 1 with steps forced to 2, skips the loop and leaves everything to
    // the rest.
    if (band > 0) {
        for (Integer i = 0; i < steps; ++i) {
            Canvas->Brush()->SetColor(bandColor(from, to, i, steps - 1));
            Canvas->FillRect(bandRect(origin + i * band, band));
        }
    }
    // The rows left over, 100 % 16 = 4 in that example, are filled with the end colour.
    const Integer rest = extent % steps;
    if (rest > 0) {
        Canvas->Brush()->SetColor(to);
        Canvas->FillRect(bandRect(origin + extent - rest, rest));
    }
}

namespace {

// The parent's own painting without its graphic children, which the
// framework keeps protected.
struct ParentPainting : TWinControl {
    using TWinControl::PaintWindow;
};

bool overlaps(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// Paints a sibling into DC with its point Origin at the DC's origin.
void paintSiblingShifted(TControl* Painted, HDC DC, TPoint Origin, const TRect& Clip) {
    // Moving the window origin by Origin puts the sibling's own (0, 0) at minus Origin in DC, its
    // place relative to the control. The clip is in the sibling's coordinates, and RestoreDC
    // undoes both.
    const int saved = SaveDC(DC);
    POINT previous;
    GetWindowOrgEx(DC, &previous);
    SetWindowOrgEx(DC, previous.x + Origin.x, previous.y + Origin.y, nullptr);
    IntersectClipRect(DC, Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
    Painted->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
}

} // namespace

void CopyParentImage(TControl* Control, TCanvas* Dest) {
    // Paints into Dest what the parent shows under Control: the parent's background and own
    // painting, then, in list order, each visible graphic sibling before Control that overlaps it.
    // Siblings after Control and windowed siblings are left out.
    if (!Control || !Control->Parent()) return;
    TWinControl* parent = Control->Parent();
    const HDC dc = Dest->Handle();
    const TRect bounds = Control->BoundsRect();
    // Adds csPaintCopy on construction and removes it on destruction, so the flag is cleared even
    // when painting throws.
    struct PaintCopyMark {
        TControl* control;
        explicit PaintCopyMark(TControl* Marked) : control(Marked) {
            control->SetControlState(control->ControlState().Include(csPaintCopy));
        }
        ~PaintCopyMark() { control->SetControlState(control->ControlState().Exclude(csPaintCopy)); }
    };
    // The parent stays marked while its graphic children paint too.
    PaintCopyMark parentMark(parent);
    const int saved = SaveDC(dc);
    POINT previous;
    GetWindowOrgEx(dc, &previous);
    // Shifting the origin by Control's position puts the parent's point (Left, Top) at Dest's (0,
    // 0).
    SetWindowOrgEx(dc, previous.x + bounds.Left, previous.y + bounds.Top, nullptr);
    IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
    // The background comes first, then the parent's own painting through ParentPainting, which
    // leaves the graphic children to the loop below.
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    (parent->*&ParentPainting::PaintWindow)(dc);
    RestoreDC(dc, saved);
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
        TControl* sibling = parent->Controls(i);
        if (sibling == Control) break;
        if (!dynamic_cast<TGraphicControl*>(sibling) || !sibling->Visible()) continue;
        const TRect siblingBounds = sibling->BoundsRect();
        if (!overlaps(siblingBounds, bounds)) continue;
        PaintCopyMark mark(sibling);
        // For Control at (10, 20) and a sibling at (4, 5), the origin is (6, 15): the sibling's
        // point (6, 15) lands at Dest's (0, 0).
        paintSiblingShifted(sibling, dc, {bounds.Left - siblingBounds.Left, bounds.Top - siblingBounds.Top},
                            {0, 0, sibling->Width(), sibling->Height()});
    }
}
