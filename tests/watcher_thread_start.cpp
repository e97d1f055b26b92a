// Linked into every GoogleTest program of the project. GoogleTest starts a watcher thread
// at a thread's first SCOPED_TRACE or reported result, and ctest runs each test in a
// process that ends right after it. Wine 8 (i386) now and then kills a process that ends
// while one of its threads is still starting (a SIGSEGV in Wine's own signal handler,
// reported by ctest as "Exception: SegFault" after the test has passed). So the watcher
// is started here, before any test, and the program waits until the new thread has run
// its thread attach, which it does only once its start is complete.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

volatile LONG gThreadAttaches = 0;

void NTAPI CountThreadAttach(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) InterlockedIncrement(&gThreadAttaches);
}

class WatcherThreadStarted : public ::testing::Environment {
public:
    void SetUp() override {
        const LONG before = gThreadAttaches;
        { SCOPED_TRACE("start of GoogleTest's watcher thread"); }
        // At most two seconds: without a new thread (another GoogleTest build) there is
        // nothing to wait for.
        for (int waited = 0; gThreadAttaches == before && waited < 2000; ++waited) Sleep(1);
    }
};

::testing::Environment* const kWatcherThreadStarted = ::testing::AddGlobalTestEnvironment(new WatcherThreadStarted);

}  // namespace

// The executable's TLS callbacks, which the loader calls for every thread's start and end.
extern "C" {
__attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK kHudCountThreadAttach = CountThreadAttach;
}
