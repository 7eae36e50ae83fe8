// Backend selection and the adapters that let the clipboard and the shell
// reach the installed backend.
#include "platform/backend/Backend.h"

#include "platform/backend/HeadlessBackend.h"
#include "platform/core/CodePages.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Shell.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Every call goes straight to the backend. The adapter holds a strong reference, so the backend
// lives at least as long as the installed clipboard. Clear sends empty text, which the headless
// backend stores as no clipboard text.
class BackendClipboard : public SystemClipboard {
public:
    explicit BackendClipboard(std::shared_ptr<Backend> backend) : backend_(std::move(backend)) {}
    std::optional<WideString> GetText() override { return backend_->ClipboardText(); }
    std::optional<std::uint64_t> ChangeCount() override { return backend_->ClipboardChangeCount(); }
    void SetText(const WideString& text) override { backend_->SetClipboardText(text); }
    void OfferText(std::shared_ptr<const ClipboardText> text) override {
        backend_->OfferClipboardText(std::move(text));
    }
    void Clear() override { backend_->SetClipboardText(WideString()); }
    void OfferSelection(const WideString& text) override { backend_->SetSelectionText(text); }

private:
    std::shared_ptr<Backend> backend_;
};

// An empty value counts the same as an unset one, so DISPLAY= with nothing after it names no
// display.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The match is exact and case-sensitive: "Headless" or "headless " falls through to the desktop
// backend.
bool headlessAsked() {
    const char* chosen = std::getenv("QUORVANE_BACKEND");
    return chosen && std::string(chosen) == "headless";
}

// DISPLAY wins when both are set. An empty result means that neither variable names a display.
std::string displayNamed() {
    if (const char* display = variable("DISPLAY")) return display;
    if (const char* display = variable("WAYLAND_DISPLAY")) return display;
    return {};
}

// The desktop backend when a display is there and it can be opened; the
// headless one only when asked for by name.
std::shared_ptr<Backend> desktopBackend() {
    if (headlessAsked()) return std::make_shared<HeadlessBackend>();
    if (displayNamed().empty()) EndWithoutADisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // OpenDesktopBackend is a weak symbol, so its address is null when no definition is linked in;
    // the check has to come before the call.
    if (!OpenDesktopBackend) EndWithoutADisplay("built without the desktop backend");
    if (std::shared_ptr<Backend> backend = OpenDesktopBackend()) return backend;
    // EndWithoutADisplay does not return, so control never reaches the end of this non-void
    // function.
    EndWithoutADisplay();
}

} // namespace

void InstallAsBackend(const std::shared_ptr<Backend>& backend) {
    SetBackend(backend);
    SetSystemClipboard(std::make_shared<BackendClipboard>(backend));
    // The opener holds only a weak reference, so the shell does not keep the backend alive. Once
    // the backend is gone, opening a target returns false.
    std::weak_ptr<Backend> opener = backend;
    SetShellOpener([opener](const std::string& target) {
        std::shared_ptr<Backend> installed = opener.lock();
        return installed && installed->OpenUrl(UTF8Decode(target));
    });
}

void EndWithoutADisplay(const std::string& reason) {
    // The message reads, for example, "prog: cannot open display :0 (built without the desktop
    // backend)". The display part is left out when none is named, and the parenthesis is left out
    // when there is no reason.
    std::string line = std::string(program_invocation_short_name) + ": cannot open display";
    if (const std::string display = displayNamed(); !display.empty()) line += " " + display;
    if (!reason.empty()) line += " (" + reason + ")";
    std::cerr << line << std::endl;
    std::exit(1);
}

std::shared_ptr<Backend> InstallBackend() {
    std::shared_ptr<Backend> backend = desktopBackend();
    InstallAsBackend(backend);
    return backend;
}
