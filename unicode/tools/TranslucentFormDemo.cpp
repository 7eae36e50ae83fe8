// A wide form shown translucent on whichever backend InstallBackend picks:
// its display test reads the opacity the desktop is told. The form's alpha
// (0 to 255) is the only argument; "ready" on stdout says the form is shown.
#include "platform/backend/Backend.h"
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: translucent-form-demo ALPHA" << std::endl;
        return 2;
    }
    InstallBackend();
    Application->Initialize();
    std::unique_ptr<TTntForm> form(new TTntForm(nullptr));
    form->SetCaption(caption);
    form->SetBounds(formLeft, formTop, formWidth, formHeight);
    form->SetAlphaBlendValue(static_cast<Byte>(std::stoi(argv[1])));
    form->SetAlphaBlend(true);
    form->Show();
    Application->ProcessMessages();
    std::cout << "ready" << std::endl;
    while (form->Visible())
        Application->HandleMessage();
    return 0;
}
