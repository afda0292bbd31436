// Fixture helpers: real folders and files on the real file system of the test machine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace pm::test {

// True only inside the private Wine prefix that the test runner creates (it leaves a marker file there).
// Tests that write under LocalAppData or the Windows folder refuse to run anywhere else.
bool inPrivateTestPrefix();

// Skips the current test, with the reason, unless it runs inside the private test prefix.
#define PM_REQUIRE_TEST_PREFIX()                                                                   \
    do {                                                                                           \
        if (!::pm::test::inPrivateTestPrefix())                                                    \
            GTEST_SKIP() << "refusing to touch system folders outside the private test prefix";    \
    } while (0)

// True when Wine's Recycle Bin (the XDG trash of $XDG_DATA_HOME) is the test runner's own: HOME and
// XDG_DATA_HOME (as Wine hands them on) lie in the folder that also holds the Wine prefix. Checked before any test touches the bin.
bool recycleBinIsPrivate();

// Tests that fill or empty the Recycle Bin: only in the private prefix, and there only with the private trash.
#define PM_REQUIRE_PRIVATE_RECYCLE_BIN()                                                            \
    do {                                                                                           \
        PM_REQUIRE_TEST_PREFIX();                                                                  \
        ASSERT_TRUE(::pm::test::recycleBinIsPrivate())                                             \
            << "HOME and XDG_DATA_HOME must be the runner's private folders before the bin is touched"; \
    } while (0)

// A uniquely named folder, removed with everything below it on destruction.
// Removal never descends into a reparse point: the link itself is removed, not what it points to.
// A case stopped by its time-out never runs its destructors: in the private test prefix (on its own drive),
// the folders of this kind that processes no longer running left in the parent are removed first (a scan of
// a clean-up location would find them).
class TempFolder {
public:
    explicit TempFolder(const std::wstring& parent = std::wstring());
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Removes a tree that a case stopped by its time-out left, unless something in it is a link (Wine shows a
// Unix link to a file as a plain file, and deleting it deletes its target): such a tree stays as it is.
void removeLeftTree(const std::wstring& path);
// True when the path lies in a TempFolder made by a test process that no longer runs.
bool inLeftTempFolder(const std::wstring& path);
// Ends the processes started from such a folder (browser stand-ins a case stopped by its time-out left
// running, which later cases would take for running browsers). Only in the private test prefix.
void endLeftTestProcesses();

std::wstring tempPath();                 // GetTempPathW without the trailing backslash
std::wstring localAppDataPath();         // the known folder LocalAppData
void makeDirectories(const std::wstring& path);  // every missing folder of a path
void writeFile(const std::wstring& path, const std::string& bytes);
// The whole file, read while others may have it open; "<missing>" when it cannot be opened.
std::string readFile(const std::wstring& path);
bool setLastWriteTime(const std::wstring& path, std::uint64_t fileTime);
std::uint64_t nowFileTime();
void removeTree(const std::wstring& path);

inline constexpr std::uint64_t kHour = 36'000'000'000ULL;  // one hour in 100 ns units

}  // namespace pm::test

namespace pm::test {

// Link fixtures that the test runner lays out in the private prefix (wine-prefix.sh), as real symbolic links:
//   outside\file.bin            a plain file
//   scanned\plain.bin           a plain file
//   scanned\inner\deep.bin      a plain file in a plain folder
//   scanned\dir-link   -> ..\outside
//   scanned\inner-link -> inner
//   scanned\file-link  -> ..\outside\file.bin
//   alias              -> scanned
//   moved\inner\moved.bin a plain file
//   moved\was-here     -> inner\moved.bin
// Read them, never delete or write through them. Empty when the fixtures are absent.
std::wstring linkFixturesPath();
// A private copy of the same fixtures for one test that tries to delete or move through a link, so that a
// broken check damages that copy alone: "delete-root-or-file", "delete-moved", "delete-below-root",
// "recycle-folder-link", "left-tree" (the runner copies them afresh on every start; "left-tree" also holds
// "left", a folder with "plain.bin" and "file-link", a link to "outside\file.bin"). Empty when absent.
std::wstring privateLinkFixturesPath(const std::wstring& set);

// Names that Wine takes for another file, laid out by the test runner from the Unix side in the folder "names"
// of a private set ("odd-names", only read; "odd-names-clean", for the one case that cleans it):
//   target.tmp   "target-bytes"          link.tmp -> target.tmp (a Unix link: Wine shows a plain file)
//   dot.         "dot"                   keep.    "old keep"       keep   "k" (written at the runner's start)
//   "space "     "space"                 sub.\a   "a"             sub\b  "bb"
// all but keep last written in 2020. Reach names ending in a dot or a space only in "\\?\" form. Never delete
// or write through the link. The set's path, empty when absent.
std::wstring oddNameFixturesPath(const std::wstring& set);

// C:\pelmirt-fixtures\case-only, laid out by the test runner from the Unix side: two empty folders "Sub" and
// "sub" whose names differ only in case, each found under its own name. Tests make and delete files in them,
// never the folders themselves (under Wine neither can be made again from the Windows side). Empty when absent
// or when the file system takes both names for one folder.
std::wstring caseOnlyFoldersPath();

}  // namespace pm::test
