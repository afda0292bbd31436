#include "tests/support/test_files.h"

#include "engine/file_info.h"
#include "engine/handle_holder.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <atomic>
#include <cwctype>
#include <stdexcept>
#include <vector>

namespace pm::test {

namespace {

std::wstring longPath(const std::wstring& path) {
    return path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
}

constexpr wchar_t TempFolderPrefix[] = L"pmtest-";

std::wstring uniqueName() {
    static std::atomic<unsigned> counter{0};
    return TempFolderPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) +
           L"-" + std::to_wstring(counter++);
}

// Whether the process that made a TempFolder of this name still runs (its id follows the prefix).
bool makerRuns(const std::wstring& name) {
    const std::size_t start = std::wstring(TempFolderPrefix).size();
    const std::size_t end = name.find(L'-', start);
    if (end == std::wstring::npos || end == start) return true;  // not ours to judge
    DWORD pid = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (name[i] < L'0' || name[i] > L'9') return true;
        pid = pid * 10 + static_cast<DWORD>(name[i] - L'0');
    }
    if (pid == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // 87: no such process
    DWORD code = 0;
    const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

}  // namespace

bool inPrivateTestPrefix() {
    wchar_t windows[MAX_PATH] = {};
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n < 3 || n >= MAX_PATH) return false;
    std::wstring marker = std::wstring(windows, 3) + L"pelmirt-test-prefix";
    DWORD attributes = GetFileAttributesW(marker.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

std::wstring environment(const wchar_t* name) {
    wchar_t buffer[4096] = {};
    DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
    return n > 0 && n < 4096 ? std::wstring(buffer, n) : std::wstring();
}

}  // namespace

bool recycleBinIsPrivate() {
    const std::wstring prefix = environment(L"WINEPREFIX");
    const std::size_t slash = prefix.find_last_of(L'/');
    if (prefix.empty() || slash == std::wstring::npos || slash == 0) return false;
    const std::wstring wineFolder = prefix.substr(0, slash + 1);
    // Wine hands HOME on as WINEHOMEDIR, in its NT form (\??\Z:\...).
    std::wstring home = environment(L"WINEHOMEDIR");
    for (wchar_t& c : home)
        if (c == L'\\') c = L'/';
    const std::wstring data = environment(L"XDG_DATA_HOME");
    return home.find(wineFolder) != std::wstring::npos && data.rfind(wineFolder, 0) == 0;
}

std::wstring tempPath() {
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) throw std::runtime_error("GetTempPathW");
    std::wstring path(buffer, n);
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

std::wstring localAppDataPath() {
    PWSTR raw = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &raw))) {
        CoTaskMemFree(raw);
        throw std::runtime_error("LocalAppData");
    }
    std::wstring path(raw);
    CoTaskMemFree(raw);
    return path;
}

void makeDirectories(const std::wstring& path) {
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\') {
            std::wstring part = path.substr(0, i);
            if (!CreateDirectoryW(longPath(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                throw std::runtime_error("CreateDirectoryW");
        }
    }
}

void writeFile(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(longPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW");
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    if (!ok || written != bytes.size()) throw std::runtime_error("WriteFile");
}

std::string readFile(const std::wstring& path) {
    HANDLE h = CreateFileW(longPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(h);
    return bytes;
}

bool setLastWriteTime(const std::wstring& path, std::uint64_t fileTime) {
    HANDLE h = CreateFileW(longPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME ft{static_cast<DWORD>(fileTime & 0xFFFFFFFFu), static_cast<DWORD>(fileTime >> 32)};
    BOOL ok = SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    return ok != FALSE;
}

std::uint64_t nowFileTime() {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void removeTree(const std::wstring& path) {
    std::wstring lp = longPath(path);
    DWORD attributes = GetFileAttributesW(lp.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(lp.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(lp.c_str());
        return;
    }
    // A link to a folder is removed as a link; its target is never walked.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileExW((lp + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, 0);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = data.cFileName;
                if (name != L"." && name != L"..") removeTree(path + L"\\" + name);
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    }
    RemoveDirectoryW(lp.c_str());
}

namespace {

// Whether anything in the tree is a link, or cannot be shown not to be one. Wine shows a Unix link to a
// folder as a reparse point, but a link to a file as a plain file whose final path is its target's; deleting
// that file deletes the target.
bool holdsALink(const std::wstring& path) {
    const std::wstring lp = longPath(path);
    const DWORD attributes = GetFileAttributesW(lp.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileExW((lp + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE) return false;
        bool link = false;
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") link = holdsALink(path + L"\\" + name);
        } while (!link && FindNextFileW(find, &data));
        FindClose(find);
        return link;
    }
    const HandleHolder file(CreateFileW(lp.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return true;
    std::wstring final(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
    if (n == 0 || n >= final.size()) return true;
    final.resize(n);
    return CompareStringOrdinal(final.c_str(), -1, lp.c_str(), -1, TRUE) != CSTR_EQUAL;
}

void removeLeftTempFolders(const std::wstring& parent) {
    // Only on the prefix's own drive: a folder linked in as another drive may be shared with another prefix,
    // whose processes this one cannot see.
    wchar_t windows[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (!inPrivateTestPrefix() || n < 3 || n >= MAX_PATH || parent.size() < 2 ||
        towupper(parent[0]) != towupper(windows[0]) || parent[1] != L':')
        return;
    std::vector<std::wstring> left;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((longPath(parent) + L"\\" + TempFolderPrefix + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // A link of that name (Wine shows a Unix link to a folder as a reparse point) was never made by a test.
        const bool folder = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                            FILE_ATTRIBUTE_DIRECTORY;
        if (folder && !makerRuns(data.cFileName)) left.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& name : left) removeLeftTree(parent + L"\\" + name);
}

}  // namespace

void removeLeftTree(const std::wstring& path) {
    if (!holdsALink(path)) removeTree(path);
}

bool inLeftTempFolder(const std::wstring& path) {
    const std::size_t start = path.find(std::wstring(L"\\") + TempFolderPrefix);
    if (start == std::wstring::npos) return false;
    const std::size_t end = path.find(L'\\', start + 1);
    return !makerRuns(path.substr(start + 1, end == std::wstring::npos ? std::wstring::npos : end - start - 1));
}

void endLeftTestProcesses() {
    if (!inPrivateTestPrefix()) return;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                     entry.th32ProcessID);
        if (!process) continue;
        std::wstring image(32768, L'\0');
        DWORD size = static_cast<DWORD>(image.size());
        if (QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
            image.resize(size);
            if (inLeftTempFolder(image) && TerminateProcess(process, 1)) WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

TempFolder::TempFolder(const std::wstring& parent) {
    std::wstring base = parent.empty() ? tempPath() : parent;
    makeDirectories(base);
    removeLeftTempFolders(base);
    path_ = base + L"\\" + uniqueName();
    if (!CreateDirectoryW(longPath(path_).c_str(), nullptr)) throw std::runtime_error("CreateDirectoryW");
}

TempFolder::~TempFolder() { removeTree(path_); }

}  // namespace pm::test

namespace pm::test {

namespace {

// A fixture set below C:\pelmirt-fixtures, when the runner laid it out: the folder `marker` inside it exists.
std::wstring fixtureSet(const std::wstring& name, const wchar_t* marker = L"scanned") {
    wchar_t windows[MAX_PATH] = {};
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n < 3 || n >= MAX_PATH) return std::wstring();
    std::wstring path = std::wstring(windows, 3) + L"pelmirt-fixtures\\" + name;
    DWORD attributes = GetFileAttributesW((path + L"\\" + marker).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::wstring();
    return path;
}

}  // namespace

std::wstring linkFixturesPath() { return fixtureSet(L"links"); }

std::wstring privateLinkFixturesPath(const std::wstring& set) { return fixtureSet(L"private\\" + set); }

// Found by the set's own folder: the clean-up case moves the folder "names" out of its set for a while.
std::wstring oddNameFixturesPath(const std::wstring& set) {
    const std::wstring path = fixtureSet(L"private", set.c_str());
    return path.empty() ? path : path + L"\\" + set;
}

std::wstring caseOnlyFoldersPath() {
    const std::wstring path = fixtureSet(L"case-only", L"Sub");
    if (path.empty()) return path;
    // Two folders only where the file system finds each under its own name.
    auto fileIndex = [&](const wchar_t* name) {
        BY_HANDLE_FILE_INFORMATION info{};
        const HandleHolder folder(CreateFileW((path + L"\\" + name).c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return folder.valid() && GetFileInformationByHandle(folder.get(), &info) ? fileIndexOf(info)
                                                                                 : std::uint64_t{0};
    };
    const std::uint64_t upper = fileIndex(L"Sub");
    return upper != 0 && upper != fileIndex(L"sub") ? path : std::wstring();
}

}  // namespace pm::test
