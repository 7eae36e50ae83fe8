/*
 * Keeps one process-wide TClipboard, reached through Clipboard(), whose Open and Close calls are
 * reference counted so that nested operations share a single OpenClipboard session. Each reader
 * and writer opens through OpenClipboardScope, so it works alone or inside an outer Open/Close
 * pair. Before writing, a writer calls adding(), which empties the clipboard once per outermost
 * session. Several formats set between one Open and Close therefore end up on the clipboard
 * together. Assign and AssignTo move bitmaps and pictures in and out through CF_BITMAP, or through
 * the first format a picture class accepts.
 */
#include "platform/vcl/Clipbrd.h"

#include "platform/core/ProcessMemory.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ObjectInstances.h"
#include "platform/win/Blit.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* SCannotOpenClipboard = "Cannot open clipboard";
constexpr const char* SIconToClipboard = "Clipboard does not support Icons";
constexpr const char* SUnknownClipboardFormat = "Unsupported clipboard format";

// A function-local static, so the owning pointer exists before its first use; it stays empty until
// Clipboard() fills it.
std::unique_ptr<TClipboard>& clipboardInstance() {
    static std::unique_ptr<TClipboard> instance;
    return instance;
}

// Keeps the clipboard open for one scope.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(TClipboard& Clipboard) : clipboard_(Clipboard) { clipboard_.Open(); }
    ~OpenClipboardScope() { clipboard_.Close(); }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

private:
    TClipboard& clipboard_;
};

} // namespace

TClipboard* Clipboard() {
    auto& instance = clipboardInstance();
    // The instance is created lazily, on the first call that finds none.
    if (!instance) instance = std::make_unique<TClipboard>();
    return instance.get();
}

// The caller takes ownership of the old instance, and the slot owns NewClipboard; passing null
// makes the next Clipboard() call build a fresh one.
TClipboard* SetClipboard(TClipboard* NewClipboard) {
    TClipboard* old = clipboardInstance().release();
    clipboardInstance().reset(NewClipboard);
    return old;
}

TClipboard::~TClipboard() {
    // The window exists only if Open ever ran, since Open creates it on first need.
    if (window_) DeallocateHWnd(window_);
}

void TClipboard::Open() {
    // Only the outermost Open calls OpenClipboard; nested calls just raise the count, so an inner
    // scope's Close leaves the session open.
    if (openRefCount_ == 0) {
        if (!window_) window_ = AllocateHWnd(TWndMethod());
        // A failure throws before the count is raised, so the count stays 0 and no Close is owed.
        if (!OpenClipboard(window_)) throw Exception(SCannotOpenClipboard);
        // Reset for each new session, so the first write in it empties the clipboard again.
        emptied_ = false;
    }
    ++openRefCount_;
}

void TClipboard::Close() {
    // An unmatched Close is ignored rather than driving the count below zero.
    if (openRefCount_ == 0) return;
    if (--openRefCount_ == 0) CloseClipboard();
}

void TClipboard::Clear() {
    OpenClipboardScope open(*this);
    EmptyClipboard();
}

void TClipboard::adding() {
    // Clear opens a nested scope, which only bumps the count here; emptied_ keeps a second format
    // from wiping the first.
    if (openRefCount_ != 0 && !emptied_) {
        Clear();
        emptied_ = true;
    }
}

bool TClipboard::HasFormat(Word Format) {
    return IsClipboardFormatAvailable(Format) != FALSE;
}

HANDLE TClipboard::GetAsHandle(Word Format) {
    OpenClipboardScope open(*this);
    return GetClipboardData(Format);
}

void TClipboard::SetAsHandle(Word Format, HANDLE Value) {
    OpenClipboardScope open(*this);
    adding();
    SetClipboardData(Format, Value);
}

void TClipboard::setBuffer(Word Format, const void* Buffer, std::size_t Size) {
    OpenClipboardScope open(*this);
    // Movable global memory is what SetClipboardData takes; once the call succeeds the system owns
    // the block, so it is freed only when the call fails.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Size);
    if (!data) throw EOutOfMemory("Out of memory");
    std::memcpy(GlobalLock(data), Buffer, Size);
    GlobalUnlock(data);
    adding();
    if (!SetClipboardData(Format, data)) GlobalFree(data);
}

AnsiString TClipboard::AsText() {
    OpenClipboardScope open(*this);
    HANDLE data = GetClipboardData(CF_TEXT);
    if (!data) return AnsiString();
    const auto* text = static_cast<const char*>(GlobalLock(data));
    AnsiString result;
    if (text) {
        // Bounded by the block size, so a block without a terminator is not read past its end.
        const std::size_t length = strnlen(text, GlobalSize(data));
        ReserveInLargePages(result, length);
        result.assign(text, length);
    }
    GlobalUnlock(data);
    return result;
}

void TClipboard::SetAsText(const AnsiString& Value) {
    // Size + 1 copies the terminating null into the clipboard block as well.
    setBuffer(CF_TEXT, Value.c_str(), Value.size() + 1);
}

void TClipboard::SetTextBuf(const char* Buffer) {
    setBuffer(CF_TEXT, Buffer, std::strlen(Buffer) + 1);
}

Integer TClipboard::GetTextBuf(char* Buffer, Integer BufSize) {
    if (BufSize <= 0) return 0;
    const AnsiString text = AsText();
    // One byte is kept for the terminator: with BufSize 4 and the text "hello", this copies "hel"
    // and returns 3.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(BufSize - 1));
    std::memcpy(Buffer, text.data(), count);
    Buffer[count] = '\0';
    return static_cast<Integer>(count);
}

Integer TClipboard::FormatCount() {
    return CountClipboardFormats();
}

Word TClipboard::Formats(Integer Index) {
    OpenClipboardScope open(*this);
    UINT format = 0;
    // The enumeration starts from 0, so Index 0 gives the first format; an Index past the last
    // format gives 0.
    for (Integer i = 0; i <= Index; ++i) {
        format = EnumClipboardFormats(format);
        if (format == 0) break;
    }
    return static_cast<Word>(format);
}

void TClipboard::Assign(TPersistent* Source) {
    TGraphic* graphic = nullptr;
    if (auto* picture = dynamic_cast<TPicture*>(Source))
        graphic = picture->Graphic();
    else
        graphic = dynamic_cast<TGraphic*>(Source);
    if (!graphic) {
        TPersistent::Assign(Source);
        return;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(graphic);
    if (!bitmap) throw EInvalidGraphic(SIconToClipboard);
    // The clipboard owns what it is given: a copy of the bitmap.
    std::unique_ptr<TGraphic> copy = bitmap->Clone();
    // Detaching the handle keeps the copy's destructor from deleting the bitmap the clipboard now
    // holds.
    HBITMAP handle = static_cast<TBitmap*>(copy.get())->ReleaseHandle();
    OpenClipboardScope open(*this);
    adding();
    SetClipboardData(CF_BITMAP, handle);
}

// A picture reads the first format on the clipboard that some graphic class
// was announced for.
void TClipboard::AssignTo(TPersistent* Dest) {
    if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
        OpenClipboardScope open(*this);
        // The formats are tried in clipboard order, and the first one any registered graphic class
        // supports wins.
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
            if (TPicture::SupportsClipboardFormat(static_cast<Word>(format)))
                return picture->LoadFromClipboardFormat(static_cast<Word>(format), GetClipboardData(format));
        // Reached only when no format on the clipboard suits any graphic class.
        throw EInvalidGraphic(SUnknownClipboardFormat);
    }
    auto* bitmap = dynamic_cast<TBitmap*>(Dest);
    if (!bitmap) {
        TPersistent::AssignTo(Dest);
        return;
    }
    OpenClipboardScope open(*this);
    bitmap->LoadFromClipboardFormat(CF_BITMAP, GetClipboardData(CF_BITMAP));
}
