// Runs the front end's window tests on a desktop of their own, so that whatever display the
// default Wine desktop was started with (often none, under CTest) does not matter.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace tarbelo::test {

// Switches the calling thread to a fresh desktop before its first window.
class PrivateDesktop final : public ::testing::Environment {
public:
    void SetUp() override {
        const std::wstring name = L"tarbelo-win32-tests-" + std::to_wstring(GetCurrentProcessId());
        desktop_ = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (desktop_) SetThreadDesktop(desktop_);
    }
    void TearDown() override {
        if (desktop_) CloseDesktop(desktop_);
    }

private:
    HDESK desktop_ = nullptr;
};

// Sets the thread's key state (what GetKeyState and GetKeyboardState read) to these keys held.
inline void HoldKeys(std::initializer_list<BYTE> keys) {
    BYTE state[256] = {};
    for (BYTE vk : keys) state[vk] = 0x80;
    SetKeyboardState(state);
}

// Window tests need an X display under Wine; without one they are skipped, not failed.
inline bool HasDisplay() { return GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0; }

}  // namespace tarbelo::test
