// The Clean PC page's gauge through pelmirt.exe, driven from this process: a clean-up of a tiny share
// (1 KB of old temporary files beside 8 GiB of browser cache, the caches unticked) eases the ring toward
// that share and then back to 0, through the tiny arcs Wine's GDI+ cannot take; the program must still
// run afterwards.
#include "engine/scan.h"
#include "services/i18n/translate.h"
#include "services/state/state_file.h"
#include "tests/app/history_lines.h"
#include "tests/app/ops_window.h"
#include "tests/engine/clean_fixtures.h"
#include "tests/engine/location_fixtures.h"
#include "tests/support/app_driver.h"
#include "tests/support/test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace pm {
namespace {

constexpr uint64_t CacheBytes = 8ULL << 30;

using test::waitForRecord;

void command(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// A file of the size with no data written: Wine makes it a sparse file of the host.
bool makeSparseFile(const std::wstring& path, uint64_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return sized;
}

class GaugeEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        PM_REQUIRE_PRIVATE_RECYCLE_BIN();
        savedState_ = test::readFile(statePath());
        test::emptyRecycleBin();
        temp_.agedFile(L"old.tmp", std::string(1000, 'x'));
        const std::wstring cacheFolder = browsers_.chrome + L"\\Default\\Cache\\Cache_Data";
        browsers_.folder(cacheFolder);
        cache_ = cacheFolder + L"\\data_1";
        ASSERT_TRUE(makeSparseFile(cache_, CacheBytes)) << GetLastError();
    }
    void TearDown() override {
        // 8 GiB that later cases scanning the browser caches would count: its removal is checked.
        if (!cache_.empty()) {
            EXPECT_TRUE(DeleteFileW(cache_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
                << "the sparse cache file stays: " << GetLastError();
        }
        if (savedState_ == "<missing>") {
            DeleteFileW(statePath().c_str());
        } else if (!savedState_.empty()) {
            test::writeFile(statePath(), savedState_);
        }
    }
    static std::wstring statePath() { return appDataDir() + L"\\state.dat"; }

    test::UserTempFolder temp_;
    test::BrowserLayout browsers_;
    std::wstring cache_;
    std::string savedState_;
};

// Each frame of an ease paints the value of that moment, so which tiny arcs are drawn depends on timing:
// the test runs several rounds, each a scan (the ring easing from 0 up to the tiny share), a clean-up and
// its result box (the ring easing back to 0).
TEST_F(GaugeEndToEnd, CleaningATinyShareBesideAHugeUntickedCacheLeavesTheProgramRunning) {
    AppSettings settings;
    settings.language = "en";
    saveAppState(settings);
    test::AppProcess process;
    HWND window = test::startMainWindow(process, L"");
    ASSERT_NE(window, nullptr);

    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round > 1) temp_.agedFile(L"old.tmp", std::string(1000, 'x'));
        size_t before = test::readHistoryLines().size();
        command(window, 120);  // "Scan"
        const JsonValue scan = waitForRecord(before, "scan", 30000);
        ASSERT_EQ(jsonGetString(scan, "kind", ""), "scan") << "the process: " << process.state();
        ASSERT_GE(test::historyCounter(scan, "bytes"), static_cast<int64_t>(CacheBytes)) << "the cache was scanned";
        if (round == 1) {
            // The browser caches unticked (they stay so): the ring eases toward 1000 / 8 GiB, about 1.2e-7.
            command(window, 126);
        }
        Sleep(500);
        ASSERT_FALSE(process.waitForExit(0).has_value()) << "gone after the scan: " << process.state();

        before = test::readHistoryLines().size();
        command(window, 121);  // "Clean up"
        ASSERT_EQ(test::answerDialog(window, IDYES), translate(L"Подтверждение очистки"))
            << "no confirmation; the process: " << process.state();
        const JsonValue cleanup = waitForRecord(before, "cleanup", 30000);
        ASSERT_EQ(jsonGetString(cleanup, "kind", ""), "cleanup") << "the process: " << process.state();
        EXPECT_EQ(test::historyCounter(cleanup, "files"), 1) << "only the old temporary file";

        // The ring falls back to 0 over 300 ms once the analysis is gone, with the result box standing.
        Sleep(800);
        ASSERT_FALSE(process.waitForExit(0).has_value()) << "the program is gone: " << process.state();
        ASSERT_TRUE(IsWindow(window) && IsWindowVisible(window)) << "the window is gone";
        ASSERT_NE(test::answerDialog(window, IDOK, 5000), L"<no box>") << "no result box";
    }
    EXPECT_NE(GetFileAttributesW(cache_.c_str()), INVALID_FILE_ATTRIBUTES) << "the unticked cache stays";
}

}  // namespace
}  // namespace pm
