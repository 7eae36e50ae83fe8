// The fixed answers are tables of the classic values; the live ones come from
// the graphics layer (screen size), the kernel (/proc) and the user database.
#include "platform/win/SystemInfo.h"

#include "platform/core/CodePages.h"
#include "platform/win/Gdi.h"
#include "platform/win/LastError.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- Settable state -----------------------------------------------------------------

constexpr LANGID EnglishUnitedStates = 0x0409;
// The language is put in both the low and the high 16 bits of the layout handle.
constexpr int KeyboardLayoutShift = 16;
// The version reported until SetReportedVersion changes it.
constexpr DWORD DefaultMajorVersion = 5;
constexpr DWORD DefaultMinorVersion = 1;
constexpr DWORD DefaultBuildNumber = 2600;

// Everything the setters below can change, guarded by one mutex that each accessor locks for its
// own read or write.
struct SystemSettings {
    std::mutex mutex;
    // An area with zero or negative width or height counts as unset and falls back to the whole
    // screen.
    RECT workArea;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    DWORD majorVersion = DefaultMajorVersion;
    DWORD minorVersion = DefaultMinorVersion;
    DWORD buildNumber = DefaultBuildNumber;
    // The answers for SM_DBCSENABLED and SM_MIDEASTENABLED.
    bool farEast = false;
    bool middleEast = false;
    LANGID keyboardLanguage = EnglishUnitedStates;
    BeepHandler beep;
    // When unset, the version text is the kernel's name and release.
    std::optional<WideString> servicePack;
    // When set, GlobalMemoryStatus returns it instead of reading /proc.
    std::optional<MEMORYSTATUS> memoryStatus;
};

// Never freed: a window kept in a static reads the metrics and parameters
// until the very end of the process.
SystemSettings& settings() {
    static SystemSettings& state = *new SystemSettings;
    return state;
}

// ---- Metrics ----------------------------------------------------------------------

struct ClassicMetric {
    int index;
    int value;
};

constexpr int ScrollBarSize = 16;
constexpr int CaptionHeight = 19;
constexpr int CaptionButtonSize = 18;
constexpr int FixedFrame = 3;
constexpr int SizingFrame = 4;
constexpr int IconSize = 32;
constexpr int SmallIconSize = 16;
constexpr int MenuHeight = 19;
constexpr int MenuCheckSize = 13;
constexpr int DoubleClickArea = 4;
constexpr int DragThreshold = 4;
constexpr int MinimumWindowWidth = 112;
constexpr int MinimumWindowHeight = 27;
constexpr int MouseButtons = 3;

// Fixed answers to GetSystemMetrics, searched in order. An index not listed falls to the screen
// metrics, then to the locale metrics, then to 0.
constexpr ClassicMetric ClassicMetrics[] = {
    {SM_CXVSCROLL, ScrollBarSize},
    {SM_CYHSCROLL, ScrollBarSize},
    {SM_CYVSCROLL, ScrollBarSize},
    {SM_CXHSCROLL, ScrollBarSize},
    {SM_CYVTHUMB, ScrollBarSize},
    {SM_CXHTHUMB, ScrollBarSize},
    {SM_CYCAPTION, CaptionHeight},
    {SM_CXSIZE, CaptionButtonSize},
    {SM_CYSIZE, CaptionButtonSize},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1},
    {SM_CXDLGFRAME, FixedFrame},
    {SM_CYDLGFRAME, FixedFrame},
    {SM_CXFRAME, SizingFrame},
    {SM_CYFRAME, SizingFrame},
    {SM_CXICON, IconSize},
    {SM_CYICON, IconSize},
    {SM_CXCURSOR, IconSize},
    {SM_CYCURSOR, IconSize},
    {SM_CXSMICON, SmallIconSize},
    {SM_CYSMICON, SmallIconSize},
    {SM_CYMENU, MenuHeight},
    {SM_CXMENUSIZE, CaptionButtonSize},
    {SM_CYMENUSIZE, CaptionButtonSize},
    {SM_CXMENUCHECK, MenuCheckSize},
    {SM_CYMENUCHECK, MenuCheckSize},
    {SM_CXDOUBLECLK, DoubleClickArea},
    {SM_CYDOUBLECLK, DoubleClickArea},
    {SM_CXDRAG, DragThreshold},
    {SM_CYDRAG, DragThreshold},
    {SM_CXMIN, MinimumWindowWidth},
    {SM_CYMIN, MinimumWindowHeight},
    {SM_CXMINTRACK, MinimumWindowWidth},
    {SM_CYMINTRACK, MinimumWindowHeight},
    {SM_MOUSEPRESENT, 1},
    {SM_MOUSEWHEELPRESENT, 1},
    {SM_CMOUSEBUTTONS, MouseButtons},
    {SM_SWAPBUTTON, 0},
    {SM_CMONITORS, 1},
    {SM_SAMEDISPLAYFORMAT, 1},
    {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0},
};

constexpr UINT DoubleClickTime = 500;
constexpr UINT CaretBlinkTime = 530;

// Takes the settings lock itself, so a caller must not hold it; the mutex is not recursive.
RECT currentWorkArea() {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    if (state.workArea.Width() > 0 && state.workArea.Height() > 0) return state.workArea;
    const SIZE screen = ScreenSize();
    return {0, 0, screen.cx, screen.cy};
}

// One screen at the origin is assumed, so the virtual screen is the screen.
std::optional<int> screenMetric(int index) {
    const SIZE screen = ScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.cy;
    case SM_CXFULLSCREEN:
        return currentWorkArea().Width();
    case SM_CYFULLSCREEN:
        // The full-screen height leaves out one caption.
        return currentWorkArea().Height() - CaptionHeight;
    case SM_CXMAXIMIZED:
        // The maximized size runs one sizing frame past each side of the work area: a 1024-wide
        // area gives 1032.
        return currentWorkArea().Width() + 2 * SizingFrame;
    case SM_CYMAXIMIZED:
        return currentWorkArea().Height() + 2 * SizingFrame;
    default:
        return std::nullopt;
    }
}

std::optional<int> localeMetric(int index) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    if (index == SM_DBCSENABLED) return state.farEast ? 1 : 0;
    if (index == SM_MIDEASTENABLED) return state.middleEast ? 1 : 0;
    return std::nullopt;
}

// ---- Non-client metrics -------------------------------------------------------------

constexpr int BorderWidth = 1;
constexpr int SmallCaptionWidth = 12;
constexpr int SmallCaptionHeight = 15;
// A negative height asks for the character height rather than the cell height.
constexpr LONG InterfaceFontHeight = -11;
constexpr char InterfaceFontFace[] = "Tahoma";

template <typename LogFont> LogFont interfaceFont(LONG weight) {
    LogFont font{};
    font.lfHeight = InterfaceFontHeight;
    font.lfWeight = weight;
    font.lfCharSet = ANSI_CHARSET;
    // Copies the face name together with its terminator.
    std::copy(std::begin(InterfaceFontFace), std::end(InterfaceFontFace), font.lfFaceName);
    return font;
}

template <typename Metrics, typename LogFont> bool fillNonClientMetrics(Metrics* target) {
    constexpr UINT sizeWithoutPadding = offsetof(Metrics, iPaddedBorderWidth);
    // Accepts the size without iPaddedBorderWidth as well as the full size; any other cbSize, or a
    // null pointer, is refused.
    if (!target || (target->cbSize != sizeWithoutPadding && target->cbSize != sizeof(Metrics))) return false;
    Metrics metrics;
    metrics.cbSize = target->cbSize;
    metrics.iBorderWidth = BorderWidth;
    metrics.iScrollWidth = ScrollBarSize;
    metrics.iScrollHeight = ScrollBarSize;
    metrics.iCaptionWidth = CaptionButtonSize;
    metrics.iCaptionHeight = CaptionButtonSize;
    metrics.lfCaptionFont = interfaceFont<LogFont>(FW_BOLD);
    metrics.iSmCaptionWidth = SmallCaptionWidth;
    metrics.iSmCaptionHeight = SmallCaptionHeight;
    metrics.lfSmCaptionFont = interfaceFont<LogFont>(FW_BOLD);
    metrics.iMenuWidth = CaptionButtonSize;
    metrics.iMenuHeight = CaptionButtonSize;
    metrics.lfMenuFont = interfaceFont<LogFont>(FW_NORMAL);
    metrics.lfStatusFont = interfaceFont<LogFont>(FW_NORMAL);
    metrics.lfMessageFont = interfaceFont<LogFont>(FW_NORMAL);
    // Only the part the caller's structure has room for is written.
    std::memcpy(static_cast<void*>(target), &metrics, target->cbSize);
    return true;
}

constexpr UINT WheelScrollLines = 3;

// Answers three actions. Any other action, a null parameter where one is written, or a refused
// metrics size sets ERROR_INVALID_PARAMETER and returns FALSE.
template <typename Metrics, typename LogFont> BOOL systemParametersInfo(UINT action, LPVOID parameter) {
    bool answered = false;
    if (action == SPI_GETWHEELSCROLLLINES && parameter) {
        *static_cast<UINT*>(parameter) = WheelScrollLines;
        answered = true;
    } else if (action == SPI_GETWORKAREA && parameter) {
        *static_cast<RECT*>(parameter) = currentWorkArea();
        answered = true;
    } else if (action == SPI_GETNONCLIENTMETRICS) {
        answered = fillNonClientMetrics<Metrics, LogFont>(static_cast<Metrics*>(parameter));
    }
    if (!answered) SetLastError(ERROR_INVALID_PARAMETER);
    return answered ? TRUE : FALSE;
}

// ---- Version ----------------------------------------------------------------------

// "Linux 6.1.0": the kernel's name and the numbered part of its release.
WideString kernelNameAndRelease() {
    utsname names{};
    if (uname(&names) != 0) return {};
    std::string release = names.release;
    // Cuts the release at its first character that is neither a digit nor a dot, dropping any
    // suffix after the number. A release made only of those characters stays whole.
    release.erase(std::min(release.find_first_not_of("0123456789."), release.size()));
    return AnsiToWide(std::string(names.sysname) + " " + release);
}

// The last of the 128 characters stays the terminator.
template <typename Character, std::size_t Size>
void copyServicePack(const WideString& text, Character (&target)[Size]) {
    // Narrow structures receive the text converted to the ANSI code page first.
    if constexpr (sizeof(Character) == 1) {
        const AnsiString narrow = WideToAnsi(text);
        std::copy_n(narrow.begin(), std::min(narrow.size(), Size - 1), target);
    } else {
        std::copy_n(text.begin(), std::min(text.size(), Size - 1), target);
    }
}

// Accepts the plain and the extended structure sizes. The extended fields are written only when
// the caller's size says they exist.
template <typename Plain, typename Extended> BOOL getVersion(Plain* info) {
    if (!info ||
        (info->dwOSVersionInfoSize != sizeof(Plain) && info->dwOSVersionInfoSize != sizeof(Extended))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    info->dwMajorVersion = state.majorVersion;
    info->dwMinorVersion = state.minorVersion;
    info->dwBuildNumber = state.buildNumber;
    info->dwPlatformId = state.platformId;
    // Cleared first, so the copied text is terminated and no earlier bytes remain.
    std::fill(std::begin(info->szCSDVersion), std::end(info->szCSDVersion), 0);
    copyServicePack(state.servicePack ? *state.servicePack : kernelNameAndRelease(), info->szCSDVersion);
    if (info->dwOSVersionInfoSize == sizeof(Extended)) {
        auto* extended = static_cast<Extended*>(info);
        extended->wServicePackMajor = 0;
        extended->wServicePackMinor = 0;
        extended->wSuiteMask = 0;
        // Extended callers get a workstation with zero service pack numbers and no suites.
        extended->wProductType = VER_NT_WORKSTATION;
        extended->wReserved = 0;
    }
    return TRUE;
}

// ---- Memory -----------------------------------------------------------------------

constexpr SIZE_T BytesPerKibibyte = 1024;
// The user part of a 64-bit address space on Linux: 128 TiB less one page.
constexpr SIZE_T UserAddressSpace = (SIZE_T{1} << 47) - 4096;
constexpr SIZE_T PercentScale = 100;

// The "Name: value kB" lines of a /proc file, in bytes.
std::map<std::string, SIZE_T> readKernelFigures(const char* path) {
    std::map<std::string, SIZE_T> figures;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t colon = line.find(':');
        // Lines without a colon are skipped.
        if (colon == std::string::npos) continue;
        std::istringstream value(line.substr(colon + 1));
        SIZE_T amount = 0;
        std::string unit;
        // Lines whose value is not a number are skipped. A value with no unit, or a unit other
        // than kB, is kept as it stands.
        if (!(value >> amount)) continue;
        value >> unit;
        // For example, "MemTotal: 16384 kB" becomes 16777216. A repeated name keeps its last
        // value.
        figures[line.substr(0, colon)] = unit == "kB" ? amount * BytesPerKibibyte : amount;
    }
    return figures;
}

SIZE_T figure(const std::map<std::string, SIZE_T>& figures, const std::string& name) {
    auto found = figures.find(name);
    // A name that is missing reads as 0.
    return found == figures.end() ? 0 : found->second;
}

SIZE_T availablePhysicalMemory(const std::map<std::string, SIZE_T>& figures) {
    // The kernel's own estimate is used whenever the file has one.
    if (figures.contains("MemAvailable")) return figure(figures, "MemAvailable");
    // Kernels before 3.14 do not estimate it; free memory plus caches comes close.
    return figure(figures, "MemFree") + figure(figures, "Buffers") + figure(figures, "Cached");
}

// ---- User and computer names --------------------------------------------------------

constexpr std::size_t UserEntrySizeWhenUnknown = 16384;
constexpr std::size_t HostNameCapacity = 256;

// Tries the password database for the effective user, then USER and LOGNAME when they are
// non-empty, and falls back to the numeric user id as text.
WideString userName() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may report no limit, as −1; a fixed size is used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : UserEntrySizeWhenUnknown);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
        return UTF8Decode(result->pw_name);
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* value = std::getenv(variable); value && *value) return UTF8Decode(value);
    return UTF8Decode(std::to_string(geteuid()));
}

WideString computerName() {
    char host[HostNameCapacity] = {};
    // One byte is held back, so the name stays terminated even if gethostname truncates it. On
    // failure the name is LOCALHOST.
    if (gethostname(host, sizeof host - 1) != 0) return u"LOCALHOST";
    std::string name(host);
    // Keeps only the part before the first dot, cut to MAX_COMPUTERNAME_LENGTH characters; it is
    // upper-cased below.
    name = name.substr(0, name.find('.')).substr(0, MAX_COMPUTERNAME_LENGTH);
    WideString wide = UTF8Decode(name);
    std::transform(wide.begin(), wide.end(), wide.begin(), WideCharUpper);
    return wide;
}

template <typename Char, typename Text> void copyWithTerminator(const Text& text, Char* buffer) {
    // The buffer must hold text.size() + 1 elements; the callers check this first.
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
}

// *size in and out counts the terminator.
template <typename Char, typename Text> BOOL copyUserName(const Text& name, Char* buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // For example, "root" needs 5. A buffer of 4 fails with *size set to 5.
    const DWORD needed = static_cast<DWORD>(name.size() + 1);
    // A null buffer fails like a short one and still reports the size needed.
    const bool fits = buffer && *size >= needed;
    *size = needed;
    if (!fits) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    copyWithTerminator(name, buffer);
    return TRUE;
}

// *size counts the terminator going in and on failure, not on success.
template <typename Char, typename Text> BOOL copyComputerName(const Text& name, Char* buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A shortfall reports ERROR_BUFFER_OVERFLOW, not ERROR_INSUFFICIENT_BUFFER as the user name
    // does.
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    copyWithTerminator(name, buffer);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

// ---- Locale -----------------------------------------------------------------------

constexpr LCTYPE LocaleTypeFlags = 0xC0000000; // LOCALE_NOUSEROVERRIDE and LOCALE_USE_CP_ACP
// The low 10 bits of a LANGID hold the primary language; the rest is the sublanguage.
constexpr LANGID PrimaryLanguageMask = 0x03FF;
constexpr UINT WesternEuropeanCodePage = 1252;

struct LanguageCodePage {
    LANGID primaryLanguage;
    UINT codePage;
};

// The ANSI code page of each language whose page is not the Western European one.
constexpr LanguageCodePage LanguageCodePages[] = {
    {0x01, 1256}, {0x02, 1251}, {0x05, 1250}, {0x08, 1253}, {0x0D, 1255}, {0x0E, 1250},
    {0x11, 932},  {0x12, 949},  {0x15, 1250}, {0x18, 1250}, {0x19, 1251}, {0x1A, 1250},
    {0x1B, 1250}, {0x1C, 1250}, {0x1E, 874},  {0x1F, 1254}, {0x20, 1256}, {0x22, 1251},
    {0x23, 1251}, {0x24, 1250}, {0x25, 1257}, {0x26, 1257}, {0x27, 1257}, {0x29, 1256},
    {0x2A, 1258}, {0x2F, 1251}, {0x3F, 1251}, {0x40, 1251}, {0x44, 1251}, {0x50, 1251},
};

constexpr LANGID ChineseLanguage = 0x04;
constexpr LANGID ChinesePeoplesRepublic = 0x0804;
constexpr LANGID ChineseSingapore = 0x1004;
constexpr UINT SimplifiedChineseCodePage = 936;
constexpr UINT TraditionalChineseCodePage = 950;

// Chinese is split by sublanguage: the two named locales get the simplified page and every other
// Chinese locale the traditional one. Languages absent from the table get the Western European
// page.
UINT ansiCodePageOfLanguage(LANGID language) {
    const LANGID primary = language & PrimaryLanguageMask;
    if (primary == ChineseLanguage)
        return language == ChinesePeoplesRepublic || language == ChineseSingapore
                   ? SimplifiedChineseCodePage
                   : TraditionalChineseCodePage;
    for (const LanguageCodePage& entry : LanguageCodePages)
        if (entry.primaryLanguage == primary) return entry.codePage;
    return WesternEuropeanCodePage;
}

// The three special locale ids stand for the default, taken to be EnglishUnitedStates. Other ids
// keep their low 16 bits, which form the LANGID.
LANGID languageOf(LCID locale) {
    const LANGID language = static_cast<LANGID>(locale);
    if (locale == LOCALE_NEUTRAL || locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT)
        return EnglishUnitedStates;
    return language;
}

struct LocaleValue {
    LCTYPE type;
    const char* text;
};

// Fixed currency and number answers, the same for every locale.
constexpr LocaleValue UserLocaleValues[] = {
    {LOCALE_SCURRENCY, "$"},      {LOCALE_SMONDECIMALSEP, "."}, {LOCALE_SMONTHOUSANDSEP, ","},
    {LOCALE_SMONGROUPING, "3;0"}, {LOCALE_ICURRDIGITS, "2"},    {LOCALE_ICURRENCY, "0"},
    {LOCALE_INEGCURR, "0"},       {LOCALE_ILZERO, "1"},
};

std::optional<std::string> localeValue(LCID locale, LCTYPE type) {
    // The flag bits are masked off, so they change nothing in the answer.
    type &= ~LocaleTypeFlags;
    if (type == LOCALE_IDEFAULTANSICODEPAGE)
        return std::to_string(ansiCodePageOfLanguage(languageOf(locale)));
    for (const LocaleValue& entry : UserLocaleValues)
        if (entry.type == type) return entry.text;
    return std::nullopt;
}

// A size of 0 asks only for the length, terminator included: "3;0" needs 4. A type with no answer
// sets ERROR_INVALID_FLAGS and returns 0.
template <typename Char> int getLocaleInfo(LCID locale, LCTYPE type, Char* buffer, int size) {
    const std::optional<std::string> value = localeValue(locale, type);
    if (!value) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const int needed = static_cast<int>(value->size() + 1);
    if (size == 0) return needed;
    if (!buffer || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    copyWithTerminator(*value, buffer);
    return needed;
}

} // namespace

int GetSystemMetrics(int index) {
    for (const ClassicMetric& metric : ClassicMetrics)
        if (metric.index == index) return metric.value;
    if (std::optional<int> value = screenMetric(index)) return *value;
    // An index with no answer anywhere gives 0.
    return localeMetric(index).value_or(0);
}

UINT GetDoubleClickTime() {
    return DoubleClickTime;
}

UINT GetCaretBlinkTime() {
    return CaretBlinkTime;
}

// Only the action and pvParam are used; the other two arguments are ignored.
BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
    return systemParametersInfo<NONCLIENTMETRICSA, LOGFONTA>(action, pvParam);
}

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID pvParam, UINT) {
    return systemParametersInfo<NONCLIENTMETRICSW, LOGFONTW>(action, pvParam);
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    return getVersion<OSVERSIONINFOA, OSVERSIONINFOEXA>(info);
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
    return getVersion<OSVERSIONINFOW, OSVERSIONINFOEXW>(info);
}

KernelNames GetKernelNames() {
    utsname names{};
    // Empty names are returned when uname fails.
    if (uname(&names) != 0) return {};
    return {names.sysname, names.release, names.version};
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    // A status that was set is returned as it stands, apart from dwLength. Otherwise the figures
    // are read from /proc on every call.
    if (!status) return;
    {
        // The lock is held only for this check; reading /proc runs unlocked.
        SystemSettings& state = settings();
        std::lock_guard lock(state.mutex);
        if (state.memoryStatus) {
            *status = *state.memoryStatus;
            status->dwLength = sizeof(MEMORYSTATUS);
            return;
        }
    }
    const auto memory = readKernelFigures("/proc/meminfo");
    const auto process = readKernelFigures("/proc/self/status");
    MEMORYSTATUS result;
    result.dwLength = sizeof(MEMORYSTATUS);
    result.dwTotalPhys = figure(memory, "MemTotal");
    // Available memory is capped at the total, so the subtraction for the load stays in range.
    result.dwAvailPhys = std::min(availablePhysicalMemory(memory), result.dwTotalPhys);
    result.dwTotalPageFile = result.dwTotalPhys + figure(memory, "SwapTotal");
    result.dwAvailPageFile = result.dwAvailPhys + figure(memory, "SwapFree");
    result.dwTotalVirtual = UserAddressSpace;
    // VmSize is this process's mapped size. It is capped, so the subtraction cannot go below 0.
    result.dwAvailVirtual = UserAddressSpace - std::min(figure(process, "VmSize"), UserAddressSpace);
    // Percent of physical memory in use: 8 GiB total with 2 GiB available gives 75.
    if (result.dwTotalPhys > 0)
        result.dwMemoryLoad =
            static_cast<DWORD>((result.dwTotalPhys - result.dwAvailPhys) * PercentScale / result.dwTotalPhys);
    *status = result;
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    return copyUserName(WideToAnsi(userName()), buffer, size);
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
    return copyUserName(userName(), buffer, size);
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    return copyComputerName(WideToAnsi(computerName()), buffer, size);
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
    return copyComputerName(computerName(), buffer, size);
}

BOOL MessageBeep(UINT type) {
    // The handler is copied under the lock and called outside it, so a handler may call
    // SetBeepHandler without a deadlock. The result is TRUE even with no handler set.
    BeepHandler handler;
    {
        SystemSettings& state = settings();
        std::lock_guard lock(state.mutex);
        handler = state.beep;
    }
    if (handler) handler(type);
    return TRUE;
}

LCID GetUserDefaultLCID() {
    // The user, system and thread locales are all EnglishUnitedStates whatever the settings.
    return EnglishUnitedStates;
}

LCID GetSystemDefaultLCID() {
    return EnglishUnitedStates;
}

LCID GetThreadLocale() {
    return EnglishUnitedStates;
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size) {
    return getLocaleInfo(locale, type, buffer, size);
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR buffer, int size) {
    return getLocaleInfo(locale, type, buffer, size);
}

UINT GetACP() {
    return SystemAnsiCodePage;
}

HKL GetKeyboardLayout(DWORD) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    // The layout of a language's own keyboard carries the language's number too.
    const UINT_PTR language = state.keyboardLanguage;
    // Language 0x0409 gives a layout of 0x04090409.
    return reinterpret_cast<HKL>(language | (language << KeyboardLayoutShift));
}

// An empty or inverted area brings back the fallback to the whole screen.
void SetWorkArea(const RECT& area) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    state.workArea = area;
}

void SetReportedVersion(DWORD platformId, DWORD majorVersion, DWORD minorVersion, DWORD buildNumber) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    state.platformId = platformId;
    state.majorVersion = majorVersion;
    state.minorVersion = minorVersion;
    state.buildNumber = buildNumber;
}

// Replaces the kernel name and release in the version text.
void SetReportedServicePack(const WideString& text) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    state.servicePack = text;
}

// nullopt goes back to reading /proc.
void SetReportedMemoryStatus(const std::optional<MEMORYSTATUS>& status) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    state.memoryStatus = status;
}

void SetSystemLocaleFlags(bool farEast, bool middleEast) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    state.farEast = farEast;
    state.middleEast = middleEast;
}

void SetKeyboardLanguage(LANGID language) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    state.keyboardLanguage = language;
}

// An empty handler makes MessageBeep do nothing.
void SetBeepHandler(BeepHandler handler) {
    SystemSettings& state = settings();
    std::lock_guard lock(state.mutex);
    state.beep = std::move(handler);
}
