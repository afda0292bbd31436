// Takes pictures of the program ./run.sh is running, driving it from outside as a user would: a scan, the
// keyboard focus moved onto "Clean up" with Tab, light and dark, the Clean PC page's headline and ring, and
// the status lines in Arabic. Runs in ./run.sh's prefix, on its display (tools/run_shots.sh).
//
//   run_shots OUTPUT_FOLDER
//
// Writes ring-clean-pc.png (the headline and the ring after the scan), focus-clean-up-light.png,
// focus-clean-up-dark.png, arabic-status.png (the status lines) and arabic-clean-pc.png, and leaves the
// program in English and the light theme. Exit code 0 when every picture was written.
#include "services/i18n/language.h"
#include "tools/shot_support.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

using pm::shots::saveScreenRect;
using pm::shots::saveWindow;
using pm::shots::waitForPaint;

constexpr int ScanButton = 120;
constexpr int CleanButton = 121;
constexpr int NavCleanPc = 101;
constexpr int ThemeLight = 161;
constexpr int ThemeDark = 162;
constexpr int LanguageCombo = 180;

void send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
}

// The command a click sends, without giving the control the focus.
void click(HWND main, int id) {
    HWND control = GetDlgItem(main, id);
    if (control) send(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

HWND focusOf(HWND main) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ? info.hwndFocus : nullptr;
}

void pressTab() {
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_TAB;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
    pm::shots::pumpFor(150);
}

// Tab, as the user presses it, until the control has the keyboard focus.
bool tabTo(HWND main, int id) {
    HWND target = GetDlgItem(main, id);
    SetForegroundWindow(main);
    pm::shots::pumpFor(200);
    for (int i = 0; i < 40 && focusOf(main) != target; ++i) pressTab();
    return focusOf(main) == target;
}

bool shoot(HWND main, const std::wstring& path) {
    if (!waitForPaint(main, 10000)) std::fwprintf(stderr, L"the window was still painting\n");
    pm::shots::pumpFor(400);  // the ring eases to its value
    return saveWindow(main, path);
}

void chooseLanguage(HWND main, const char* code) {
    const auto& options = pm::languageOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].code != code) continue;
        HWND combo = GetDlgItem(main, LanguageCombo);
        send(combo, CB_SETCURSEL, i, 0);
        send(main, WM_COMMAND, MAKEWPARAM(LanguageCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: run_shots FOLDER\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const pm::shots::GdiplusSession gdiplus;
    HWND main = nullptr;
    for (int i = 0; i < 600 && !main; ++i) {
        main = FindWindowW(L"PelmirtReleaseWindow", nullptr);
        if (!main || !IsWindowVisible(main)) {
            main = nullptr;
            Sleep(100);
        }
    }
    if (!main) {
        std::fwprintf(stderr, L"no program window\n");
        return 3;
    }
    SetCursorPos(0, 0);  // no hover faces
    int failures = 0;
    chooseLanguage(main, "en");
    click(main, ThemeLight);
    click(main, NavCleanPc);
    wchar_t before[256] = {};
    GetWindowTextW(GetDlgItem(main, CleanButton), before, 256);
    click(main, ScanButton);
    // The scan is done when the Clean button names the size found.
    for (int i = 0; i < 600; ++i) {
        wchar_t now[256] = {};
        GetWindowTextW(GetDlgItem(main, CleanButton), now, 256);
        if (std::wstring(now) != before && IsWindowEnabled(GetDlgItem(main, CleanButton))) break;
        Sleep(100);
    }
    failures += !shoot(main, folder + L"\\ring-clean-pc.png");

    for (const auto& [theme, name] : {std::pair{ThemeLight, L"light"}, std::pair{ThemeDark, L"dark"}}) {
        click(main, theme);
        click(main, NavCleanPc);
        if (!tabTo(main, CleanButton)) {
            std::fwprintf(stderr, L"Tab never reached the Clean button\n");
            ++failures;
        }
        failures += !shoot(main, folder + L"\\focus-clean-up-" + name + L".png");
    }

    click(main, ThemeLight);
    chooseLanguage(main, "ar");
    click(main, NavCleanPc);
    tabTo(main, ScanButton);  // the focus off the Clean button
    if (!waitForPaint(main, 10000)) std::fwprintf(stderr, L"the window was still painting\n");
    pm::shots::pumpFor(400);
    RECT client{};
    GetClientRect(main, &client);
    MapWindowPoints(main, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    RECT status{client.left + (client.right - client.left) / 5, client.bottom - 110, client.right, client.bottom};
    failures += !saveScreenRect(status, folder + L"\\arabic-status.png");
    failures += !saveWindow(main, folder + L"\\arabic-clean-pc.png");

    chooseLanguage(main, "en");
    return failures == 0 ? 0 : 1;
}
