// Procedure tokens: every token is an object of this unit; conversion handles
// are interned per (token, charset) so that reading a slot twice gives the same
// value, as callers compare them. A call holds its token alive, so a bound
// method may free its own token while it runs.
#include "platform/win/WindowProcedures.h"

#include <map>
#include <memory>
#include <mutex>

// Kind selects what InvokeProcedure uses: function for Function, method for Method, original for
// Conversion.
struct WindowProcedure {
    enum class Kind { Function, Method, Conversion };
    Kind kind = Kind::Function;
    WindowProcFunction function = nullptr;
    WindowProcMethod method;
    ProcedureSlot original;
};

namespace {

// functions and conversions intern tokens so that equal inputs yield one token; live owns every
// object and is what lookups and calls consult; mutex guards all three maps.
struct ProcedureTable {
    std::mutex mutex;
    std::map<WindowProcFunction, WNDPROC> functions;
    std::map<std::pair<WNDPROC, CharSet>, WNDPROC> conversions;
    std::map<WNDPROC, std::shared_ptr<WindowProcedure>> live;

    // The token is the object's own address, so it is unique among live objects; every caller here
    // holds mutex.
    WNDPROC insert(std::shared_ptr<WindowProcedure> procedure) {
        WNDPROC token = procedure.get();
        live.emplace(token, std::move(procedure));
        return token;
    }
};

ProcedureTable& table() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static ProcedureTable& procedures = *new ProcedureTable;
    return procedures;
}

// Returns a shared copy, so the object outlives its removal from live while the caller holds it;
// an unknown token gives null.
std::shared_ptr<WindowProcedure> lookup(WNDPROC procedure) {
    ProcedureTable& procedures = table();
    std::lock_guard lock(procedures.mutex);
    auto found = procedures.live.find(procedure);
    return found == procedures.live.end() ? nullptr : found->second;
}

// operator[] inserts a null entry on first use, which is then filled, so every read of {P, Wide}
// returns the same handle.
WNDPROC conversionHandle(const ProcedureSlot& slot) {
    ProcedureTable& procedures = table();
    std::lock_guard lock(procedures.mutex);
    WNDPROC& handle = procedures.conversions[{slot.procedure, slot.charSet}];
    if (!handle) {
        auto conversion = std::make_shared<WindowProcedure>();
        conversion->kind = WindowProcedure::Kind::Conversion;
        conversion->original = slot;
        handle = procedures.insert(std::move(conversion));
    }
    return handle;
}

} // namespace

// Interned per function pointer: repeated calls with one function return one token; null returns
// null and adds no entry.
WNDPROC WindowProcFromFunction(WindowProcFunction function) {
    if (!function) return nullptr;
    ProcedureTable& procedures = table();
    std::lock_guard lock(procedures.mutex);
    WNDPROC& token = procedures.functions[function];
    if (!token) {
        auto procedure = std::make_shared<WindowProcedure>();
        procedure->function = function;
        token = procedures.insert(std::move(procedure));
    }
    return token;
}

// Each call makes a fresh token; only FreeWindowProcObject removes it.
WNDPROC CreateWindowProcObject(WindowProcMethod method) {
    auto procedure = std::make_shared<WindowProcedure>();
    procedure->kind = WindowProcedure::Kind::Method;
    procedure->method = std::move(method);
    ProcedureTable& procedures = table();
    std::lock_guard lock(procedures.mutex);
    return procedures.insert(std::move(procedure));
}

// released is declared before lock, so it is destroyed after the mutex unlocks and the bound
// method is destroyed outside the lock. Unknown tokens and non-Method tokens are left alone.
void FreeWindowProcObject(WNDPROC procedure) {
    std::shared_ptr<WindowProcedure> released;
    ProcedureTable& procedures = table();
    std::lock_guard lock(procedures.mutex);
    auto found = procedures.live.find(procedure);
    if (found == procedures.live.end() || found->second->kind != WindowProcedure::Kind::Method) return;
    released = std::move(found->second);
    procedures.live.erase(found);
}

WNDPROC ProcedureAsSeenBy(const ProcedureSlot& slot, CharSet reader) {
    if (!slot.procedure || slot.charSet == reader) return slot.procedure;
    return conversionHandle(slot);
}

// Writing back a value read earlier restores the original slot: storing the handle for {P, Wide}
// through an ANSI call gives {P, Wide}, not {handle, Ansi}.
ProcedureSlot ProcedureSetBy(WNDPROC value, CharSet writer) {
    ProcedureSlot original;
    if (IsConversionHandle(value, original)) return original;
    return {value, writer};
}

bool IsConversionHandle(WNDPROC procedure, ProcedureSlot& original) {
    std::shared_ptr<WindowProcedure> found = lookup(procedure);
    if (!found || found->kind != WindowProcedure::Kind::Conversion) return false;
    original = found->original;
    return true;
}

bool IsValidProcedure(WNDPROC procedure) {
    return lookup(procedure) != nullptr;
}

// held keeps the object alive through the call even if the method frees its own token. Unknown
// tokens return 0; a conversion forwards the same arguments to its original procedure.
LRESULT InvokeProcedure(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<WindowProcedure> held = lookup(procedure);
    if (!held) return 0;
    switch (held->kind) {
    case WindowProcedure::Kind::Function:
        return held->function(window, message, wParam, lParam);
    case WindowProcedure::Kind::Method:
        return held->method(window, message, wParam, lParam);
    case WindowProcedure::Kind::Conversion:
        return InvokeProcedure(held->original.procedure, window, message, wParam, lParam);
    }
    return 0;
}
