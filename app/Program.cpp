/*
 * Starts the program: Tnt forms are set up, the application is initialized, and the splash is
 * shown while the main form is created, then stepped through its pauses and freed before the
 * message loop runs. Any exception thrown during start or run is shown as a start failure, the
 * finalization calls run either way, and 0 is returned.
 */
#include "app/Program.h"

#include "app/LanguageFile.h"
#include "app/Main.h"
#include "app/Splash.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Messages.h"
#include "unicode/TntForms.h"

namespace {

void showSplash() {
    SplashForm = NewForm<TSplashForm>(nullptr);
    SplashForm->Show();
    // Handling the pending messages here lets the splash paint before creating the main form holds
    // the thread.
    Application->ProcessMessages();
}

// No messages are handled meanwhile: the bar paints itself at each step.
void advanceSplash() {
    for (DWORD pause : SplashPauses) {
        SendMessageA(SplashForm->ProgressBar1->Handle(), PBM_DELTAPOS, 1, 0);
        Sleep(pause);
    }
}

void closeSplash() {
    delete SplashForm;
    SplashForm = nullptr;
}

} // namespace

int WinMain() {
    try {
        InitializeTntForms();
        Application->Initialize();
        showSplash();
        Application->CreateForm(MainForm);
        advanceSplash();
        closeSplash();
        Application->Run();
    } catch (const Exception& error) {
        ShowStartFailure(error);
    } catch (...) {
        // A throw that is not an Exception is still reported, with an empty message.
        ShowStartFailure(Exception(""));
    }
    FinalizeTntForms();
    DoneApplication();
    return 0;
}
