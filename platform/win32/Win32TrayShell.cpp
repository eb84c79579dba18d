#include "Win32TrayShell.h"

#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "Win32Menus.h"
#include "Win32Resources.h"
#include "Win32Strings.h"

namespace tarbelo {

namespace {

// The mouse messages of a version-1 icon; others (a click of a fourth button) mean nothing here.
std::optional<TrayNotification> NotificationOf(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
            return TrayNotification::MouseMove;
        case WM_LBUTTONDOWN:
            return TrayNotification::LeftDown;
        case WM_LBUTTONUP:
            return TrayNotification::LeftUp;
        case WM_LBUTTONDBLCLK:
            return TrayNotification::LeftDoubleClick;
        case WM_RBUTTONDOWN:
            return TrayNotification::RightDown;
        case WM_RBUTTONUP:
            return TrayNotification::RightUp;
        case WM_RBUTTONDBLCLK:
            return TrayNotification::RightDoubleClick;
        case WM_MBUTTONDOWN:
            return TrayNotification::MiddleDown;
        case WM_MBUTTONUP:
            return TrayNotification::MiddleUp;
        case WM_CONTEXTMENU:
            return TrayNotification::ContextMenu;
        default:
            return std::nullopt;
    }
}

constexpr wchar_t kCallbackClass[] = L"TarbeloTrayCallback";

}  // namespace

Win32TrayShell::Win32TrayShell(HINSTANCE instance, TrayIconRegistry& registry, ErrorReport* errors)
    : Win32Window(errors), registry_(registry) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(instance, kCallbackClass, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Win32Window::WindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kCallbackClass;
        if (!RegisterClassExW(&wc)) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "RegisterClassExW");
        }
    }
    // A top-level window, not message-only: only those receive the shell's broadcast.
    window_.reset(
        CreateWindowExW(0, kCallbackClass, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, CreationParam()));
    if (!window_) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
    }
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

Win32TrayShell::~Win32TrayShell() {
    // Nothing reaches the icons once the shell goes.
    SetErrorReport(nullptr);
    window_.reset();
}

LRESULT Win32TrayShell::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == names::kTrayCallbackMessage) {
        if (const auto notification = NotificationOf(static_cast<UINT>(lParam & 0xFFFF))) {
            registry_.Dispatch(static_cast<int>(wParam), *notification);
        }
        return 0;
    }
    if (taskbarCreated_ != 0 && message == taskbarCreated_) {
        registry_.ShellRestarted();
        return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

NOTIFYICONDATAW Win32TrayShell::Block(const TrayIconData& icon) const {
    // The first version of the block: every shell since Windows 95 takes it.
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window_.get();
    data.uID = static_cast<UINT>(icon.id);
    data.uCallbackMessage = names::kTrayCallbackMessage;
    data.hIcon = reinterpret_cast<HICON>(icon.icon);
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    if (!icon.tip.empty()) {
        data.uFlags |= NIF_TIP;
        const std::wstring tip = Widen(icon.tip);
        std::copy_n(tip.c_str(), std::min<std::size_t>(tip.size(), 63), data.szTip);
    }
    return data;
}

bool Win32TrayShell::AddIcon(const TrayIconData& icon) {
    NOTIFYICONDATAW data = Block(icon);
    return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

bool Win32TrayShell::ModifyIcon(const TrayIconData& icon) {
    NOTIFYICONDATAW data = Block(icon);
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void Win32TrayShell::DeleteIcon(int id) {
    NOTIFYICONDATAW data = Block(TrayIconData{id, 0, {}});
    Shell_NotifyIconW(NIM_DELETE, &data);
}

Point Win32TrayShell::CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return Point{p.x, p.y};
}

// What came before the menu, the activation's own messages among them.
static void ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave it for the message loop, which ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32TrayShell::OpenMenu(MenuRef menu, Point at) {
    // A tray menu takes the keyboard and closes on a click elsewhere only while the program is
    // in front; the switch's own messages are handled before the menu loop starts.
    SetForegroundWindow(program_);
    ProcessPendingMessages();
    TrackMenu(reinterpret_cast<HMENU>(menu), program_, POINT{at.x, at.y});
}

IconRef Win32TrayShell::ProgramIcon() {
    // The small icon's size at the system DPI: the tray shows it so, sharp at any scaling
    // because the icon holds an image for each common size.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    return reinterpret_cast<IconRef>(LoadImageW(instance, MAKEINTRESOURCEW(TARBELO_IDI_PROGRAM), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace tarbelo
