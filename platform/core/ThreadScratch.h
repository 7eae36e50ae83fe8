// Scratch space a thread keeps between calls. It must still be there when the
// main thread draws while the statics are destroyed at the end of the process,
// after the thread's own objects have gone: a window kept in a static makes
// its neighbours repaint as it goes.
#pragma once

// The calling thread's T, made on first use. It goes when the thread ends;
// one asked for after that (the main thread at the end of the process) is
// made anew and never freed.
template <typename T> T& ThreadScratch() {
    struct Release {
        T*& scratch;
        ~Release() {
            delete scratch;
            scratch = nullptr;
        }
    };
    // A plain pointer: its storage lasts as long as the thread, past its objects.
    thread_local T* scratch = nullptr;
    thread_local Release release{scratch};
    if (!scratch) scratch = new T;
    return *scratch;
}
