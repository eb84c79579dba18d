// The Win32 front end keeps the contracts of the interfaces it implements, with real windows,
// clipboard, hot keys, monitors and menus (on the tests' own desktop), and an editor on a thread
// of its own as the application in front.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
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
ScopedWindow MakeWindow(const wchar_t* windowClass = L"STATIC") {
    ScopedWindow window(CreateWindowExW(0, windowClass, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
    // A refusal while DISPLAY is set is a real error, so only a failure without it becomes
    // Unavailable.
    if (!window && !test::HasDisplay()) throw Unavailable("no display for windows");
    if (!window) throw std::runtime_error("CreateWindowExW refused a window");
    return window;
}

// Removes posted messages without dispatching them, so nothing left by one test reaches the next.
// PM_REMOVE does not take WM_PAINT off a window that still needs painting, and the loop would then
// never end: destroy shown windows before calling this.
void DropPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

// Waits until the check holds or the time is up, serving the messages other threads send to
// this one's windows meanwhile (an activation elsewhere deactivates them); the last answer.
template <class Check>
bool WaitServing(Check check, DWORD timeoutMs = 3000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!check()) {
        // Asks once more at the deadline, so a condition that came true during the last wait still
        // counts.
        if (GetTickCount64() >= deadline) return check();
        // Waits on no handle: it wakes early for a sent message and otherwise after 10 ms, which
        // is how often the check is polled.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG msg;
        // The peek is made for its side effect of delivering sent messages. Posted ones are
        // neither removed nor dispatched, so a test can still read them from the queue afterwards.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return true;
}

// Another application as Windows tells them apart: a thread of its own, whose frame hands its
// focus to its edit control, as editors do. Its messages run there.
class OtherApplication {
public:
    // The thread starts in the body, when every member, including the events declared after
    // thread_, is initialized. Waiting for ready_ means that threadId_, frame_ and field_ are
    // written before another method reads them.
    OtherApplication() {
        HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
        thread_ = std::thread([this, desktop] {
            // Input is shared only within one desktop, and the tests run on one of their own.
            SetThreadDesktop(desktop);
            Run();
        });
        WaitServing([this] { return WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0; }, 5000);
    }
    ~OtherApplication() {
        // Ends the GetMessageW loop in Run, which then destroys the windows itself, as only the
        // thread that created a window can destroy it.
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        // Its windows going away activate this thread's, with messages sent here.
        WaitServing([this] { return WaitForSingleObject(ended_, 0) == WAIT_OBJECT_0; }, 5000);
        // Join only after the serving wait: a bare join would block this thread while the other
        // one may be waiting for it to answer a sent message. The handles are closed last because
        // Run uses them up to its end.
        thread_.join();
        for (HANDLE event : {ready_, synced_, ended_}) CloseHandle(event);
    }

    HWND Frame() const { return frame_; }
    HWND Field() const { return field_; }
    // The field's text once the keys queued before have been read, and the field emptied.
    std::string TakeText() {
        // Posted messages come before queued input: the characters of the keys read so far are
        // handled before this marker.
        ResetEvent(synced_);
        PostMessageW(frame_, kSync, 0, 0);
        // synced_ is a manual-reset event, so without the reset above, the signal of an earlier
        // call would end this wait at once.
        WaitServing([this] { return WaitForSingleObject(synced_, 0) == WAIT_OBJECT_0; });
        // Holds 255 characters and the terminator; WM_GETTEXT cuts off anything longer.
        wchar_t text[256] = {};
        SendMessageW(field_, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
        // Emptying the field makes the next call return only what was typed after this one.
        SendMessageW(field_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        return Narrow(text);
    }

private:
    // From the WM_APP range, which the system leaves to applications, so no system message can be
    // mistaken for the marker.
    static constexpr UINT kSync = WM_APP + 1;

    static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null for the messages sent during CreateWindowExW, because Run stores the pointer only
        // afterwards; those fall through to DefWindowProcW.
        auto* self = reinterpret_cast<OtherApplication*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_SETFOCUS) {
            SetFocus(self->field_);
            return 0;
        }
        if (self && message == kSync) {
            SetEvent(self->synced_);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    void Run() {
        threadId_ = GetCurrentThreadId();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &FrameProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TarbeloContractEditor";
        RegisterClassW(&windowClass);
        frame_ = CreateWindowExW(0, windowClass.lpszClassName, L"editor", WS_POPUP, 100, 300, 300, 60, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
        field_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 280, 30, frame_,
                                 nullptr, windowClass.hInstance, nullptr);
        // Must come before ShowWindow: showing the frame can activate it, and WM_SETFOCUS is
        // passed on to the field only once this pointer is set.
        SetWindowLongPtrW(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(frame_, SW_SHOW);
        // Signalled after the windows exist, so the thread also has its message queue by then and
        // the destructor's PostThreadMessageW has somewhere to go.
        SetEvent(ready_);
        MSG msg;
        // Stops at WM_QUIT (0) and also at an error (-1), which a plain truth test would take for
        // a message.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // Turns key presses into the WM_CHAR messages from which the edit control takes its
            // text.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Takes the child field with it. The class can be unregistered only when no window of it
        // is left, and must be for the next instance to register the same name.
        DestroyWindow(frame_);
        UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
        SetEvent(ended_);
    }

    std::thread thread_;
    DWORD threadId_ = 0;
    // Manual-reset and unsignalled at first: ready_ and ended_ are set once and stay set, while
    // TakeText clears synced_ for each use.
    HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE synced_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE ended_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND frame_ = nullptr;
    HWND field_ = nullptr;
};

// The user's finger on a key, through the system's input.
void PressKey(Key key, bool down) {
    // The system keeps a key down until its release is sent, so each press needs a matching call
    // with down false.
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = KeyCode(key);
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

// Plays both sides for the window system contract. target_ is a hidden edit window of the test's
// own thread, whose characters are read straight from the message queue; other_ is an editor on a
// second thread that takes real focus and keyboard input.
class Win32WindowSystemAdapter {
public:
    // system_ is built from the handle of owner_, so owner_ must stay declared before it.
    Win32WindowSystemAdapter() : owner_(MakeWindow()), target_(MakeWindow(L"EDIT")), system_(owner_.get()) {}
    ~Win32WindowSystemAdapter() {
        // Keys a test left down would otherwise still be held in the tests that follow.
        for (const Key key : held_) PressKey(key, false);
        system_.UnregisterHotKey();
        other_.reset();
        // A shown window is painted again and again until it is gone.
        own_.reset();
        DropPendingMessages();
    }

    WindowSystem& System() { return system_; }
    TargetRef Target() { return ToTargetRef(target_.get()); }
    DeliveryPath TargetTakes() { return DeliveryPath::PostedCharacters; }
    // Characters arrive one byte a message.
    std::string TakeReceived(std::string_view) {
        // Takes only WM_CHAR for target_ off the queue and never dispatches it, so the edit
        // control does not see the characters.
        std::string text;
        MSG msg;
        while (PeekMessageW(&msg, target_.get(), WM_CHAR, WM_CHAR, PM_REMOVE)) text += static_cast<char>(msg.wParam);
        return text;
    }
    bool ReceivedElsewhere() {
        MSG msg;
        // With no window given, this matches WM_CHAR for any window of the thread, target_
        // included: call TakeReceived first, or the target's own characters count as gone
        // elsewhere. Nothing is removed.
        return PeekMessageW(&msg, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE) != FALSE;
    }
    std::vector<Rect> Monitors() {
        std::vector<Rect> monitors;
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
                MONITORINFO info{};
                info.cbSize = sizeof info;
                if (GetMonitorInfoW(monitor, &info)) {
                    // rcMonitor is the whole monitor, not the work area without the taskbar. Left
                    // and top can be negative for a monitor left of or above the primary one.
                    const RECT& r = info.rcMonitor;
                    reinterpret_cast<std::vector<Rect>*>(list)->push_back({r.left, r.top, r.right, r.bottom});
                }
                // Goes on to the next monitor even when this one could not be read; it is then
                // missing from the list.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&monitors));
        return monitors;
    }
    // Made when first asked for: a shown window of the thread, served only while a test waits.
    WindowRef OwnWindow() {
        if (!own_) {
            own_ = MakeWindow();
            // Shown without activation, so that making the window does not take the foreground
            // from the application under test.
            SetWindowPos(own_.get(), HWND_TOP, 500, 100, 100, 40, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        return ToWindowRef(own_.get());
    }
    WindowRef OtherApplication() {
        // Later calls reuse the editor and only bring it forward again. The qualified name is
        // needed because this method hides the class of the same name.
        if (!other_) other_ = std::make_unique<test::OtherApplication>();
        HWND frame = other_->Frame();
        ::SetForegroundWindow(frame);
        // Being in the foreground is not enough: the frame passes the focus on in its own thread a
        // little later. GetGUIThreadInfo is used because GetFocus sees only the calling thread's
        // focus.
        const auto focused = [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetForegroundWindow() == frame &&
                   GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info) &&
                   info.hwndFocus == other_->Field();
        };
        if (!WaitServing(focused)) ADD_FAILURE() << "the editor did not get the focus";
        return ToWindowRef(frame);
    }
    // Needs an earlier call of OtherApplication(), which creates other_; the same holds for
    // TakeTypedIntoOther.
    Rect OtherApplicationRect() {
        RECT r{};
        GetWindowRect(other_->Frame(), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    std::string TakeTypedIntoOther() { return other_->TakeText(); }
    void HoldKey(Key key, bool down) {
        PressKey(key, down);
        if (down) {
            // Remembered for the destructor. In a set, a key pressed twice is still released once.
            held_.insert(key);
        } else {
            held_.erase(key);
        }
    }
    static std::string_view Lacks(WindowSystemObservation) { return {}; }

private:
    ScopedWindow owner_;
    ScopedWindow target_;
    ScopedWindow own_;
    Win32WindowSystem system_;
    std::unique_ptr<test::OtherApplication> other_;
    std::set<Key> held_;
};

// Counts the window's paintings in a subclass of its window procedure, and clicks into it
// through the system's input.
class Win32PopupViewAdapter {
public:
    // popup_ keeps the address of menus_, so menus_ must stay declared first. The property is set
    // before the procedure is swapped, because CountingProc looks it up for every message.
    Win32PopupViewAdapter() : popup_(MakePopup(menus_)) {
        SetPropW(hwnd(), kCounter, this);
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    }
    ~Win32PopupViewAdapter() {
        // Undone in reverse: the procedure goes back first, since CountingProc would find no
        // adapter once the property is gone.
        SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        RemovePropW(hwnd(), kCounter);
        popup_.reset();
        DropPendingMessages();
    }

    PopupView& View() { return *popup_; }
    bool OnScreen(bool) { return IsWindowVisible(hwnd()) != FALSE; }
    Size Frame() {
        const RECT window = WindowRect();
        RECT client{};
        GetClientRect(hwnd(), &client);
        // A client rectangle starts at 0,0, so its right and bottom are its size. A window 120
        // wide with a client area 114 wide gives a frame width of 6.
        return {window.right - window.left - client.right, window.bottom - window.top - client.bottom};
    }
    std::optional<Size> MeasuredClient() {
        RECT client{};
        GetClientRect(hwnd(), &client);
        return Size{client.right, client.bottom};
    }
    Point MeasuredTopLeft(Point) {
        const RECT window = WindowRect();
        return {window.left, window.top};
    }
    int Repaints() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // Paints at once if some part is still invalid and does nothing otherwise. The count
        // returned is a running total, so a test has to compare two readings.
        UpdateWindow(hwnd());
        return paints_;
    }
    // What MSAA's client object reads as the window's name.
    std::string AccessibleName() {
        wchar_t text[256] = {};
        GetWindowTextW(hwnd(), text, static_cast<int>(std::size(text)));
        return Narrow(text);
    }
    // The right button pressed and released in the window; the menu it opens is read while its
    // loop runs, then ended.
    std::optional<MenuId> RightClickMenu() {
        const RECT r = WindowRect();
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        INPUT clicks[2] = {};
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        // Cleared before the click so that a menu read by an earlier call cannot be taken for this
        // one.
        opened_ = nullptr;
        SendInput(2, clicks, sizeof(INPUT));
        // An open menu runs its own message loop inside DispatchMessageW below, so this method
        // cannot go on until the menu closes. That loop dispatches the thread timer, whose
        // callback reads the menu and ends it.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, &ReadOpenMenu);
        // Gives up after 300 rounds of 10 ms, about three seconds, when no menu appears; the
        // result is then empty.
        for (int i = 0; i < 300 && !opened_; ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(10);
        }
        KillTimer(nullptr, timer);
        // Names the menu by comparing its handle with those menus_ holds; an unknown menu gives an
        // empty result.
        for (const MenuId id : {MenuId::Tray, MenuId::Context, MenuId::ContextWithoutIcon}) {
            if (opened_ && menus_.Handle(id) == opened_) return id;
        }
        return std::nullopt;
    }
    std::optional<Point> OnMonitorOfOtherDpi() { return std::nullopt; }
    static std::string_view Lacks(PopupViewObservation observation) {
        return observation == PopupViewObservation::OtherDpi ? "the tests' desktop has one monitor" : "";
    }

private:
    static constexpr const wchar_t* kCounter = L"TarbeloTestPaints";

    static void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
        // #32768 is the system's window class for menus. Until one is visible, the callback
        // returns and the timer tries again 20 ms later.
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (!menu || !IsWindowVisible(menu)) return;
        opened_ = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        // The handle is stored first; ending the menu then lets the loop in RightClickMenu
        // continue and see opened_ set.
        EndMenu();
    }
    static std::unique_ptr<Win32PopupWindow> MakePopup(const Win32Menus& menus) {
        try {
            return std::make_unique<Win32PopupWindow>(GetModuleHandleW(nullptr), "contract", nullptr, nullptr, &menus);
        } catch (const std::exception& e) {
            if (!test::HasDisplay()) throw Unavailable(std::string("no display for windows: ") + e.what());
            throw;
        }
    }
    static LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<Win32PopupViewAdapter*>(GetPropW(hwnd, kCounter));
        // Only counted here: the message still goes to the original procedure, which has to
        // validate the window, or WM_PAINT would keep coming.
        if (message == WM_PAINT) ++self->paints_;
        return CallWindowProcW(self->original_, hwnd, message, wParam, lParam);
    }
    HWND hwnd() const { return popup_->hwnd(); }
    RECT WindowRect() const {
        RECT r{};
        GetWindowRect(hwnd(), &r);
        return r;
    }

    // Static because a timer callback gets no pointer to the adapter.
    static inline HMENU opened_ = nullptr;
    Win32Menus menus_;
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
        // GetMenuItemCount gives -1 for an invalid menu, so the loop does not run and the list is
        // empty.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[128] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
            info.dwTypeData = caption;
            // GetMenuItemInfoW overwrites cch with the length of the caption, so the structure is
            // set up anew for each item.
            info.cch = std::size(caption);
            GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
            // Windows reports every separator grayed.
            if (info.fType & MFT_SEPARATOR) {
                items.push_back({});
            } else {
                // The last value is true for an item that can be chosen, that is, one without the
                // grayed state.
                items.push_back({static_cast<MenuCommand>(info.wID), Narrow(caption), (info.fState & MFS_GRAYED) == 0});
            }
        }
        return items;
    }
    static std::string_view Lacks(MenuObservation) { return {}; }

private:
    Win32Menus menus_;
};

// shell_ is constructed with registry_, so the registry must stay declared before it.
class Win32TrayShellAdapter {
public:
    Win32TrayShellAdapter() : shell_(GetModuleHandleW(nullptr), registry_, nullptr) {}
    TrayShell& Shell() { return shell_; }
    static std::string_view Lacks(TrayObservation) { return "no shell shows icons on the tests' desktop"; }

private:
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
        // Still set only when no dialog was answered. Clearing answering_ as well makes a late
        // callback return without touching this object.
        if (timer_) KillTimer(nullptr, timer_);
        answering_ = nullptr;
        DropPendingMessages();
    }

    Dialogs& Shown() { return dialogs_; }
    // Call this before showing the dialog, since the modal call does not return until it is
    // answered. The timer fires every 50 ms until the dialog is found.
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
        // Gives back the owner itself while it has no popup, hence the comparison below.
        HWND dialog = GetLastActivePopup(self->owner_.get());
        if (!dialog || dialog == self->owner_.get() || !IsWindowVisible(dialog)) return;  // not open yet
        // Stopped before answering, so one request answers one dialog.
        KillTimer(nullptr, timer);
        self->timer_ = 0;
        const int button = self->answer_ == ConfigAnswer::Ok ? IDOK : IDCANCEL;
        // The same message a click on the button sends. It is posted, so this callback returns
        // before the dialog handles it and closes.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    }

    // Static for the timer callback, so only one adapter at a time can wait for a dialog.
    static inline Win32DialogsAdapter* answering_ = nullptr;
    ScopedWindow owner_;
    Win32WindowSystem system_;
    Win32Dialogs dialogs_;
    ConfigAnswer answer_ = ConfigAnswer::Cancel;
    UINT_PTR timer_ = 0;
};

// The adapters share no base class: the suites are templates, so an adapter without a member its
// contract uses fails to compile here.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowSystemContract, Win32WindowSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, PopupViewContract, Win32PopupViewAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, MenuSystemContract, Win32MenuSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TrayShellContract, Win32TrayShellAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogsContract, Win32DialogsAdapter);

}  // namespace
}  // namespace tarbelo::test
