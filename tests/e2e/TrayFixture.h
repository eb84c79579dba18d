// The tray for the end-to-end tests: where the icon is, X clicks on it, its menus, and a
// fixture with tarbelo.exe running and its icon in the tray.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "E2eFixture.h"

namespace tarbelo::e2e {

// The shell's notification area is the right end of its taskbar; with one icon it sits about
// ten pixels from the right edge.
inline std::optional<POINT> TrayIconPoint() {
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!taskbar) return std::nullopt;
    const auto rect = WindowRect(taskbar);
    if (!rect) return std::nullopt;
    return POINT{rect->right - 10, (rect->top + rect->bottom) / 2};
}

inline testing::AssertionResult ClickTray(int button) {
    const auto at = TrayIconPoint();
    if (!at) return testing::AssertionFailure() << "no taskbar (Shell_TrayWnd) on the desktop";
    return XClick(*at, button);
}

// A pop-up menu (#32768) of the process on the screen.
inline HWND ShownMenu(DWORD pid) {
    for (const WindowInfo& w : TopLevelWindows(pid))
        if (w.visible && w.className == L"#32768") return w.hwnd;
    return nullptr;
}

inline std::wstring Stored(std::string_view key) { return StoredKey("Design", key); }

class Tray : public PopupTest {
protected:
    testing::AssertionResult OpenTrayMenu() {
        // A second try: the icon of a program an earlier case had to kill may still sit there
        // until the shell notices, and the first click only makes it notice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (auto clicked = ClickTray(3); !clicked) return clicked;
            if (WaitUntil([&] { return ShownMenu(TarbeloPid()) != nullptr; }, 3s)) return testing::AssertionSuccess();
        }
        if (ShownMenu(TarbeloPid())) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no menu of tarbelo.exe after a right click on the tray; its windows:"
                                           << DescribeWindowsOf(TarbeloPid());
    }
    // Chooses an item of the open menu by its access key.
    testing::AssertionResult Choose(std::string_view accessKey) {
        if (!ShownMenu(TarbeloPid())) return testing::AssertionFailure() << "the menu closed before " << accessKey;
        if (!SendKeys(accessKey)) return testing::AssertionFailure() << "could not press " << accessKey;
        if (WaitUntil([&] { return ShownMenu(TarbeloPid()) == nullptr; }, 3s)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the menu stayed open after " << accessKey;
    }
    // The popup's own windows other than the pop-up: the about box, message boxes.
    HWND OtherWindow() const {
        for (const WindowInfo& w : TopLevelWindows(TarbeloPid()))
            if (w.visible && w.hwnd != Popup() && w.className != L"#32768") return w.hwnd;
        return nullptr;
    }
};

// The shell's handler of .html files, replaced for the test by the agent, which records what it
// was asked to open.
class HelpPages : public Tray {
protected:
    void SetUp() override {
        Tray::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(Options().agentExe.empty()) << "the runner gives no --agent";
        record_ = Options().artifacts + L"\\opened.txt";
        DeleteFileW(record_.c_str());
        const std::wstring command = L"\"" + Options().agentExe + L"\" record-open \"" + record_ + L"\" \"%1\"";
        // Wine's classes root is the machine's: a user's own classes are not looked at.
        previous_ = KeyValue(L"Software\\Classes\\.html");
        ASSERT_TRUE(SetKey(L"Software\\Classes\\.html", L"TarbeloTestHtml"));
        ASSERT_TRUE(SetKey(L"Software\\Classes\\TarbeloTestHtml\\shell\\open\\command", command));
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\TarbeloTestHtml");
        if (previous_) SetKey(L"Software\\Classes\\.html", *previous_);
        Tray::TearDown();
    }
    static std::optional<std::wstring> KeyValue(const wchar_t* path) {
        wchar_t value[256] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, path, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(value);
    }
    static bool SetKey(const wchar_t* path, const std::wstring& value) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LONG set = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return set == ERROR_SUCCESS;
    }
    std::string Opened() const {
        std::ifstream in(std::filesystem::path(record_), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::wstring record_;
    std::optional<std::wstring> previous_;
};

}  // namespace tarbelo::e2e
