// The backend's XShmAttach calls, linked into the frames probe, reach this
// definition instead of Xlib's; hidden, it is not offered to the libraries
// the probe loads (cairo's own use of the extension goes to Xlib as before).
#include "platform/backend/tests/SharedMemoryAttachStop.h"

#include <X11/Xlib.h>
// After Xlib.h, which brings the types it uses.
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool stopAtAttach = false;

} // namespace

void StopAtSharedMemoryAttach() {
    stopAtAttach = true;
}

extern "C" __attribute__((visibility("hidden"))) Bool XShmAttach(Display* display, XShmSegmentInfo* segment) {
    using Attach = Bool (*)(Display*, XShmSegmentInfo*);
    static const auto xlibAttach = reinterpret_cast<Attach>(dlsym(RTLD_NEXT, "XShmAttach"));
    const Bool sent = xlibAttach(display, segment);
    if (stopAtAttach) {
        std::printf("attaching %d %d\n", static_cast<int>(getpid()), segment->shmid);
        std::fflush(stdout);
        raise(SIGSTOP);
    }
    return sent;
}
