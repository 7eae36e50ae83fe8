// The handle table, the stock objects and the coordinate and clip arithmetic
// of a device context.
#include "platform/win/GdiObjects.h"

#include "platform/win/SysColors.h"

#include <array>
#include <unordered_map>

namespace {

// Handle values start well above the system colour indexes that brush
// parameters also accept, and are never reused.
constexpr std::uintptr_t firstHandleValue = 0x10000;

// Owns every object by the integer value of its handle, so erasing an entry destroys the object
// and the handle simply stops resolving; nextValue only ever counts upward.
struct HandleTable {
    std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
    std::uintptr_t nextValue = firstHandleValue;
};

HandleTable& handleTable() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static HandleTable& table = *new HandleTable;
    return table;
}

// The stock flag is set before the object enters the table, so no other thread can reach it while
// it is still unmarked.
HGDIOBJ insertStock(std::unique_ptr<GdiObject> object) {
    object->stock = true;
    return InsertObject(std::move(object));
}

HGDIOBJ stockBrush(UINT style, COLORREF colour) {
    auto brush = std::make_unique<BrushObject>();
    // A stock brush has no hatch, so the third member is 0.
    brush->logBrush = {style, colour, 0};
    return insertStock(std::move(brush));
}

HGDIOBJ stockPen(UINT style, COLORREF colour) {
    auto pen = std::make_unique<PenObject>();
    // Stock pens are one pixel wide; the y member of the width point is unused and stays 0.
    pen->logPen = {style, {1, 0}, colour};
    return insertStock(std::move(pen));
}

HGDIOBJ stockFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily) {
    auto font = std::make_unique<FontObject>();
    font->logFont.lfHeight = height;
    font->logFont.lfWeight = weight;
    font->logFont.lfCharSet = ANSI_CHARSET;
    font->logFont.lfPitchAndFamily = pitchAndFamily;
    // At most LF_FACESIZE - 1 characters are copied, each ASCII byte widened to one WCHAR, so the
    // last slot of the face name is never written.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        font->logFont.lfFaceName[i] = static_cast<WCHAR>(face[i]);
    return insertStock(std::move(font));
}

// The twenty static colours of the default palette.
HGDIOBJ stockPalette() {
    // Twenty fixed RGB entries, each becoming one PALETTEENTRY with no flags, in the order listed.
    static constexpr std::array<COLORREF, 20> colours = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
        RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
        RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
    auto palette = std::make_unique<PaletteObject>();
    for (COLORREF colour : colours)
        palette->entries.push_back({GetRValue(colour), GetGValue(colour), GetBValue(colour), 0});
    return insertStock(std::move(palette));
}

// The array is indexed directly by the stock constants, so it is sized by the largest one; slots
// that no line below fills stay null because the array is value-initialized, and StockObject
// returns null for them.
constexpr int stockObjectCount = DEFAULT_GUI_FONT + 1;

std::array<HGDIOBJ, stockObjectCount> makeStockObjects() {
    std::array<HGDIOBJ, stockObjectCount> stock{};
    stock[WHITE_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
    stock[LTGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(192, 192, 192));
    stock[GRAY_BRUSH] = stockBrush(BS_SOLID, RGB(128, 128, 128));
    stock[DKGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(64, 64, 64));
    stock[BLACK_BRUSH] = stockBrush(BS_SOLID, RGB(0, 0, 0));
    stock[NULL_BRUSH] = stockBrush(BS_NULL, 0);
    stock[WHITE_PEN] = stockPen(PS_SOLID, RGB(255, 255, 255));
    stock[BLACK_PEN] = stockPen(PS_SOLID, RGB(0, 0, 0));
    stock[NULL_PEN] = stockPen(PS_NULL, 0);
    stock[OEM_FIXED_FONT] = stockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    stock[ANSI_FIXED_FONT] = stockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    stock[ANSI_VAR_FONT] = stockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    stock[SYSTEM_FONT] = stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    stock[DEVICE_DEFAULT_FONT] = stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    stock[DEFAULT_PALETTE] = stockPalette();
    stock[SYSTEM_FIXED_FONT] = stockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    stock[DEFAULT_GUI_FONT] = stockFont("MS Shell Dlg", -11, FW_NORMAL, DEFAULT_PITCH | FF_SWISS);
    return stock;
}

const std::array<HGDIOBJ, stockObjectCount>& stockObjects() {
    // Built once, on the first call; building it calls InsertObject, which locks GdiMutex again
    // while StockObject already holds it, and that works only because the mutex is recursive.
    static const auto stock = makeStockObjects();
    return stock;
}

} // namespace

// Recursive because StockObject and DefaultBitmap hold the lock while InsertObject takes it again.
std::recursive_mutex& GdiMutex() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static std::recursive_mutex& mutex = *new std::recursive_mutex;
    return mutex;
}

HGDIOBJ InsertObject(std::unique_ptr<GdiObject> object) {
    GdiLock lock(GdiMutex());
    HandleTable& table = handleTable();
    std::uintptr_t value = table.nextValue++;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

// The lock is released on return, so the pointer stays valid only until EraseObject removes its
// entry.
GdiObject* LookupObject(HGDIOBJ handle) {
    GdiLock lock(GdiMutex());
    auto& objects = handleTable().objects;
    auto found = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == objects.end() ? nullptr : found->second.get();
}

void EraseObject(HGDIOBJ handle) {
    GdiLock lock(GdiMutex());
    handleTable().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
}

// Values 1 to COLOR_MENUBAR + 1 are read as a system colour index plus one and swapped for that
// colour's brush. For example, a value of 6 uses GetSysColorBrush(5). Real handle values start at
// firstHandleValue, so the two never overlap.
BrushObject* LookupBrush(HGDIOBJ brush) {
    constexpr std::uintptr_t lastSystemColourPlusOne = COLOR_MENUBAR + 1;
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value >= 1 && value <= lastSystemColourPlusOne) brush = GetSysColorBrush(static_cast<int>(value) - 1);
    return LookupObjectOf<BrushObject>(brush, GdiKind::Brush);
}

HGDIOBJ StockObject(int index) {
    GdiLock lock(GdiMutex());
    if (index < 0 || index >= stockObjectCount) return nullptr;
    return stockObjects()[static_cast<std::size_t>(index)];
}

// Created on the first call, with one white pixel, and marked stock so that deleting a DC never
// deletes it.
HBITMAP DefaultBitmap() {
    GdiLock lock(GdiMutex());
    static const HBITMAP bitmap = [] {
        auto object = std::make_unique<BitmapObject>();
        object->surface = std::make_shared<PixelSurface>(1, 1, true);
        object->surface->Fill(PixelWhite);
        object->stock = true;
        return static_cast<HBITMAP>(InsertObject(std::move(object)));
    }();
    return bitmap;
}

HBITMAP InsertBitmap(std::shared_ptr<PixelSurface> surface) {
    auto object = std::make_unique<BitmapObject>();
    object->surface = std::move(surface);
    return static_cast<HBITMAP>(InsertObject(std::move(object)));
}

// Logical to device is a pure translation, because only MM_TEXT is supported. For example, with
// window origin (10, 0) and viewport origin (0, 5), logical (12, 3) becomes device (2, 8).
TPoint DeviceContext::ToDevice(TPoint logical) const {
    return {logical.x - state.windowOrigin.x + state.viewportOrigin.x,
            logical.y - state.windowOrigin.y + state.viewportOrigin.y};
}

// Only the top-left corner is mapped; width and height carry over unchanged because there is no
// scaling.
TRect DeviceContext::ToDevice(const TRect& logical) const {
    TPoint topLeft = ToDevice(TPoint{logical.Left, logical.Top});
    return {topLeft.x, topLeft.y, topLeft.x + logical.Width(), topLeft.y + logical.Height()};
}

// This is the inverse of ToDevice. With the same origins as above, device (2, 8) maps back to
// logical (12, 3).
TPoint DeviceContext::ToLogical(TPoint device) const {
    return {device.x + state.windowOrigin.x - state.viewportOrigin.x,
            device.y + state.windowOrigin.y - state.viewportOrigin.y};
}

// Cached in effectiveClip_ until that member is reset. The result starts from the surface's
// bounds, intersected with the window's visible region and then with the DC's own clip.
const Region& DeviceContext::EffectiveClip() {
    if (effectiveClip_) return *effectiveClip_;
    Region clip;
    if (surface) {
        clip = Region(surface->Bounds());
        // This moves the surface bounds into DC coordinates. For example, a 100 x 50 surface with
        // surfaceOrigin (20, 10) gives (-20, -10, 80, 40), since DC point (0, 0) lies at surface
        // point (20, 10).
        clip.Offset(-surfaceOrigin.x, -surfaceOrigin.y);
    }
    if (visibleRegion) clip = clip.Intersect(*visibleRegion);
    if (state.clip) clip = clip.Intersect(*state.clip);
    effectiveClip_ = std::move(clip);
    return *effectiveClip_;
}
