// A wide form shown translucent, or keyed on a colour, on whichever backend
// InstallBackend picks: its display tests read the opacity the desktop is
// told, and see the desktop through the keyed pixels. The only argument is
// the form's alpha (0 to 255) or "--colour-key": then the form is fuchsia,
// the colour it leaves out, but for a red block. "ready" on stdout says the
// form is shown.
#include "platform/backend/Backend.h"
#include "platform/vcl/ExtCtrls.h"
#include "unicode/TntForms.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char16_t* caption = u"Quorvane translucent form";
constexpr Integer formLeft = 40;
constexpr Integer formTop = 40;
constexpr Integer formWidth = 320;
constexpr Integer formHeight = 120;
constexpr const char* colourKeyArgument = "--colour-key";
// The block stands away from the client area's left and bottom edges.
constexpr TRect blockBounds{100, 20, 200, 60};

void keyOnFuchsia(TTntForm& Form) {
    Form.SetColor(clFuchsia);
    Form.SetTransparentColorValue(clFuchsia);
    Form.SetTransparentColor(true);
    auto* block = new TPanel(&Form);
    block->SetBevelOuter(bvNone);
    block->SetColor(clRed);
    block->SetBounds(blockBounds.Left, blockBounds.Top, blockBounds.Width(), blockBounds.Height());
    block->SetParent(&Form);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: translucent-form-demo ALPHA | " << colourKeyArgument << std::endl;
        return 2;
    }
    InstallBackend();
    Application->Initialize();
    std::unique_ptr<TTntForm> form(new TTntForm(nullptr));
    form->SetCaption(caption);
    form->SetBounds(formLeft, formTop, formWidth, formHeight);
    if (std::string(argv[1]) == colourKeyArgument) {
        keyOnFuchsia(*form);
    } else {
        form->SetAlphaBlendValue(static_cast<Byte>(std::stoi(argv[1])));
        form->SetAlphaBlend(true);
    }
    form->Show();
    Application->ProcessMessages();
    std::cout << "ready" << std::endl;
    while (form->Visible())
        Application->HandleMessage();
    return 0;
}
