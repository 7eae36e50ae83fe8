// One process-wide table guarded by a mutex; names are compared by their
// upper-case form, and the lowest free number is reused.
#include "platform/win/Atoms.h"

#include "platform/core/CodePages.h"
#include "platform/win/LastError.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// Names longer than this are refused as invalid parameters.
constexpr std::size_t MaxAtomNameLength = 255;
// Pointer values below this are taken to be integer atoms passed as names, not text to read.
constexpr UINT_PTR IntegerNameLimit = 0x10000;
// The highest number a string atom can be given.
constexpr ATOM LastAtom = 0xFFFF;

// Keeps the spelling of the first add, which GlobalGetAtomName returns; `references` counts adds
// less deletes.
struct AtomEntry {
    WideString name;
    unsigned references = 0;
};

// `entries` is ordered by atom so that lowestFreeAtom can walk it. `atomsByKey` maps each
// upper-case name to its atom, and both change together under `mutex`.
struct AtomTable {
    std::mutex mutex;
    std::map<ATOM, AtomEntry> entries;
    std::unordered_map<WideString, ATOM> atomsByKey;
};

AtomTable& atomTable() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static AtomTable& table = *new AtomTable;
    return table;
}

// Upper-cases each code unit, so "abc" and "ABC" share one atom.
WideString lookupKey(const WideString& name) {
    WideString key = name;
    std::transform(key.begin(), key.end(), key.begin(), WideCharUpper);
    return key;
}

// What a name argument asks for: an integer atom, or a string to look up.
struct AtomRequest {
    std::optional<ATOM> integer;
    WideString name;
    bool valid = true;
};

// Only ASCII digits count, and empty text is not decimal.
bool isDecimal(const WideString& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](WCHAR c) { return c >= u'0' && c <= u'9'; });
}

// Zero and values from MAXINTATOM up are refused.
AtomRequest integerRequest(unsigned long value) {
    AtomRequest request;
    request.valid = value > 0 && value < MAXINTATOM;
    if (request.valid) request.integer = static_cast<ATOM>(value);
    return request;
}

// "#12" asks for integer atom 12. "#" alone and "#1a" are ordinary names. Each step clamps to
// MAXINTATOM, so a long run of digits cannot overflow and ends as an invalid request.
AtomRequest requestFromText(const WideString& text) {
    const WideString digits = text.empty() ? WideString() : text.substr(1);
    if (!text.empty() && text[0] == u'#' && isDecimal(digits)) {
        unsigned long value = 0;
        for (WCHAR digit : digits)
            value = std::min<unsigned long>(value * 10 + (digit - u'0'), MAXINTATOM);
        return integerRequest(value);
    }
    AtomRequest request;
    request.name = text;
    request.valid = !text.empty() && text.size() <= MaxAtomNameLength;
    return request;
}

AtomRequest requestFromName(const void* name, WideString (*text)(const void*)) {
    // A null name is pointer value 0 and so becomes an invalid integer request.
    if (IsIntegerAtomName(name)) return integerRequest(reinterpret_cast<UINT_PTR>(name));
    return requestFromText(text(name));
}

WideString wideText(const void* name) {
    return static_cast<LPCWSTR>(name);
}

WideString ansiText(const void* name) {
    return AnsiToWide(static_cast<LPCSTR>(name));
}

// Walks the taken atoms upward from MAXINTATOM and stops at the first gap. Taken MAXINTATOM,
// MAXINTATOM+1 and MAXINTATOM+3 give MAXINTATOM+2. The check before `++` keeps the 16-bit value
// from wrapping past LastAtom.
std::optional<ATOM> lowestFreeAtom(const AtomTable& table) {
    ATOM candidate = MAXINTATOM;
    for (const auto& [atom, entry] : table.entries) {
        if (atom != candidate) break;
        if (candidate == LastAtom) return std::nullopt;
        ++candidate;
    }
    return candidate;
}

ATOM addAtom(const AtomRequest& request) {
    if (!request.valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Integer atoms are never stored or counted.
    if (request.integer) return *request.integer;
    AtomTable& table = atomTable();
    std::lock_guard lock(table.mutex);
    const WideString key = lookupKey(request.name);
    // A name already added, in any letter case, gets its existing atom, and one more reference is
    // counted.
    if (auto found = table.atomsByKey.find(key); found != table.atomsByKey.end()) {
        ++table.entries[found->second].references;
        return found->second;
    }
    std::optional<ATOM> atom = lowestFreeAtom(table);
    if (!atom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    table.entries[*atom] = {request.name, 1};
    table.atomsByKey[key] = *atom;
    return *atom;
}

// Looks up only; the reference count is not changed.
ATOM findAtom(const AtomRequest& request) {
    if (!request.valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (request.integer) return *request.integer;
    AtomTable& table = atomTable();
    std::lock_guard lock(table.mutex);
    auto found = table.atomsByKey.find(lookupKey(request.name));
    if (found != table.atomsByKey.end()) return found->second;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

std::optional<WideString> atomName(ATOM atom) {
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    // Integer atoms need no table entry: atom 5 is named "#5".
    if (atom < MAXINTATOM) {
        const std::string number = std::to_string(atom);
        return u"#" + WideString(number.begin(), number.end());
    }
    AtomTable& table = atomTable();
    std::lock_guard lock(table.mutex);
    auto found = table.entries.find(atom);
    if (found != table.entries.end()) return found->second.name;
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
}

// Copies at most `size - 1` units and always ends with a terminator. It returns the count copied,
// so "Hello" into size 3 gives "He" and 2.
template <typename Char, typename Text> UINT copyName(const Text& name, Char* buffer, int size) {
    if (size <= 0 || !buffer) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::size_t count = std::min(name.size(), static_cast<std::size_t>(size) - 1);
    std::copy_n(name.begin(), count, buffer);
    buffer[count] = 0;
    return static_cast<UINT>(count);
}

} // namespace

bool IsIntegerAtomName(const void* name) {
    return reinterpret_cast<UINT_PTR>(name) < IntegerNameLimit;
}

// ANSI names are widened before lookup, so the A and W calls share one table.
ATOM GlobalAddAtomA(LPCSTR name) {
    return addAtom(requestFromName(name, ansiText));
}

ATOM GlobalAddAtomW(LPCWSTR name) {
    return addAtom(requestFromName(name, wideText));
}

ATOM GlobalDeleteAtom(ATOM atom) {
    // Integer atoms have nothing to delete and report success.
    if (atom < MAXINTATOM) return 0;
    AtomTable& table = atomTable();
    std::lock_guard lock(table.mutex);
    auto found = table.entries.find(atom);
    if (found == table.entries.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        // Returning the atom itself, not 0, marks the failure.
        return atom;
    }
    // The last reference removes both the name's key and its entry, which frees the number for
    // lowestFreeAtom.
    if (--found->second.references == 0) {
        table.atomsByKey.erase(lookupKey(found->second.name));
        table.entries.erase(found);
    }
    return 0;
}

ATOM GlobalFindAtomA(LPCSTR name) {
    return findAtom(requestFromName(name, ansiText));
}

ATOM GlobalFindAtomW(LPCWSTR name) {
    return findAtom(requestFromName(name, wideText));
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    std::optional<WideString> name = atomName(atom);
    // The name is converted to ANSI first, so the count returned is in ANSI characters.
    return name ? copyName(WideToAnsi(*name), buffer, size) : 0;
}

UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size) {
    std::optional<WideString> name = atomName(atom);
    return name ? copyName(*name, buffer, size) : 0;
}
