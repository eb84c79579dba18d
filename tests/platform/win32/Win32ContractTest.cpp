// The Win32 front end keeps the contracts of the interfaces it implements, with real windows,
// clipboard, hot keys, monitors and menus (on the tests' own desktop).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DialogsContract.h"
#include "MenuSystemContract.h"
#include "PopupViewContract.h"
#include "TrayShellContract.h"
#include "Win32DesktopFixture.h"
#include "Win32Dialogs.h"
#include "Win32Menus.h"
#include "Win32PopupWindow.h"
#include "Win32Strings.h"
#include "Win32TrayShell.h"
#include "Win32WindowSystem.h"
#include "WindowSystemContract.h"

namespace tarbelo::test {
namespace {

// A hidden window of a system class, or Unavailable without a display.
ScopedWindow MakeWindow() {
    // STATIC is registered by the system, so no window class is needed. Without WS_VISIBLE the
    // window stays hidden.
    ScopedWindow window(CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
    // The display is asked about only after creation has failed. With a display present, the
    // failure is a real error and not a missing condition.
    if (!window && !test::HasDisplay()) throw Unavailable("no display for windows");
    if (!window) throw std::runtime_error("CreateWindowExW refused a window");
    return window;
}

// Takes every message of the thread out of the queue without dispatching it, so that one test's
// keys, timers and notifications do not reach the next.
void DropPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

class Win32WindowSystemAdapter {
public:
    Win32WindowSystemAdapter() : owner_(MakeWindow()), target_(MakeWindow()), system_(owner_.get()) {}
    ~Win32WindowSystemAdapter() {
        // The hot key is released while its owner window still exists, and messages that are
        // already queued are dropped afterwards.
        system_.UnregisterHotKey();
        DropPendingMessages();
    }

    WindowSystem& System() { return system_; }
    TargetRef Target() { return ToTargetRef(target_.get()); }
    // Characters arrive one byte a message.
    std::string TakeReceived() {
        // Reads only the target's WM_CHAR messages and removes them, so a second call returns just
        // what has arrived since.
        std::string text;
        MSG msg;
        while (PeekMessageW(&msg, target_.get(), WM_CHAR, WM_CHAR, PM_REMOVE)) text += static_cast<char>(msg.wParam);
        return text;
    }
    // Looks at all windows of the thread and leaves the message queued. Unread characters of the
    // target count too, so TakeReceived has to empty them first.
    bool ReceivedElsewhere() {
        MSG msg;
        return PeekMessageW(&msg, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE) != FALSE;
    }
    std::vector<Rect> Monitors() {
        std::vector<Rect> monitors;
        // A callback without captures is needed here, so the vector travels through the LPARAM.
        // Returning TRUE goes on to the next monitor, even when one could not be queried.
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
                MONITORINFO info{};
                info.cbSize = sizeof info;
                if (GetMonitorInfoW(monitor, &info)) {
                    const RECT& r = info.rcMonitor;
                    reinterpret_cast<std::vector<Rect>*>(list)->push_back({r.left, r.top, r.right, r.bottom});
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&monitors));
        return monitors;
    }

private:
    // Members are built in this order and destroyed in reverse, so the owner window exists for as
    // long as system_ uses it.
    ScopedWindow owner_;
    ScopedWindow target_;
    Win32WindowSystem system_;
};

// Counts the window's paintings in a subclass of its window procedure.
class Win32PopupViewAdapter {
public:
    Win32PopupViewAdapter() : popup_(MakePopup()) {
        // The property must be set before the window procedure is replaced, since CountingProc
        // finds its adapter through it from the first message on.
        SetPropW(hwnd(), kCounter, this);
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    }
    ~Win32PopupViewAdapter() {
        // Undone in reverse: the original procedure returns before the property goes, and the
        // window is destroyed only then, so its last messages do not reach CountingProc.
        SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        RemovePropW(hwnd(), kCounter);
        popup_.reset();
        DropPendingMessages();
    }

    PopupView& View() { return *popup_; }
    // The size of the borders around the client area: the window's size less the client's, whose
    // left and top are 0.
    Size Frame() {
        const RECT window = WindowRect();
        RECT client{};
        GetClientRect(hwnd(), &client);
        return {window.right - window.left - client.right, window.bottom - window.top - client.bottom};
    }
    std::optional<Size> MeasuredClient() {
        RECT client{};
        GetClientRect(hwnd(), &client);
        return Size{client.right, client.bottom};
    }
    Point MeasuredTopLeft() {
        const RECT window = WindowRect();
        return {window.left, window.top};
    }
    // Handles what is queued, then lets UpdateWindow paint at once whatever is still invalid. The
    // count runs on from construction, so a test has to compare two readings.
    int Repaints() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        UpdateWindow(hwnd());
        return paints_;
    }
    static std::string_view Lacks(PopupViewObservation) { return {}; }

private:
    static constexpr const wchar_t* kCounter = L"TarbeloTestPaints";

    static std::unique_ptr<Win32PopupWindow> MakePopup() {
        try {
            // Construction reports failure by an exception. Without a display it becomes
            // Unavailable with the original text added; otherwise it is passed on unchanged.
            return std::make_unique<Win32PopupWindow>(GetModuleHandleW(nullptr), "contract");
        } catch (const std::exception& e) {
            if (!test::HasDisplay()) throw Unavailable(std::string("no display for windows: ") + e.what());
            throw;
        }
    }
    static LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<Win32PopupViewAdapter*>(GetPropW(hwnd, kCounter));
        if (message == WM_PAINT) ++self->paints_;
        // SetWindowLongPtrW may return a handle instead of a plain address, so the old procedure
        // has to be called through CallWindowProcW.
        return CallWindowProcW(self->original_, hwnd, message, wParam, lParam);
    }
    HWND hwnd() const { return popup_->hwnd(); }
    RECT WindowRect() const {
        RECT r{};
        GetWindowRect(hwnd(), &r);
        return r;
    }

    std::unique_ptr<Win32PopupWindow> popup_;
    WNDPROC original_ = nullptr;
    int paints_ = 0;
};

class Win32MenuSystemAdapter {
public:
    MenuSystem& Menus() { return menus_; }
    std::vector<BuiltItem> Items(MenuRef ref) {
        HMENU menu = reinterpret_cast<HMENU>(ref);
        std::vector<BuiltItem> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[128] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
            info.dwTypeData = caption;
            // The call replaces cch with the caption's length, so the structure is filled anew for
            // each item.
            info.cch = std::size(caption);
            // TRUE selects the item by position, which also works for separators and for ids that
            // occur twice.
            GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
            // Windows reports every separator grayed.
            if (info.fType & MFT_SEPARATOR) {
                items.push_back({});
            } else {
                // MFS_GRAYED covers two bits, and an item counts as enabled only if both are
                // clear.
                items.push_back({static_cast<MenuCommand>(info.wID), Narrow(caption), (info.fState & MFS_GRAYED) == 0});
            }
        }
        return items;
    }
    static std::string_view Lacks(MenuObservation) { return {}; }

private:
    Win32Menus menus_;
};

class Win32TrayShellAdapter {
public:
    Win32TrayShellAdapter() : shell_(GetModuleHandleW(nullptr), registry_, nullptr) {}
    TrayShell& Shell() { return shell_; }
    // The other adapters return an empty text because they can observe everything. Here the text
    // gives the reason why icons cannot be observed.
    static std::string_view Lacks(TrayObservation) { return "no shell shows icons on the tests' desktop"; }

private:
    // Declared before shell_, which receives it in its constructor.
    TrayIconRegistry registry_;
    Win32TrayShell shell_;
};

// Answers the configuration dialog from a timer of the thread, which its modal loop dispatches.
class Win32DialogsAdapter {
public:
    Win32DialogsAdapter()
        : owner_(MakeWindow()),
          system_(owner_.get()),
          dialogs_(GetModuleHandleW(nullptr), system_, "C:\\nowhere\\tarbelo.exe", owner_.get()) {}
    ~Win32DialogsAdapter() {
        if (timer_) KillTimer(nullptr, timer_);
        answering_ = nullptr;
        DropPendingMessages();
    }

    Dialogs& Shown() { return dialogs_; }
    // Must be called before the dialog is shown, because showing it blocks until the answer comes.
    // The timer then tries every 50 ms until a dialog is open.
    void AnswerNextConfigDialog(ConfigAnswer answer) {
        answer_ = answer;
        answering_ = this;
        timer_ = SetTimer(nullptr, 0, 50, &Answer);
    }
    static std::string_view Lacks(DialogsObservation) { return {}; }

private:
    static void CALLBACK Answer(HWND, UINT, UINT_PTR timer, DWORD) {
        Win32DialogsAdapter* self = answering_;
        if (!self) return;
        // Without an open popup this returns the owner itself, so the timer keeps running until a
        // visible dialog stands over it.
        HWND dialog = GetLastActivePopup(self->owner_.get());
        if (!dialog || dialog == self->owner_.get() || !IsWindowVisible(dialog)) return;  // not open yet
        // The timer is stopped before answering, so one call answers one dialog. With timer_ at 0
        // the destructor has nothing left to stop.
        KillTimer(nullptr, timer);
        self->timer_ = 0;
        const int button = self->answer_ == ConfigAnswer::Ok ? IDOK : IDCANCEL;
        // The same WM_COMMAND that a real click on the button produces, posted so that the
        // dialog's loop handles it after the callback.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    }

    static inline Win32DialogsAdapter* answering_ = nullptr;
    ScopedWindow owner_;
    Win32WindowSystem system_;
    Win32Dialogs dialogs_;
    ConfigAnswer answer_ = ConfigAnswer::Cancel;
    UINT_PTR timer_ = 0;
};

// Each contract's tests run once with the adapter named here, which supplies the real object and
// the means to observe it.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowSystemContract, Win32WindowSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, PopupViewContract, Win32PopupViewAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, MenuSystemContract, Win32MenuSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TrayShellContract, Win32TrayShellAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogsContract, Win32DialogsAdapter);

}  // namespace
}  // namespace tarbelo::test
