// The tray's callback window: notifications reach the icon with that id, and the shell's
// "TaskbarCreated" brings back an icon meant to be shown.
#include "Win32TrayShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Win32DesktopFixture.h"

namespace tarbelo {
namespace {

class RecordingEvents final : public TrayIconEvents {
public:
    std::vector<std::string> calls;
    void OnTrayMouseDown(MouseButton b, Point) override {
        calls.push_back(b == MouseButton::Left ? "left down" : "other down");
    }
    void OnTrayDoubleClick() override { calls.push_back("double"); }
};

struct RecordingReport final : ErrorReport {
    void ReportError(const std::string& text) override { reports.push_back(text); }
    std::vector<std::string> reports;
};

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(Win32TrayShell, NotificationsReachTheIconWithThatIdAndARestartAddsItAgain) {
    TrayIconRegistry registry;
    RecordingReport errors;
    Win32TrayShell shell(GetModuleHandleW(nullptr), registry, &errors);
    std::vector<std::string>& reports = errors.reports;
    RecordingEvents events;
    TrayIcon icon(registry, shell, events);

    PostMessageW(shell.CallbackWindow(), names::kTrayCallbackMessage, static_cast<WPARAM>(icon.Id()), WM_LBUTTONDOWN);
    PostMessageW(shell.CallbackWindow(), names::kTrayCallbackMessage, static_cast<WPARAM>(icon.Id() + 1),
                 WM_LBUTTONDOWN);  // no such icon
    PostMessageW(shell.CallbackWindow(), names::kTrayCallbackMessage, static_cast<WPARAM>(icon.Id()), WM_LBUTTONDBLCLK);
    Pump();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"left down", "double"}));

    // No shell runs on the test's desktop, so the add after the restart is refused: the
    // refusal is reported, not thrown through Windows.
    icon.SetIcon(reinterpret_cast<IconRef>(LoadIconW(nullptr, IDI_APPLICATION)));
    try {
        icon.SetVisible(true);
    } catch (const TrayIconError&) {}
    reports.clear();
    SendMessageW(shell.CallbackWindow(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(icon.Registered() || reports == std::vector<std::string>{names::text::kTrayIconRefused});
}

}  // namespace
}  // namespace tarbelo
