// Pieces of the scan and clean-up operations, for tests.
#pragma once

#include "app/operations.h"
#include "engine/scan_types.h"

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pm {

// The worker bodies with the progress callback they hand to the engine.
void runScanWorkerWith(const ProgressCallback& progress);
void runCleanWorkerWith(CleanRequest request, const ProgressCallback& progress);

// How the starters make the worker thread: std::thread itself, or for tests one that fails as a system
// without threads to spare does.
using WorkerThreadMaker = std::thread (*)(std::function<void()> body);
extern WorkerThreadMaker makeWorkerThread;

// What the clean-up's wait for the browsers it asked to close calls: the engine's request and list, and the
// pause between polls; tests count the polls through stand-ins.
struct BrowserWaitCalls {
    bool (*requestClose)();
    std::vector<std::wstring> (*runningNames)();
    void(WINAPI* pause)(DWORD milliseconds);
};
extern BrowserWaitCalls browserWaitCalls;

// The first question of a clean-up and the Recycle Bin question, in the current language.
std::wstring cleanConfirmationText();
std::wstring recycleBinQuestionText();

}  // namespace pm
