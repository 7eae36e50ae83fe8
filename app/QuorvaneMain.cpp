// The executable: the desktop backend when there is a display, then the program.
#include "app/Program.h"
#include "platform/backend/Backend.h"
#include "platform/core/ProcessMemory.h"

int main() {
    LayHeapInLargePages();
    InstallBackend();
    return WinMain();
}
