// A window with one hot-key field, focused, on whichever backend InstallBackend
// picks: the field's display test types into it on a real display. It says on
// stdout, one line each:
//   at X Y WIDTH HEIGHT   the field's client area on the screen
//   ready                 the window is shown and the field has the focus
#include "editor/SynEditMiscClasses.h"
#include "platform/backend/Backend.h"
#include "platform/vcl/Forms.h"

#include <iostream>
#include <string>

namespace {

constexpr const char* caption = "Quorvane hot key";
constexpr Integer formWidth = 320;
constexpr Integer formHeight = 120;
constexpr Integer fieldLeft = 20;
constexpr Integer fieldTop = 20;
constexpr Integer fieldWidth = 200;
constexpr Integer fieldHeight = 26;

void announce(TSynHotKey& field) {
    const TPoint origin = field.ClientToScreen({0, 0});
    std::cout << "at " << origin.x << " " << origin.y << " " << field.ClientWidth() << " "
              << field.ClientHeight() << std::endl;
    std::cout << "ready" << std::endl;
}

} // namespace

int main() {
    InstallBackend();
    Application->Initialize();
    TForm form(nullptr);
    form.SetCaption(caption);
    form.SetBounds(40, 40, formWidth, formHeight);
    auto* field = new TSynHotKey(&form);
    field->SetBounds(fieldLeft, fieldTop, fieldWidth, fieldHeight);
    field->SetColor(clWindow);
    field->SetParent(&form);
    form.Show();
    field->SetFocus();
    Application->ProcessMessages();
    announce(*field);
    while (form.Visible())
        Application->HandleMessage();
    return 0;
}
