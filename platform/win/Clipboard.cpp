// One clipboard for the process, guarded by a mutex. Text formats made from
// the other are kept once made, until the formats change. Whenever the
// clipboard is about to be read while closed, the desktop's text is fetched
// and compared with the text the formats hold, the last exchanged with the
// desktop, unless the desktop's change count says nothing happened since
// that exchange. The desktop's text is kept as it came, each text format's
// block made from it when first asked for; the program's text is offered to
// the desktop where its block lies. A large text is so written once each way.
#include "platform/win/Clipboard.h"

#include "platform/core/CodePages.h"
#include "platform/core/ProcessMemory.h"
#include "platform/win/Gdi.h"
#include "platform/win/LastError.h"
#include "platform/win/SystemInfo.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr UINT FirstRegisteredFormat = 0xC000;
constexpr UINT LastRegisteredFormat = 0xFFFF;
constexpr std::size_t MaxFormatNameLength = 255;

class MemorySystemClipboard : public SystemClipboard {
public:
    std::optional<WideString> GetText() override { return text_; }
    void SetText(const WideString& text) override {
        text_ = text;
        ++changes_;
    }
    void Clear() override {
        text_.reset();
        ++changes_;
    }
    std::optional<std::uint64_t> ChangeCount() override { return changes_; }

private:
    std::optional<WideString> text_;
    std::uint64_t changes_ = 0;
};

struct PlacedFormat {
    UINT format = 0;
    // Null for a text taken from the desktop until a reader asks for its block.
    HANDLE data = nullptr;
};

// ---- Global memory holding text ---------------------------------------------------

// The units of a block up to its first terminating zero.
template <typename Unit> std::size_t unitsBeforeZero(const Unit* units, HANDLE block) {
    const std::size_t capacity = GlobalSize(block) / sizeof(Unit);
    return static_cast<std::size_t>(std::find(units, units + capacity, Unit{0}) - units);
}

template <typename Unit> std::basic_string_view<Unit> beforeZero(std::basic_string_view<Unit> text) {
    return text.substr(0, std::min(text.find(Unit{0}), text.size()));
}

// A block of `length` units and their terminating zero; the caller writes the
// units, which are not cleared first.
template <typename Unit> HANDLE textBlock(std::size_t length, Unit*& units) {
    HANDLE block = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(Unit));
    units = static_cast<Unit*>(GlobalLock(block));
    if (units) units[length] = 0;
    return block;
}

HANDLE wideBlockOf(std::u16string_view text) {
    WideChar* units = nullptr;
    HANDLE block = textBlock(text.size(), units);
    if (units) {
        std::copy(text.begin(), text.end(), units);
        GlobalUnlock(block);
    }
    return block;
}

// Windows converts between the two through the ANSI code page, straight from
// block to block, as AnsiToWide and WideToAnsi convert: a large text is
// written once.
HANDLE ansiBlockOf(std::u16string_view text) {
    // ASCII, which the ANSI code page keeps as it is, is the common case and
    // is only narrowed.
    if (std::all_of(text.begin(), text.end(), [](WideChar unit) { return unit < 0x80; })) {
        char* bytes = nullptr;
        HANDLE block = textBlock(text.size(), bytes);
        if (bytes) {
            std::transform(text.begin(), text.end(), bytes,
                           [](WideChar unit) { return static_cast<char>(unit); });
            GlobalUnlock(block);
        }
        return block;
    }
    const auto length = static_cast<Integer>(text.size());
    const Integer needed =
        length == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    char* bytes = nullptr;
    HANDLE block = textBlock(static_cast<std::size_t>(needed), bytes);
    if (bytes) {
        if (needed > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes, needed, nullptr, nullptr);
        GlobalUnlock(block);
    }
    return block;
}

HANDLE wideBlockFromAnsi(HANDLE ansiBlock) {
    const auto* bytes = static_cast<const AnsiChar*>(GlobalLock(ansiBlock));
    if (!bytes) return nullptr;
    const std::size_t length = unitsBeforeZero(bytes, ansiBlock);
    WideChar* units = nullptr;
    HANDLE block = textBlock(length, units);
    if (units) {
        std::transform(bytes, bytes + length, units, AnsiCharToWide);
        GlobalUnlock(block);
    }
    GlobalUnlock(ansiBlock);
    return block;
}

HANDLE ansiBlockFromWide(HANDLE wideBlock) {
    const auto* units = static_cast<const WideChar*>(GlobalLock(wideBlock));
    if (!units) return nullptr;
    HANDLE block = ansiBlockOf(std::u16string_view(units, unitsBeforeZero(units, wideBlock)));
    GlobalUnlock(wideBlock);
    return block;
}

// A placed text block as the desktop is offered it, sharing the block's
// memory; null when the block cannot be read.
template <typename Unit> std::shared_ptr<const ClipboardText> sharedText(HANDLE block) {
    std::shared_ptr<const std::byte> memory = GlobalShare(block);
    if (!memory) return nullptr;
    const auto* units = reinterpret_cast<const Unit*>(memory.get());
    const std::basic_string_view<Unit> text(units, unitsBeforeZero(units, block));
    return std::make_shared<const ClipboardText>(std::move(memory), text);
}

HANDLE localeBlock(LCID locale) {
    HANDLE block = GlobalAlloc(GHND, sizeof(LCID));
    if (void* memory = GlobalLock(block)) {
        std::memcpy(memory, &locale, sizeof locale);
        GlobalUnlock(block);
    }
    return block;
}

// What the clipboard does with data it lets go of.
void freeFormatData(UINT format, HANDLE data) {
    if (!data) return;
    if (format == CF_BITMAP) {
        DeleteObject(data);
        return;
    }
    // The private and GDI-object ranges hold values the program frees itself.
    const bool ownedByProgram = (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) ||
                                (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
    if (!ownedByProgram) GlobalFree(data);
}

// ---- The clipboard ------------------------------------------------------------------

class ClipboardState {
public:
    std::mutex mutex;

    bool openedByCaller() const { return open_ && openThread_ == std::this_thread::get_id(); }

    BOOL open(HWND window) {
        if (open_) {
            if (openedByCaller() && openWindow_ == window) return TRUE;
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        takeOverDesktopText();
        open_ = true;
        openWindow_ = window;
        openThread_ = std::this_thread::get_id();
        changed_ = false;
        return TRUE;
    }

    void close() {
        if (changed_) {
            addLocaleToText();
            giveTextToDesktop();
        }
        open_ = false;
        openWindow_ = nullptr;
    }

    void empty() {
        freeAll();
        owner_ = openWindow_;
        changed_ = true;
    }

    void set(UINT format, HANDLE data) {
        forgetMadeFormats();
        auto placed = findPlaced(format);
        if (placed != placed_.end()) {
            if (placed->data != data) freeFormatData(format, placed->data);
            if (!placed->data) takenText_.reset();
            placed->data = data;
        } else {
            placed_.push_back({format, data});
        }
        changed_ = true;
    }

    HANDLE get(UINT format) {
        if (auto placed = findPlaced(format); placed != placed_.end()) {
            // The desktop's text gets its block when first asked for.
            if (!placed->data) {
                placed->data = wideBlockOf(takenTextBeforeZero());
                if (placed->data) takenText_.reset();
            }
            return placed->data;
        }
        if (auto made = madeFormats_.find(format); made != madeFormats_.end()) return made->second;
        HANDLE data = makeFormat(format);
        if (data) madeFormats_[format] = data;
        return data;
    }

    // Placed formats in order, then those that can be made from them.
    std::vector<UINT> formats() const {
        std::vector<UINT> result;
        for (const PlacedFormat& placed : placed_)
            result.push_back(placed.format);
        for (UINT format : {CF_UNICODETEXT, CF_TEXT})
            if (!isPlaced(format) && isPlaced(sourceFormatOf(format))) result.push_back(format);
        return result;
    }

    // Called while the clipboard is closed, before its contents are looked at.
    void takeOverDesktopText() {
        if (open_) return;
        // Asked before the text: a change between the two is then fetched next time.
        const std::optional<std::uint64_t> change = system().ChangeCount();
        if (desktopTextKnown_ && change && change == desktopChange_) return;
        desktopChange_ = change;
        std::optional<WideString> text = system().GetText();
        // A moved count may be the program's own text coming back, which is no change.
        if (desktopTextKnown_ && holdsText(text)) return;
        desktopTextKnown_ = true;
        freeAll();
        owner_ = nullptr;
        if (!text) return;
        // Kept as it came: a reader of either text format has its block made
        // from it on request, and nothing else copies it.
        takenText_ = std::make_shared<const WideString>(std::move(*text));
        placed_.push_back({CF_UNICODETEXT, nullptr});
        addLocaleToText();
    }

    HWND owner() const { return owner_; }
    HWND openWindow() const { return open_ ? openWindow_ : nullptr; }

    // Null while the default (in memory) is in use.
    std::shared_ptr<SystemClipboard> installedSystem() const { return system_; }

    void setSystem(std::shared_ptr<SystemClipboard> clipboard) {
        system_ = std::move(clipboard);
        desktopTextKnown_ = false;
    }

    UINT registerFormat(const WideString& name) {
        const WideString key = upperCase(name);
        auto found = std::find(formatKeys_.begin(), formatKeys_.end(), key);
        if (found != formatKeys_.end())
            return FirstRegisteredFormat + static_cast<UINT>(found - formatKeys_.begin());
        if (FirstRegisteredFormat + formatKeys_.size() > LastRegisteredFormat) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        formatKeys_.push_back(key);
        return FirstRegisteredFormat + static_cast<UINT>(formatKeys_.size() - 1);
    }

private:
    static WideString upperCase(WideString text) {
        std::transform(text.begin(), text.end(), text.begin(), WideCharUpper);
        return text;
    }

    SystemClipboard& system() {
        if (!system_) system_ = std::make_shared<MemorySystemClipboard>();
        return *system_;
    }

    std::vector<PlacedFormat>::iterator findPlaced(UINT format) {
        return std::find_if(placed_.begin(), placed_.end(),
                            [&](const PlacedFormat& p) { return p.format == format; });
    }
    bool isPlaced(UINT format) const {
        return std::any_of(placed_.begin(), placed_.end(),
                           [&](const PlacedFormat& p) { return p.format == format; });
    }
    HANDLE placedData(UINT format) const {
        for (const PlacedFormat& placed : placed_)
            if (placed.format == format) return placed.data;
        return nullptr;
    }

    // The format another one is made from, when that one is placed.
    static UINT sourceFormatOf(UINT format) {
        if (format == CF_UNICODETEXT) return CF_TEXT;
        if (format == CF_TEXT) return CF_UNICODETEXT;
        return 0;
    }

    // The desktop's text as readers of a block see it.
    std::u16string_view takenTextBeforeZero() const { return beforeZero(std::u16string_view(*takenText_)); }

    bool textTakenFromDesktop() const { return isPlaced(CF_UNICODETEXT) && !placedData(CF_UNICODETEXT); }

    // Windows converts between the two through the ANSI code page.
    HANDLE makeFormat(UINT format) const {
        if (!isPlaced(sourceFormatOf(format))) return nullptr;
        if (format == CF_TEXT && textTakenFromDesktop()) return ansiBlockOf(takenTextBeforeZero());
        HANDLE source = placedData(sourceFormatOf(format));
        if (!source) return nullptr;
        return format == CF_UNICODETEXT ? wideBlockFromAnsi(source) : ansiBlockFromWide(source);
    }

    // The text the formats hold, as the desktop is offered it: the Unicode
    // text when placed, else the ANSI text; null when neither is there or its
    // block cannot be read.
    std::shared_ptr<const ClipboardText> text() const {
        if (textTakenFromDesktop())
            return std::make_shared<const ClipboardText>(takenText_, takenTextBeforeZero());
        if (HANDLE wide = placedData(CF_UNICODETEXT)) return sharedText<WideChar>(wide);
        if (HANDLE ansi = placedData(CF_TEXT)) return sharedText<AnsiChar>(ansi);
        return nullptr;
    }

    // Whether `desktop` is the text last exchanged with the desktop, which
    // the formats hold while that is known: the program's own text coming
    // back is no change.
    bool holdsText(const std::optional<WideString>& desktop) const {
        if (textTakenFromDesktop()) return desktop && *desktop == *takenText_;
        const std::shared_ptr<const ClipboardText> held = text();
        if (!held || !desktop) return !held && !desktop;
        return *held == *desktop;
    }

    void addLocaleToText() {
        if ((isPlaced(CF_TEXT) || isPlaced(CF_UNICODETEXT)) && !isPlaced(CF_LOCALE)) {
            const auto language = static_cast<LANGID>(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)));
            placed_.push_back({CF_LOCALE, localeBlock(language)});
        }
    }

    // The desktop is offered the text where it lies, without a copy.
    void giveTextToDesktop() {
        if (std::shared_ptr<const ClipboardText> current = text())
            system().OfferText(std::move(current));
        else
            system().Clear();
        desktopTextKnown_ = true;
        desktopChange_ = system().ChangeCount();
    }

    void forgetMadeFormats() {
        for (const auto& [format, data] : madeFormats_)
            freeFormatData(format, data);
        madeFormats_.clear();
    }

    void freeAll() {
        forgetMadeFormats();
        for (const PlacedFormat& placed : placed_)
            freeFormatData(placed.format, placed.data);
        placed_.clear();
        takenText_.reset();
    }

    bool open_ = false;
    HWND openWindow_ = nullptr;
    std::thread::id openThread_;
    HWND owner_ = nullptr;
    bool changed_ = false;
    std::vector<PlacedFormat> placed_;
    std::map<UINT, HANDLE> madeFormats_;
    std::shared_ptr<SystemClipboard> system_;
    bool desktopTextKnown_ = false;
    std::optional<std::uint64_t> desktopChange_;
    // The text taken from the desktop while the formats hold it.
    std::shared_ptr<const WideString> takenText_;
    std::vector<WideString> formatKeys_;
};

ClipboardState& clipboard() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static ClipboardState& state = *new ClipboardState;
    return state;
}

// Runs `action` when the caller has the clipboard open, else reports why not.
template <typename Result, typename Action> Result whenOpenedByCaller(Result failure, Action action) {
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    if (!state.openedByCaller()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return failure;
    }
    return action(state);
}

UINT registerFormat(const WideString& name) {
    if (name.empty() || name.size() > MaxFormatNameLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    return state.registerFormat(name);
}

} // namespace

ClipboardText::ClipboardText(WideString text) : isAnsi_(false) {
    auto owned = std::make_shared<const WideString>(std::move(text));
    wide_ = *owned;
    owner_ = std::move(owned);
}

WideString ClipboardText::ToWide() const {
    WideString text;
    ReserveInLargePages(text, isAnsi_ ? ansi_.size() : wide_.size());
    if (isAnsi_)
        std::transform(ansi_.begin(), ansi_.end(), std::back_inserter(text), AnsiCharToWide);
    else
        text.assign(wide_);
    return text;
}

bool ClipboardText::operator==(const WideString& text) const {
    if (!isAnsi_) return wide_ == text;
    return std::equal(ansi_.begin(), ansi_.end(), text.begin(), text.end(),
                      [](AnsiChar byte, WideChar unit) { return AnsiCharToWide(byte) == unit; });
}

BOOL OpenClipboard(HWND newOwner) {
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    return state.open(newOwner);
}

BOOL CloseClipboard() {
    return whenOpenedByCaller(FALSE, [](ClipboardState& state) {
        state.close();
        return TRUE;
    });
}

BOOL EmptyClipboard() {
    return whenOpenedByCaller(FALSE, [](ClipboardState& state) {
        state.empty();
        return TRUE;
    });
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (format == 0 || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return whenOpenedByCaller<HANDLE>(nullptr, [&](ClipboardState& state) {
        state.set(format, data);
        return data;
    });
}

HANDLE GetClipboardData(UINT format) {
    return whenOpenedByCaller<HANDLE>(nullptr, [&](ClipboardState& state) { return state.get(format); });
}

UINT EnumClipboardFormats(UINT format) {
    return whenOpenedByCaller(0u, [&](ClipboardState& state) {
        const std::vector<UINT> formats = state.formats();
        auto next = format == 0 ? formats.begin() : std::find(formats.begin(), formats.end(), format);
        if (format != 0 && next != formats.end()) ++next;
        SetLastError(ERROR_SUCCESS);
        return next == formats.end() ? 0u : *next;
    });
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    state.takeOverDesktopText();
    const std::vector<UINT> formats = state.formats();
    return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

int CountClipboardFormats() {
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    state.takeOverDesktopText();
    return static_cast<int>(state.formats().size());
}

HWND GetClipboardOwner() {
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    return state.owner();
}

HWND GetOpenClipboardWindow() {
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    return state.openWindow();
}

UINT RegisterClipboardFormatA(LPCSTR name) {
    return registerFormat(name ? AnsiToWide(name) : WideString());
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
    return registerFormat(name ? WideString(name) : WideString());
}

void OfferSelectedText(const WideString& text) {
    std::shared_ptr<SystemClipboard> desktop;
    {
        ClipboardState& state = clipboard();
        std::lock_guard lock(state.mutex);
        desktop = state.installedSystem();
    }
    if (desktop) desktop->OfferSelection(text);
}

void SetSystemClipboard(std::shared_ptr<SystemClipboard> desktop) {
    ClipboardState& state = clipboard();
    std::lock_guard lock(state.mutex);
    state.setSystem(std::move(desktop));
}
