// GoogleTest entry shared by every test executable.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

HANDLE mainThread = nullptr;
volatile LONG testsFinished = 0;

// Wine's GDI+ ends the calling thread on some degenerate shapes, silently and with exit code 0; on the
// main thread that ends the process with 0, which CTest would count as a pass. This watcher outlives
// such a main thread and ends the process with a failure that says what happened.
DWORD WINAPI watchMainThread(void*) {
    WaitForSingleObject(mainThread, INFINITE);
    if (InterlockedCompareExchange(&testsFinished, 0, 0) != 0) return 0;
    std::fflush(stdout);
    std::fputs("\ntest_main: the main thread ended in the middle of a case, without an exception or a message "
               "(as Wine's GDI+ ends a thread on some degenerate shapes): failed\n",
               stderr);
    std::fflush(stderr);
    ExitProcess(3);
}

}  // namespace

int main(int argc, char** argv) {
    // Binary mode: CTest parses the test list line by line, and text mode would add a CR to every name.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, SYNCHRONIZE,
                        FALSE, 0)) {
        if (HANDLE watcher = CreateThread(nullptr, 64 * 1024, watchMainThread, nullptr, 0, nullptr)) {
            CloseHandle(watcher);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    InterlockedExchange(&testsFinished, 1);
    return result;
}
