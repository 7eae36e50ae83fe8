/*
 * The About box's form. A class description registers the label, bevel and panel classes and binds
 * the form's fields and handlers by name, so that the form resource read in the constructor can
 * find them. On create, the value labels get the kernel's names, the service-pack text, the
 * physical memory and the memory load. Each paint lays the shared gradient over the client area. A
 * click on the form closes it, and a click on the link label hands its caption to the shell.
 */
#include "app/About.h"

#include "app/Gradient.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/Shell.h"
#include "platform/win/SystemInfo.h"
#include "rx/RXCtrls.h"

TAboutForm* AboutForm = nullptr;

namespace {

// Blue grows faster here than behind the splash window.
constexpr Integer BlueFactor = 445;
// Kibibytes from bytes.
constexpr int KibibyteShift = 10;

// The form resource names its components' classes, and they must be known by those names before
// LoadFormResource reads it. Each class is registered only when GetClass finds no class of that
// name yet.
void registerComponentClasses() {
    for (TClass component : {ClassOf<TLabel>(), ClassOf<TBevel>(), ClassOf<TSecretPanel>()})
        if (!GetClass(component->ClassName())) RegisterClass(component);
}

// Built once during static initialisation. The strings given to Field and Method are the names the
// form resource binds, so a renamed member must keep its string here.
const TClass aboutFormClass = DescribeClass<TAboutForm, TForm>([](TClassBuilder<TAboutForm>& c) {
    registerComponentClasses();
#define FIELD(name) c.Field(#name, &TAboutForm::name)
    FIELD(Label14);
    FIELD(Label13);
    FIELD(Label15);
    FIELD(SecretPanel1);
    FIELD(HyperLink);
    FIELD(Bevel1);
    FIELD(Label9);
    FIELD(Label10);
    FIELD(Label11);
    FIELD(Label12);
    FIELD(Label7);
    FIELD(Label8);
    FIELD(Label1);
    FIELD(Label2);
    FIELD(Label3);
    FIELD(Label4);
    FIELD(Label5);
    FIELD(Label6);
#undef FIELD
    c.Method("AbtFormCreate", &TAboutForm::AbtFormCreate);
    c.Method("FormPaint", &TAboutForm::FormPaint);
    c.Method("FormClick", &TAboutForm::FormClick);
    c.Method("HyperLinkClick", &TAboutForm::HyperLinkClick);
});

} // namespace

// Loading the resource creates the components and fills the fields described above by their names.
TAboutForm::TAboutForm(TComponent* AOwner) : TForm(AOwner) {
    LoadFormResource();
}

void TAboutForm::AbtFormCreate(TObject*) {
    showVersion();
    showMemory();
}

// The kernel's own names: the Windows version that GetVersionEx reports for
// the program's checks is not the system the user runs.
void TAboutForm::showVersion() {
    const KernelNames kernel = GetKernelNames();
    Label1->SetCaption(kernel.Name);
    Label2->SetCaption(kernel.Release);
    Label3->SetCaption(kernel.Version);
    // GetVersionExA reads the size field to learn which structure it fills, so the size is set
    // before the call.
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof version;
    // Only the service-pack string of the result is shown; the version numbers are taken from the
    // kernel's names above.
    GetVersionExA(&version);
    Label4->SetCaption(version.szCSDVersion);
}

void TAboutForm::showMemory() {
    MEMORYSTATUS memory;
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    // The total physical memory in bytes, shifted right by 10 to whole kibibytes. For example,
    // 536870912 bytes become 524288 and show as "524,288 kB"; the quoted part of the format is
    // literal text.
    Label5->SetCaption(FormatFloat("#,###' kB'", static_cast<double>(memory.dwTotalPhys >> KibibyteShift)));
    // The share of memory in use, 0 to 100; "%%" prints one percent sign, so 37 shows as "37 %".
    Label6->SetCaption(Format("%d %%", {static_cast<Integer>(memory.dwMemoryLoad)}));
}

void TAboutForm::FormPaint(TObject*) {
    // The gradient is built afresh at each paint from the current client size, so a resized window
    // gets a gradient of its new size.
    PaintGradient(Canvas(), ClientWidth(), ClientHeight(), BlueFactor);
}

// Only the window's own surface closes it; a label takes its clicks itself.
void TAboutForm::FormClick(TObject*) {
    Close();
}

// The caption itself is the target of the shell's "open" verb, with the form's window as owner of
// anything the shell shows.
void TAboutForm::HyperLinkClick(TObject*) {
    ShellExecuteA(Handle(), "open", HyperLink->Caption().c_str(), nullptr, nullptr, SW_SHOW);
}
