#include "app/operations.h"

#include "app/format_bytes.h"
#include "app/large_files_window.h"
#include "app/main_layout.h"
#include "app/operations_internal.h"
#include "app/shell_globals.h"
#include "app/worker_messages.h"
#include "app/worker_posts.h"
#include "app/app_messages.h"
#include "engine/browsers.h"
#include "engine/clean_pass.h"
#include "engine/scan.h"
#include "services/i18n/translate.h"
#include "ui/message_box.h"
#include "ui/shell_state.h"

#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace pm {

namespace {

constexpr UINT QuestionFlags = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
constexpr int BrowserWaitPolls = 30;
constexpr DWORD BrowserWaitPollMs = 100;

constexpr wchar_t ScanFailedText[] = L"Не удалось завершить анализ.";
constexpr wchar_t CleanFailedText[] =
    L"Очистка прервана из-за ошибки. Файлы, которые не удалось обработать, сохранены.";

bool idleAndFree() { return !busy && !exitAfterOperation && !ui::exitPending; }

// Every worker thread's mode: a card pulled or a drive emptied while the worker reads it fails the call instead
// of raising the system's "no disk" box from a thread the user never sees (the drive list does the same around
// its own calls).
constexpr UINT WorkerErrorMode = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

// How the running operation ends when its worker never reports; kept from its start until it is joined.
std::function<void()> operationFailureEnding;

// The main window's operations: when no thread can be made, or their report is lost, they end with the
// failure phrase of their phase (endOperationWithoutReport's own ending).
void launchWorker(int phase, const wchar_t* progress, std::function<void()> body) {
    OperationStart start;
    start.phase = phase;
    start.progress = progress;
    startOperation(std::move(start), std::move(body));
}

bool ask(const std::wstring& text, const wchar_t* caption) {
    return ui::showMessageBox(text, caption, QuestionFlags) == IDYES;
}

// A worker's last word after an exception; it never throws, because an exception leaving a worker's body
// would end the whole process.
void postFailureText(const wchar_t* text, const CleanResult* reached = nullptr) noexcept {
    try {
        postWorkerError(new std::wstring(text), reached);
    } catch (...) {
        // Not even the record: a bare message still ends the operation, with its fixed phrase.
        postCompletionRecord(WM_APP_WORKER_ERROR, 0);
    }
}

std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

WorkerThreadMaker makeWorkerThread = startThread;
BrowserWaitCalls browserWaitCalls{requestBrowserClose, runningBrowserNames, Sleep};

void startOperation(OperationStart start, std::function<void()> body) {
    joinWorker();
    cancelRequested = false;  // cleared here only: a Cancel of the last operation never reaches this one
    busy = true;
    operationPhase = start.phase;
    operationOwner = start.owner;
    progressTotal = start.total;
    progressDone = 0;
    shownProgress = 0.0f;
    if (start.progress) progressText = start.progress;
    if (start.status) statusText = start.status;
    operationFailureEnding = std::move(start.endAsFailed);
    layoutMainControls();
    if (start.owner) updateLargeFilesControlsIfReady(start.owner);
    try {
        workerThread = makeWorkerThread([body = std::move(body)] {
            SetThreadErrorMode(WorkerErrorMode, nullptr);
            body();
        });
    } catch (...) {  // no thread, or no memory for it
        endOperationWithoutReport();
    }
}

void endOperationWithoutReport() {
    // Taken out first: the ending joins the worker, which drops the stored one.
    const std::function<void()> ending = std::move(operationFailureEnding);
    operationFailureEnding = nullptr;
    if (ending) {
        ending();
    } else {
        progressText.clear();
        finishWithError(operationFailureText());
    }
}

void joinWorker() {
    if (workerThread.joinable()) workerThread.join();
    busy = false;
    operationPhase = PhaseIdle;
    operationOwner = nullptr;
    operationFailureEnding = nullptr;
}

const wchar_t* operationFailureText() { return operationPhase == PhaseCleaning ? CleanFailedText : ScanFailedText; }

uint64_t selectedCategoryBytes() {
    uint64_t bytes = 0;
    if (cleanSelection[categoryIndex(CleanCategory::Temp)]) bytes += scanReport.categoryBytes[0];
    if (cleanSelection[categoryIndex(CleanCategory::BrowserCache)]) bytes += scanReport.categoryBytes[1];
    if (cleanSelection[categoryIndex(CleanCategory::RecycleBin)])
        bytes += static_cast<uint64_t>(scanReport.recycleBinBytes);
    return bytes;
}

std::wstring cleanConfirmationText() {
    return translate(L"Удалить выбранные файлы?") + L"\n\n" + translate(L"Объём по анализу:") + L" " +
           formatBytes(selectedCategoryBytes()) + L".\n\n" +
           translate(L"Удаление необратимо. Занятые и изменившиеся файлы будут пропущены.");
}

std::wstring recycleBinQuestionText() {
    return translate(L"Полностью очистить вашу корзину?") + L"\n" + translate(L"Файлов:") + L" " +
           formatCount(static_cast<uint64_t>(scanReport.recycleBinItems)) + L". " + translate(L"Объём:") + L" " +
           formatBytes(static_cast<uint64_t>(scanReport.recycleBinBytes)) + L".\n" +
           translate(L"Удалённые файлы восстановить через корзину будет невозможно.");
}

void startScan() {
    if (!idleAndFree() || ui::modalDepth != 0) return;
    lastResultText.clear();
    launchWorker(PhaseScanning, L"Анализ файлов…", [] { runScanWorker(); });
}

void startClean() {
    if (!idleAndFree() || ui::modalDepth != 0 || !analysisPresent) return;
    if (!ask(cleanConfirmationText(), L"Подтверждение очистки")) return;
    if (cleanSelection[categoryIndex(CleanCategory::RecycleBin)] && scanReport.recycleBinItems != 0 &&
        !ask(recycleBinQuestionText(), L"Очистка корзины")) {
        return;
    }
    bool closeBrowsers = false;
    if (cleanSelection[categoryIndex(CleanCategory::BrowserCache)] && ui::currentSettings.close_browsers &&
        !runningBrowserNames().empty()) {
        if (!ask(translate(L"Попросить Chrome, Edge и Firefox закрыться?\nСохраните формы и незавершённую "
                           L"работу. Принудительное завершение не используется."),
                 L"Закрытие браузеров")) {
            return;
        }
        closeBrowsers = true;
    }
    // The questions ran a message loop: an exit, another operation or a destroyed window may have come.
    if (!idleAndFree() || !ui::mainWindow || !IsWindow(ui::mainWindow) || !analysisPresent) return;

    CleanRequest request;
    try {
        request = CleanRequest{scanReport, cleanSelection, closeBrowsers, ui::currentSettings};
    } catch (const std::bad_alloc&) {
        finishWithError(CleanFailedText);  // no memory for the worker's copy of the analysis
        return;
    }
    launchWorker(PhaseCleaning, L"Очистка файлов…",
                 [request = std::move(request)]() mutable { runCleanWorker(std::move(request)); });
}

void runScanWorkerWith(const ProgressCallback& progress) {
    try {
        auto report = std::make_unique<ScanReport>(scanTargets(cancelRequested, progress));
        postCompletion(WM_APP_SCAN_DONE, std::move(report));
    } catch (...) {
        postFailureText(ScanFailedText);
    }
}

void runCleanWorkerWith(CleanRequest request, const ProgressCallback& progress) {
    std::unique_ptr<CleanResult> result;  // outlives the try: what was deleted before a failure is reported
    try {
        if (request.closeBrowsers) {
            browserWaitCalls.requestClose();
            for (int poll = 0; poll < BrowserWaitPolls; ++poll) {
                if (cancelRequested) break;
                if (browserWaitCalls.runningNames().empty()) break;
                browserWaitCalls.pause(BrowserWaitPollMs);
            }
        }
        result = std::make_unique<CleanResult>();
        CleanOptions options;
        options.skipLockedImmediately = request.settings.skip_locked;
        cleanTargets(request.report, request.selection, cancelRequested, progress, options, *result);
        postCompletion(WM_APP_CLEAN_DONE, std::move(result));
    } catch (...) {
        postFailureText(CleanFailedText, result.get());
    }
}

void runScanWorker() { runScanWorkerWith(postProgress); }

void runCleanWorker(CleanRequest request) { runCleanWorkerWith(std::move(request), postProgress); }

}  // namespace pm
