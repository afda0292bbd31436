#include "engine/file_info.h"
#include "engine/path_rules.h"
#include "engine/pinned_chain.h"
#include "engine/scan.h"
#include "engine/scan_internal.h"

#include "tests/engine/junction_fixture.h"
#include "tests/engine/link_probe.h"
#include "tests/engine/scan_fixtures.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace pm {
namespace {

using test::countEntries;
using test::findEntry;
using test::kHour;
using test::TempFolder;
using test::writeAgedFile;

struct Scan {
    ScanReport report;
    std::uint64_t seen = 0;
};

// Scans a folder as its own root, as the location loop does, with an explicit "now".
Scan scanAsRoot(const std::wstring& folder, CleanCategory category, bool olderThanCutoffOnly, std::uint64_t now,
                const ProgressCallback& progress = ProgressCallback()) {
    Scan scan;
    std::wstring root;
    EXPECT_TRUE(normalizePath(folder, root));
    std::atomic<bool> cancel{false};
    scanDirectory(root, CleanLocation{root, category, olderThanCutoffOnly}, root, scan.report, cancel, progress, now,
                  scan.seen, 0);
    return scan;
}

TEST(AgeTest, Boundaries) {
    const std::uint64_t now = 133'000'000'000'000'000ULL;
    struct Case {
        std::uint64_t lastWrite, now;
        bool passes;
    } cases[] = {
        {now - kAgeCutoff, now, true},          // exactly 24 hours
        {now - kAgeCutoff + 1, now, false},     // 24 hours less 100 ns
        {now - kAgeCutoff - 1, now, true},
        {1, kAgeCutoff + 1, true},
        {1, kAgeCutoff, false},
        {0, now, false},                        // unset time
        {0, kAgeCutoff, false},
        {now, now, false},
        {now + 1, now, false},                  // future
        {std::numeric_limits<std::uint64_t>::max(), now, false},
        {now, std::numeric_limits<std::uint64_t>::max(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(passesAgeTest(c.lastWrite, c.now), c.passes) << c.lastWrite << " " << c.now;
    EXPECT_EQ(kAgeCutoff, 24 * kHour);
}

TEST(ScanDirectory, TemporaryFilesQualifyFromExactly24Hours) {
    TempFolder temp;
    const std::uint64_t now = test::nowFileTime();
    writeAgedFile(temp / L"exactly-24h", now - kAgeCutoff, "12345");
    writeAgedFile(temp / L"almost-24h", now - kAgeCutoff + 1);
    writeAgedFile(temp / L"future", now + kHour);
    writeAgedFile(temp / L"old", now - 48 * kHour, "1234567");

    Scan scan = scanAsRoot(temp.path(), CleanCategory::Temp, true, now);
    EXPECT_EQ(scan.report.entries.size(), 2u);
    EXPECT_EQ(countEntries(scan.report, temp / L"exactly-24h"), 1u);
    EXPECT_EQ(countEntries(scan.report, temp / L"old"), 1u);
    EXPECT_EQ(scan.report.skipped, 2u);
    EXPECT_EQ(scan.report.errors, 0u);
    EXPECT_EQ(scan.report.categoryBytes[0], 12u);
    EXPECT_EQ(scan.report.categoryBytes[1], 0u);
    EXPECT_EQ(scan.seen, 4u);

    // The entry carries the identity the file had when scanned.
    const FileEntry* entry = findEntry(scan.report, temp / L"exactly-24h");
    ASSERT_NE(entry, nullptr);
    BY_HANDLE_FILE_INFORMATION info = test::identityOf(temp / L"exactly-24h");
    std::wstring root;
    ASSERT_TRUE(normalizePath(temp.path(), root));
    EXPECT_EQ(entry->root, root);
    EXPECT_TRUE(isPathInside(entry->path, entry->root));
    EXPECT_EQ(entry->size, 5u);
    EXPECT_EQ(entry->category, CleanCategory::Temp);
    EXPECT_EQ(entry->lastWriteTime, now - kAgeCutoff);
    EXPECT_EQ(entry->fileIndex, fileIndexOf(info));
    EXPECT_EQ(entry->volumeSerial, info.dwVolumeSerialNumber);
}

TEST(ScanDirectory, BrowserCachesHaveNoAgeFilter) {
    TempFolder temp;
    const std::uint64_t now = test::nowFileTime();
    test::writeFile(temp / L"fresh", "abc");
    writeAgedFile(temp / L"future", now + kHour, "de");
    Scan scan = scanAsRoot(temp.path(), CleanCategory::BrowserCache, false, now);
    EXPECT_EQ(scan.report.entries.size(), 2u);
    EXPECT_EQ(scan.report.skipped, 0u);
    EXPECT_EQ(scan.report.categoryBytes[1], 5u);
    EXPECT_EQ(scan.report.categoryBytes[0], 0u);
    for (const FileEntry& e : scan.report.entries) EXPECT_EQ(e.category, CleanCategory::BrowserCache);
}

TEST(ScanDirectory, ReadOnlyAndHardLinkedFilesAreSkipped) {
    TempFolder temp;
    const std::uint64_t old = test::nowFileTime() - 48 * kHour;
    writeAgedFile(temp / L"read-only", old);
    ASSERT_TRUE(SetFileAttributesW((temp / L"read-only").c_str(), FILE_ATTRIBUTE_READONLY));
    writeAgedFile(temp / L"linked", old);
    ASSERT_TRUE(CreateHardLinkW((temp / L"second-name").c_str(), (temp / L"linked").c_str(), nullptr)) << GetLastError();
    writeAgedFile(temp / L"plain", old);

    Scan scan = scanAsRoot(temp.path(), CleanCategory::Temp, true, test::nowFileTime());
    ASSERT_EQ(scan.report.entries.size(), 1u);
    EXPECT_EQ(countEntries(scan.report, temp / L"plain"), 1u);
    EXPECT_EQ(scan.report.skipped, 3u);  // the read-only file and both names of the linked one
    EXPECT_EQ(scan.report.errors, 0u);

    // With one of its names gone the file qualifies again.
    ASSERT_TRUE(DeleteFileW((temp / L"second-name").c_str()));
    Scan again = scanAsRoot(temp.path(), CleanCategory::Temp, true, test::nowFileTime());
    EXPECT_EQ(countEntries(again.report, temp / L"linked"), 1u);
}

TEST(ScanDirectory, AFileHeldOpenExclusivelyIsStillRecorded) {
    // The scan only reads attributes, which no share mode forbids; locks are the deletion's business.
    TempFolder temp;
    writeAgedFile(temp / L"locked", test::nowFileTime() - 48 * kHour);
    HANDLE lock = CreateFileW((temp / L"locked").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    Scan scan = scanAsRoot(temp.path(), CleanCategory::Temp, true, test::nowFileTime());
    CloseHandle(lock);
    EXPECT_EQ(countEntries(scan.report, temp / L"locked"), 1u);
    EXPECT_EQ(scan.report.skipped + scan.report.errors, 0u);
}

TEST(ScanDirectory, NestedFoldersAreScannedUnderTheSameRoot) {
    TempFolder temp;
    const std::uint64_t old = test::nowFileTime() - 48 * kHour;
    test::makeDirectories(temp / L"a\\b");
    test::makeDirectories(temp / L"empty");
    writeAgedFile(temp / L"a\\one", old);
    writeAgedFile(temp / L"a\\b\\two", old);
    Scan scan = scanAsRoot(temp.path(), CleanCategory::Temp, true, test::nowFileTime());
    EXPECT_EQ(scan.report.entries.size(), 2u);
    EXPECT_EQ(countEntries(scan.report, temp / L"a\\b\\two"), 1u);
    for (const FileEntry& e : scan.report.entries) EXPECT_TRUE(samePath(e.root, temp.path()));
    EXPECT_EQ(scan.report.skipped, 0u);
    EXPECT_EQ(scan.seen, 5u);  // a, empty, a\one, a\b, a\b\two
}

TEST(ScanDirectory, ProgressSeesEveryEntryBeforeAnyTest) {
    TempFolder temp;
    test::makeDirectories(temp / L"sub");
    test::writeFile(temp / L"sub\\inner", "x");
    test::writeFile(temp / L"fresh", "x");  // skipped by age, still reported
    std::vector<std::wstring> labels;
    std::vector<std::uint64_t> counts;
    std::uint64_t now = test::nowFileTime();
    Scan scan = scanAsRoot(temp.path(), CleanCategory::Temp, true, now,
                           [&](const std::wstring& label, std::uint64_t done, std::uint64_t total) {
                               labels.push_back(label);
                               counts.push_back(done);
                               EXPECT_EQ(total, 0u);
                           });
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{1, 2, 3}));
    std::wstring root;
    ASSERT_TRUE(normalizePath(temp.path(), root));
    for (const std::wstring& label : labels) EXPECT_TRUE(isPathInside(label, root)) << testing::PrintToString(label);
    EXPECT_EQ(scan.report.skipped, 2u);
}

TEST(ScanDirectory, CancelStopsAtTheNextEntry) {
    TempFolder temp;
    const std::uint64_t old = test::nowFileTime() - 48 * kHour;
    for (int i = 0; i < 5; ++i) writeAgedFile(temp / (L"f" + std::to_wstring(i)), old);
    std::wstring root;
    ASSERT_TRUE(normalizePath(temp.path(), root));
    std::atomic<bool> cancel{false};
    ScanReport report;
    std::uint64_t seen = 0;
    int calls = 0;
    ProgressCallback raise = [&](const std::wstring&, std::uint64_t, std::uint64_t) {
        ++calls;
        cancel = true;
    };
    scanDirectory(root, CleanLocation{root, CleanCategory::Temp, true}, root, report, cancel, raise,
                  test::nowFileTime(), seen, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 1u);
    EXPECT_LE(report.entries.size(), 1u);  // the entry in hand is finished
    EXPECT_EQ(report.errors, 0u);

    ScanReport untouched;
    std::uint64_t none = 0;
    scanDirectory(root, CleanLocation{root, CleanCategory::Temp, true}, root, untouched, cancel, raise,
                  test::nowFileTime(), none, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(untouched.entries.empty());
    EXPECT_EQ(untouched.skipped + untouched.errors, 0u);
}

TEST(ScanDirectory, SizeOverflowCountsAnError) {
    TempFolder temp;
    const std::uint64_t old = test::nowFileTime() - 48 * kHour;
    writeAgedFile(temp / L"four", old, "1234");
    std::wstring root;
    ASSERT_TRUE(normalizePath(temp.path(), root));
    std::atomic<bool> cancel{false};
    for (std::uint64_t headroom : {3ULL, 4ULL}) {
        ScanReport report;
        report.categoryBytes[0] = std::numeric_limits<std::uint64_t>::max() - headroom;
        std::uint64_t seen = 0;
        scanDirectory(root, CleanLocation{root, CleanCategory::Temp, true}, root, report, cancel, {},
                      test::nowFileTime(), seen, 0);
        if (headroom == 3) {
            EXPECT_TRUE(report.entries.empty());
            EXPECT_EQ(report.errors, 1u);
            EXPECT_EQ(report.categoryBytes[0], std::numeric_limits<std::uint64_t>::max() - 3);
        } else {
            EXPECT_EQ(report.entries.size(), 1u);
            EXPECT_EQ(report.errors, 0u);
            EXPECT_EQ(report.categoryBytes[0], std::numeric_limits<std::uint64_t>::max());
        }
    }
}

TEST(ScanDirectory, ASubdirectoryThatCannotBePinnedIsSkippedNotAnError) {
    TempFolder temp;
    test::makeDirectories(temp / L"held");
    writeAgedFile(temp / L"held\\inside", test::nowFileTime() - 48 * kHour);
    // Another handle with DELETE access: the pin, which does not share delete, is refused with 32.
    HANDLE holder = CreateFileW((temp / L"held").c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Scan scan = scanAsRoot(temp.path(), CleanCategory::Temp, true, test::nowFileTime());
    CloseHandle(holder);
    EXPECT_TRUE(scan.report.entries.empty());
    EXPECT_EQ(scan.report.skipped, 1u);
    EXPECT_EQ(scan.report.errors, 0u);
}

TEST(ScanDirectory, AMissingDirectoryIsSkipped) {
    TempFolder temp;
    Scan scan = scanAsRoot(temp / L"gone", CleanCategory::Temp, true, test::nowFileTime());
    EXPECT_TRUE(scan.report.entries.empty());
    EXPECT_EQ(scan.report.skipped, 1u);  // path not found
    EXPECT_EQ(scan.report.errors, 0u);
}

TEST(ScanDirectory, Level97BelowTheRootIsSkippedAsAWhole) {
    TempFolder temp;
    // One-letter names: Wine cannot read a final path beyond about 263 characters.
    std::wstring deepest = temp.path();
    for (int level = 1; level <= 96; ++level) deepest += L"\\d";
    test::makeDirectories(deepest + L"\\d");
    const std::uint64_t old = test::nowFileTime() - 48 * kHour;
    writeAgedFile(deepest + L"\\f", old);          // 96 levels down: entered
    writeAgedFile(deepest + L"\\d\\f", old);       // 97 levels down: not entered
    std::atomic<bool> cancel{false};
    ScanReport report = scanFolder(temp.path(), cancel);
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_TRUE(samePath(report.entries[0].path, deepest + L"\\f"));
    EXPECT_EQ(report.skipped, 1u);
    EXPECT_EQ(report.errors, 0u);
}

TEST(ScanDirectory, LinksAreNeitherEnteredNorRecorded) {
    std::wstring links = test::linkFixturesPath();
    if (links.empty()) GTEST_SKIP() << "link fixtures are laid out only by the test runner in the private prefix";
    // scanned\dir-link and scanned\inner-link are reparse points in the find data: skipped without being
    // entered, even the one whose target lies inside the root. scanned\file-link resolves to a file outside
    // the root: refused by its final path (Windows already skips it as a reparse point in the find data).
    Scan scan = scanAsRoot(links + L"\\scanned", CleanCategory::BrowserCache, false, test::nowFileTime());
    EXPECT_EQ(scan.seen, 6u);  // plain.bin, inner, inner\deep.bin and the three links
    EXPECT_EQ(scan.report.entries.size(), 2u);
    EXPECT_EQ(countEntries(scan.report, links + L"\\scanned\\plain.bin"), 1u);
    EXPECT_EQ(countEntries(scan.report, links + L"\\scanned\\inner\\deep.bin"), 1u);
    EXPECT_EQ(test::entriesBelow(scan.report, links + L"\\outside"), 0u);
    EXPECT_EQ(scan.report.skipped, 3u);
    EXPECT_EQ(scan.report.errors, 0u);
}

// Wine shows a Unix link to a file as a plain file whose final path is its target's, and takes a name ending in
// a dot or a space for the name without it: "dot." for a "dot" that does not exist, "keep." and "sub." for the
// "keep" and "sub" beside them. Each of those is skipped, so every file is listed once, under the path it was
// found at, and counted once.
TEST(ScanDirectory, EachFileIsListedOnceUnderThePathItWasFoundAt) {
    const std::wstring set = test::oddNameFixturesPath(L"odd-names");
    if (set.empty()) GTEST_SKIP() << "the odd-name fixtures are laid out only by the test runner in the private prefix";
    const std::wstring names = set + L"\\names";
    // No age filter, so the fresh "keep" is listed as well.
    Scan scan = scanAsRoot(names, CleanCategory::BrowserCache, false, test::nowFileTime());
    EXPECT_EQ(scan.seen, 9u);  // the eight names of the folder and sub\b
    const test::ListedFiles expected = {
        {names + L"\\keep", 1}, {names + L"\\sub\\b", 2}, {names + L"\\target.tmp", 12}};
    EXPECT_EQ(test::listedBelow(scan.report, names), expected);
    EXPECT_EQ(scan.report.categoryBytes[1], 15u);
    EXPECT_EQ(scan.report.skipped, 5u);  // link.tmp, dot., keep., "space " and sub.
    EXPECT_EQ(scan.report.errors, 0u);
}

TEST(ScanDirectory, AJunctionIsSkippedOnceAndNotEntered) {
    TempFolder temp;
    TempFolder target;
    writeAgedFile(target / L"behind-the-junction", test::nowFileTime() - 48 * kHour);
    PM_MAKE_JUNCTION_OR_SKIP(temp / L"junction", target.path());
    std::atomic<bool> cancel{false};
    ScanReport report = scanFolder(temp.path(), cancel);
    EXPECT_TRUE(report.entries.empty());
    EXPECT_EQ(report.skipped, 1u);
    EXPECT_EQ(report.errors, 0u);
}

TEST(ScanFolder, ScansOneFolderAsTemporaryFiles) {
    TempFolder temp;
    const std::uint64_t now = test::nowFileTime();
    writeAgedFile(temp / L"old", now - 48 * kHour, "abc");
    test::writeFile(temp / L"fresh", "x");
    std::atomic<bool> cancel{false};
    ScanReport report = scanFolder(temp.path() + L"\\", cancel);
    ASSERT_EQ(report.roots.size(), 1u);
    EXPECT_TRUE(samePath(report.roots[0].path, temp.path()));
    BY_HANDLE_FILE_INFORMATION info = test::identityOf(temp.path());
    EXPECT_EQ(report.roots[0].fileIndex, fileIndexOf(info));
    EXPECT_EQ(report.roots[0].volumeSerial, info.dwVolumeSerialNumber);
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].category, CleanCategory::Temp);
    EXPECT_EQ(report.entries[0].root, report.roots[0].path);
    EXPECT_EQ(report.categoryBytes[0], 3u);
    EXPECT_EQ(report.skipped, 1u);
    EXPECT_EQ(report.errors, 0u);
    EXPECT_EQ(report.recycleBinBytes, 0);
    EXPECT_EQ(report.recycleBinItems, 0);
}

TEST(ScanFolder, AFolderThatCannotBePinnedGivesAnEmptyReport) {
    TempFolder temp;
    std::atomic<bool> cancel{false};
    for (const std::wstring& path : {temp / L"missing", temp / L"..\\x", std::wstring(L"relative")}) {
        ScanReport report = scanFolder(path, cancel);
        EXPECT_TRUE(report.roots.empty());
        EXPECT_TRUE(report.entries.empty());
        EXPECT_EQ(report.skipped + report.errors, 0u);
    }
}

TEST(ScanLocations, MissingLocationsAndDriveRootsAreSkipped) {
    TempFolder temp;
    std::atomic<bool> cancel{false};
    ScanReport report;
    std::vector<CleanLocation> locations = {
        {temp / L"missing", CleanCategory::Temp, true},
        {temp.path().substr(0, 3), CleanCategory::Temp, true},
        {temp / L"bad \\Cache", CleanCategory::BrowserCache, false},  // does not normalise: 123, a failure
    };
    scanLocations(locations, report, cancel, {}, test::nowFileTime());
    EXPECT_TRUE(report.roots.empty());
    EXPECT_TRUE(report.entries.empty());
    EXPECT_EQ(report.skipped, 2u);
    EXPECT_EQ(report.errors, 1u);
}

TEST(ScanLocations, TwoSpellingsOfOneFolderAreScannedOnce) {
    TempFolder temp;
    test::makeDirectories(temp / L"Cache");
    test::writeFile(temp / L"Cache\\entry", "1234");
    TempFolder other;
    test::writeFile(other / L"entry", "12");
    std::wstring upper = temp.path();
    for (std::size_t i = 3; i < upper.size(); ++i) upper[i] = static_cast<wchar_t>(towupper(upper[i]));
    std::vector<CleanLocation> locations = {
        {temp / L"Cache", CleanCategory::BrowserCache, false},
        {other.path(), CleanCategory::BrowserCache, false},
        {L"\\\\?\\" + upper + L"/cache/", CleanCategory::BrowserCache, false},
    };
    std::atomic<bool> cancel{false};
    ScanReport report;
    scanLocations(locations, report, cancel, {}, test::nowFileTime());
    ASSERT_EQ(report.roots.size(), 2u);
    EXPECT_TRUE(samePath(report.roots[0].path, temp / L"Cache"));
    EXPECT_TRUE(samePath(report.roots[1].path, other.path()));
    EXPECT_EQ(countEntries(report, temp / L"Cache\\entry"), 1u);
    EXPECT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.categoryBytes[1], 6u);
    EXPECT_EQ(report.skipped + report.errors, 0u);
}

TEST(ScanLocations, ALocationReachedThroughALinkIsNotScannedTwice) {
    std::wstring links = test::linkFixturesPath();
    if (links.empty()) GTEST_SKIP() << "link fixtures are laid out only by the test runner in the private prefix";
    std::vector<CleanLocation> locations = {
        {links + L"\\scanned", CleanCategory::BrowserCache, false},
        {links + L"\\alias", CleanCategory::BrowserCache, false},
    };
    std::atomic<bool> cancel{false};
    ScanReport report;
    scanLocations(locations, report, cancel, {}, test::nowFileTime());
    ASSERT_EQ(report.roots.size(), 1u);
    EXPECT_TRUE(samePath(report.roots[0].path, links + L"\\scanned"));
    EXPECT_EQ(countEntries(report, links + L"\\scanned\\plain.bin"), 1u);
    EXPECT_EQ(countEntries(report, links + L"\\scanned\\inner\\deep.bin"), 1u);
    EXPECT_EQ(report.skipped, 3u);  // the three links, once
    if (test::openFollowsLink(links + L"\\alias")) {
        // Wine: the pin goes through the link to the same final path, which is passed over without counting.
        EXPECT_EQ(report.errors, 0u);
    } else {
        // Windows: the link itself is refused as a reparse point (4393), a failure.
        EXPECT_EQ(report.errors, 1u);
    }
}

TEST(ScanLocations, ALocationThatIsALinkOutsideIsRefused) {
    std::wstring links = test::linkFixturesPath();
    if (links.empty()) GTEST_SKIP() << "link fixtures are laid out only by the test runner in the private prefix";
    std::wstring link = links + L"\\scanned\\dir-link";
    if (test::openFollowsLink(link))
        GTEST_SKIP() << "the platform follows the link although it is opened with FILE_FLAG_OPEN_REPARSE_POINT "
                        "(Wine 8 with a Unix symlink), so the pinned chain cannot refuse it";
    std::atomic<bool> cancel{false};
    ScanReport report;
    scanLocations({{link, CleanCategory::BrowserCache, false}}, report, cancel, {}, test::nowFileTime());
    EXPECT_TRUE(report.roots.empty());
    EXPECT_TRUE(report.entries.empty());
    EXPECT_EQ(report.errors, 1u);
}

TEST(ScanLocations, AJunctionLocationIsRefused) {
    TempFolder temp;
    TempFolder target;
    test::writeFile(target / L"entry", "x");
    PM_MAKE_JUNCTION_OR_SKIP(temp / L"Cache", target.path());
    std::atomic<bool> cancel{false};
    ScanReport report;
    scanLocations({{temp / L"Cache", CleanCategory::BrowserCache, false}}, report, cancel, {}, test::nowFileTime());
    EXPECT_TRUE(report.roots.empty());
    EXPECT_TRUE(report.entries.empty());
    EXPECT_EQ(report.errors, 1u);  // 4393
}

TEST(ScanLocations, CancelStopsBeforeTheNextLocation) {
    TempFolder first;
    TempFolder second;
    test::writeFile(first / L"a", "x");
    test::writeFile(second / L"b", "x");
    std::atomic<bool> cancel{false};
    ScanReport report;
    scanLocations({{first.path(), CleanCategory::BrowserCache, false}, {second.path(), CleanCategory::BrowserCache, false}},
                  report, cancel, [&](const std::wstring&, std::uint64_t, std::uint64_t) { cancel = true; },
                  test::nowFileTime());
    EXPECT_EQ(report.roots.size(), 1u);
    EXPECT_LE(report.entries.size(), 1u);
    EXPECT_EQ(report.errors, 0u);
}

}  // namespace
}  // namespace pm
