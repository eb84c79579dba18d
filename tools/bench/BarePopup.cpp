// The floor for the pop-up benchmark: the least a hot-key pop-up can do under the same toolchain.
// One window class, RegisterHotKey, ShowWindow + SetForegroundWindow on WM_HOTKEY, DrawText in
// WM_PAINT. Digits typed into it are appended and Delete clears them, so a key repaints it just as
// it repaints the calculator. Alt+F4 ends it. No manifest, no settings, no fonts of its own.
// Built a second time with TARBELO_BENCH_TRAY (tarbelo-bench-popup-tray): the same with the duties
// the calculator's start-up has before its hot key, a hidden owner window and a tray icon, to tell
// the cost of those duties from the cost of the rest.
// Built a third time with TARBELO_BENCH_TYPING (tarbelo-bench-typing), the floor for a delivery
// by keyboard input: Enter hides it, gives the window it came from the foreground back, waits
// until that window's thread has the focus, sends "36" as one SendInput batch of KEYEVENTF_UNICODE
// presses and an unassigned key, waits until that thread has read the key (the key state it
// shares while attached), and shows itself in front again; losing the foreground hides it. No
// placement, no checks of the target.
#include <windows.h>
#ifdef TARBELO_BENCH_TRAY
#include <shellapi.h>
#endif

#include <string>
#ifdef TARBELO_BENCH_TYPING
#include <vector>
#endif

namespace {

constexpr wchar_t kClassName[] = L"BenchBarePopup";
constexpr int kHotKeyId = 1;

std::wstring text = L"0";

#ifdef TARBELO_BENCH_TYPING
constexpr WORD kMarkerKey = 0xE8;
HWND previous = nullptr;

template <typename Condition>
void PollUntil(Condition condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition() && GetTickCount64() < deadline) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    }
}

void TypeInto(HWND hwnd, HWND target) {
    ShowWindow(hwnd, SW_HIDE);
    const DWORD thread = GetWindowThreadProcessId(target, nullptr);
    SetForegroundWindow(target);
    PollUntil(
        [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetForegroundWindow() == target && GetGUIThreadInfo(thread, &info) && info.hwndFocus;
        },
        500);
    std::vector<INPUT> events;
    const auto add = [&](WORD vk, WORD scan, DWORD flags) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.wScan = scan;
        in.ki.dwFlags = flags;
        events.push_back(in);
    };
    for (const WORD unit : {WORD{L'3'}, WORD{L'6'}}) {
        add(0, unit, KEYEVENTF_UNICODE);
        add(0, unit, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    }
    add(kMarkerKey, 0, 0);
    add(kMarkerKey, 0, KEYEVENTF_KEYUP);
    const DWORD own = GetCurrentThreadId();
    const bool attached = AttachThreadInput(own, thread, TRUE);
    const SHORT toggled = GetKeyState(kMarkerKey) & 1;
    SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    if (attached) {
        PollUntil([&] { return (GetKeyState(kMarkerKey) & 1) != toggled; }, 500);
        AttachThreadInput(own, thread, FALSE);
    }
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
}
#endif

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_HOTKEY:
            if (IsWindowVisible(hwnd)) {
                ShowWindow(hwnd, SW_HIDE);
            } else {
#ifdef TARBELO_BENCH_TYPING
                previous = GetForegroundWindow();
#endif
                ShowWindow(hwnd, SW_SHOW);
                SetForegroundWindow(hwnd);
            }
            return 0;
#ifdef TARBELO_BENCH_TYPING
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE && IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
            return 0;
#endif
        case WM_KEYDOWN:
#ifdef TARBELO_BENCH_TYPING
            if (wParam == VK_RETURN && previous) {
                TypeInto(hwnd, previous);
                return 0;
            }
#endif
            if (wParam >= '0' && wParam <= '9') {
                text += static_cast<wchar_t>(wParam);
            } else if (wParam == VK_DELETE) {
                text = L"0";
            } else {
                break;
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client,
                      DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
#ifdef TARBELO_BENCH_TRAY
            if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
                NOTIFYICONDATAW icon{};
                icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
                icon.hWnd = owner;
                icon.uID = 1;
                Shell_NotifyIconW(NIM_DELETE, &icon);
            }
#endif
            UnregisterHotKey(hwnd, kHotKeyId);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return 1;
    HWND owner = nullptr;
#ifdef TARBELO_BENCH_TRAY
    WNDCLASSEXW ownerClass{};
    ownerClass.cbSize = sizeof ownerClass;
    ownerClass.lpfnWndProc = DefWindowProcW;
    ownerClass.hInstance = instance;
    ownerClass.lpszClassName = L"BenchBareOwner";
    if (!RegisterClassExW(&ownerClass)) return 1;
    owner = CreateWindowExW(0, ownerClass.lpszClassName, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                            nullptr);
    if (!owner) return 1;
#endif
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"bare", WS_POPUP, 200, 200, 240, 24,
                                owner, nullptr, instance, nullptr);
    if (!hwnd) return 1;
#ifdef TARBELO_BENCH_TRAY
    NOTIFYICONDATAW icon{};
    icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
    icon.hWnd = owner;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_TIP;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(icon.szTip, L"bare", 64);
    if (!Shell_NotifyIconW(NIM_ADD, &icon)) return 1;
#endif
    // The same key as the calculator's default.
    if (!RegisterHotKey(hwnd, kHotKeyId, MOD_CONTROL | MOD_SHIFT, VK_SPACE)) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
