// The scan and the clean-up as operations of the window: their starters, the worker bodies, and the join.
#pragma once

#include "engine/clean_types.h"
#include "engine/scan_types.h"
#include "services/state/app_settings.h"

#include <windows.h>

#include <cstdint>
#include <functional>

namespace pm {

// What the clean-up worker owns for its whole run: copies made on the UI thread when it starts.
struct CleanRequest {
    ScanReport report;
    CleanSelection selection{};
    bool closeBrowsers = false;  // the user agreed to ask the browsers to close
    AppSettings settings;        // skip_locked becomes the clean pass's locked-file policy
};

// How an operation of any window enters the busy state, and how it ends when its worker's report never comes.
struct OperationStart {
    int phase = 0;                      // an OperationPhase
    HWND owner = nullptr;               // the large-files window whose operation it is; null for the main window's
    uint64_t total = 0;                 // progressTotal until the first report
    const wchar_t* progress = nullptr;  // progressText from the start, when the operation names itself there
    const wchar_t* status = nullptr;    // statusText from the start, likewise
    // Ends the operation on the UI thread as its failed worker would (the shell idle again): at once when no
    // thread can be made, or when the worker's report could not reach the main window. Empty: the main
    // window's ending, operationFailureText() of the phase.
    std::function<void()> endAsFailed;
};

// The one way into an operation, for every starter: joins a finished worker, clears the cancel flag, sets
// busy, the phase, the owner, the progress and the texts, lays the windows out, then runs the body on the
// worker thread (whose error mode keeps the system's "no disk" boxes away).
void startOperation(OperationStart start, std::function<void()> body);
// Ends the running operation whose report was lost, with its own failure (endAsFailed, else the phrase of its
// phase).
void endOperationWithoutReport();

// Starts a scan on the worker thread (silently nothing while busy, exiting or a box is open).
void startScan();
// Asks the clean-up questions, then starts the clean-up of the analysis on the worker thread.
void startClean();
// Joins a finished worker and returns the shell to idle; the running operation's failure ending is dropped.
void joinWorker();
// The fixed failure phrase of the running scan or clean-up (the scan's when neither runs).
const wchar_t* operationFailureText();
// Bytes of the analysis in the categories selected for the clean-up.
uint64_t selectedCategoryBytes();

// Worker bodies: each ends by posting its completion message (WM_APP+2 / +3, or WM_APP+5).
void runScanWorker();
void runCleanWorker(CleanRequest request);

}  // namespace pm
