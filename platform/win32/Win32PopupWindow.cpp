#include "Win32PopupWindow.h"

#include <imm.h>

#include <algorithm>
#include <system_error>

#include "ExternalNames.h"
#include "Win32Dpi.h"
#include "Win32Fonts.h"
#include "Win32KeyPress.h"
#include "Win32PopupPainter.h"
#include "Win32Resources.h"
#include "Win32Strings.h"
#include "Win32SystemFunction.h"
#include "Win32WindowSystem.h"

namespace tarbelo {

namespace {

const std::wstring kPopupClassName = Widen(names::kPopupClassName);
const std::wstring kOwnerClassName = Widen(names::kOwnerClassName);

// Registers a class once per module; a class that exists already is taken as it is.
void RegisterClassOnce(WNDCLASSEXW wc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) return;
    wc.cbSize = sizeof wc;
    if (!RegisterClassExW(&wc)) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "RegisterClassExW");
    }
}

// A class of its own for the hidden owner: a system control class would load the common
// controls for a window that never shows (tens of milliseconds at every start under Wine).
void RegisterOwnerClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kOwnerClassName.c_str();
    RegisterClassOnce(wc);
}

constexpr DWORD kStyle = WS_POPUP;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE;
constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE;
// What ShowWindow(SW_SHOW) does (on top, activated), with the placement in the same call.
constexpr UINT kShowPlaced = SWP_SHOWWINDOW | SWP_NOSIZE;

void RegisterPopupClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Shared icons live as long as the module; nothing to destroy.
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TARBELO_IDI_PROGRAM), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TARBELO_IDI_PROGRAM), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    wc.lpszClassName = kPopupClassName.c_str();
    RegisterClassOnce(wc);
}

RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

bool RunningUnderWine() {
    static const bool wine = SystemFunction<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
    return wine;
}

// What the pop-up answers a second start with: a window that answers anything else is not (or no
// longer) the running instance's pop-up.
constexpr LRESULT kSecondStartAnswer = 0x5453;

UINT SecondStartMessage() {
    static const UINT message = RegisterWindowMessageW(Widen(names::kSecondStartMessage).c_str());
    return message;
}

}  // namespace

bool AskPopupToShow() {
    HWND popup = FindWindowW(kPopupClassName.c_str(), nullptr);
    if (!popup) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(popup, &pid);
    // This start has the user's leave to take the foreground; the running instance needs it.
    AllowSetForegroundWindow(pid);
    DWORD_PTR answer = 0;
    // The window of an instance that is ending answers nothing, or not in time.
    return SendMessageTimeoutW(popup, SecondStartMessage(), 0, 0, SMTO_ABORTIFHUNG, 500, &answer) != 0 &&
           answer == static_cast<DWORD_PTR>(kSecondStartAnswer);
}

Win32PopupWindow::Win32PopupWindow(HINSTANCE instance, const std::string& caption, HWND owner, PopupEvents* events,
                                   const Win32Menus* menus)
    : Win32Window(events), events_(events), menus_(menus) {
    RegisterPopupClass(instance, &WindowProc);
    if (!owner) {
        RegisterOwnerClass(instance);
        owner_.reset(CreateWindowExW(0, kOwnerClassName.c_str(), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     instance, nullptr));
        owner = owner_.get();
    }
    // Hidden at first; the hot key or the tray icon shows it.
    CreateWindowExW(kExStyle, kPopupClassName.c_str(), Widen(caption).c_str(), kStyle, 0, 0, 0, 0, owner, nullptr,
                    instance, CreationParam());
    if (!hwnd_) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
    }
    // The keys go straight to the calculator: an input method switched on in the application
    // in front must not turn the digits into a composition (the window would see only
    // VK_PROCESSKEY). Only this window loses its context, not the thread.
    ImmAssociateContextEx(hwnd_, nullptr, 0);
    dpi_ = WindowDpi(hwnd_);
}

Win32PopupWindow::~Win32PopupWindow() {
    events_ = nullptr;
    SetErrorReport(nullptr);
    if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT Win32PopupWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto keyDown = [this](WPARAM vk) {
        if (events_) events_->OnKeyDown(KeyPressFromMessage(vk));
    };
    if (message == SecondStartMessage() && message != 0) {
        // The other start waits for the answer, not for the showing.
        if (!events_) return 0;
        if (InSendMessage()) ReplyMessage(kSecondStartAnswer);
        events_->OnSecondStart();
        return kSecondStartAnswer;
    }
    switch (message) {
        case WM_HOTKEY:
            if (events_) events_->OnHotKey();
            break;  // and on to the default handling
        case WM_KEYDOWN:
            keyDown(wParam);
            break;
        case WM_SYSKEYDOWN:
            // F10 arrives here: it is a key of the map (M-).
            keyDown(wParam);
            if (wParam == VK_F10) return 0;
            break;
        case WM_SYSCOMMAND:
            // F10 or Alt alone would enter a menu loop the window has no menu for; Alt+F4 still closes.
            if ((wParam & 0xFFF0u) == SC_KEYMENU) return 0;
            break;
        case WM_ACTIVATEAPP:
            if (!wParam && events_) events_->OnDeactivated();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painting covers the whole client area
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SYSCOLORCHANGE:
            InvalidateRect(hwnd_, nullptr, FALSE);
            break;
        case WM_DPICHANGED:
            // The suggested rectangle keeps the old layout scaled; the logic sizes the window itself.
            if (AdoptDpi(HIWORD(wParam))) {
                const auto* suggested = reinterpret_cast<const RECT*>(lParam);
                placement_.left = suggested->left;
                placement_.top = suggested->top;
                SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0, kMoveOnly);
                if (events_) events_->OnDpiChanged();
            }
            return 0;
        case WM_CONTEXTMENU:
            if (menus_) {
                POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                // From the keyboard (Shift+F10, the menu key): at the window's top left corner.
                if (lParam == -1) at = POINT{WindowRect(hwnd_).left, WindowRect(hwnd_).top};
                TrackMenu(menus_->Handle(contextMenu_), hwnd_, at);
            }
            return 0;
        case WM_ENTERIDLE:
            // Under Wine a menu opened while the pop-up is hidden (the tray's) takes the keyboard
            // focus once it is shown: the foreground went to a hidden window, which leaves the X
            // keyboard focus with the application that was in front, and Wine drops the keys that
            // reach it there. Windows routes the keys to the menu by itself, and a menu window
            // activated there could close as its owner loses activation: left alone.
            if (wParam == MSGF_MENU && lParam && RunningUnderWine() && !Visible() &&
                GetFocus() != reinterpret_cast<HWND>(lParam))
                SetFocus(reinterpret_cast<HWND>(lParam));
            break;
        case WM_COMMAND:
            // Menus of the program send their commands here, the tray's included.
            if (HIWORD(wParam) == 0 && events_) events_->OnMenuCommand(static_cast<MenuCommand>(LOWORD(wParam)));
            return 0;
        case WM_CLOSE:
            if (events_) events_->OnClose();
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            // The main window is gone, and so is the program; but not when the destructor destroys
            // it after the loop has ended (it clears the events first).
            if (events_) PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Win32PopupWindow::OnPaint() {
    PaintThroughBitmap(hwnd_, [this](HDC dc) { Paint(dc); });
}

void Win32PopupWindow::Paint(HDC dc) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    PaintedLabels painted;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        painted[i] =
            PaintedLabel{labels_[i].handle.get(), labels_[i].font.color, labels_[i].text, labels_[i].secondLine};
    }
    PaintPopup(dc, client, layout_, background_, painted);
}

bool Win32PopupWindow::AdoptDpi(UINT dpi) {
    if (dpi == 0) dpi = USER_DEFAULT_SCREEN_DPI;
    if (dpi == dpi_) return false;
    dpi_ = dpi;
    for (Label& label : labels_) CreateLabelFont(label);
    InvalidateRect(hwnd_, nullptr, FALSE);
    return true;
}

bool Win32PopupWindow::UseDpiOfMonitorAt(Point p) { return AdoptDpi(MonitorDpiAt(POINT{p.x, p.y})); }

void Win32PopupWindow::CreateLabelFont(Label& label) {
    // Points at the DPI of the window's monitor; a face that cannot show all of the label's
    // characters is rendered with one that can, while the settings keep the face chosen.
    const auto id = static_cast<LabelId>(&label - labels_.data());
    DisplayFont font = CreateDisplayFont(DisplayLogFont(label.font, dpi_), WideLabelCharacters(id));
    if (font.handle) label.handle = std::move(font.handle);
}

WindowRef Win32PopupWindow::Handle() { return ToWindowRef(hwnd_); }

void Win32PopupWindow::SetBackground(Color color) {
    background_ = color;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32PopupWindow::SetLabelFont(LabelId id, const Font& font) {
    Label& label = LabelOf(id);
    label.font = font;
    CreateLabelFont(label);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

Size Win32PopupWindow::MeasureM(LabelId id) {
    WindowDC dc(hwnd_);
    if (!dc) return {};
    SelectedObject font(dc.get(), LabelOf(id).handle.get());
    SIZE size{};
    if (!GetTextExtentPoint32W(dc.get(), L"M", 1, &size)) return {};
    return Size{size.cx, size.cy};
}

void Win32PopupWindow::ApplyLayout(const PopupLayout& layout) {
    layout_ = layout;
    RECT frame{0, 0, layout.client.cx, layout.client.cy};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    placement_.width = frame.right - frame.left;
    placement_.height = frame.bottom - frame.top;
    // Sized at once, hidden or not: painting takes the client area from the window.
    SetWindowPos(hwnd_, nullptr, 0, 0, placement_.width, placement_.height, kSizeOnly);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32PopupWindow::SetLabelText(LabelId id, const std::string& text) { SetLines(id, Widen(text), {}); }

void Win32PopupWindow::SetInfoText(const InfoLines& info) {
    SetLines(LabelId::Info, Widen(info.memorySign), Widen(info.operatorSign));
}

void Win32PopupWindow::SetLines(LabelId id, std::wstring text, std::wstring secondLine) {
    Label& label = LabelOf(id);
    if (text == label.text && secondLine == label.secondLine) return;
    label.text = std::move(text);
    label.secondLine = std::move(secondLine);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32PopupWindow::SetAccessibleName(const std::string& name) {
    // The window text is the name a screen reader reads (MSAA's client object); the window has no
    // caption that would show it. Changes are announced, as a label's text change would be.
    const std::wstring wide = Widen(name);
    if (wide == accessibleName_) return;
    accessibleName_ = wide;
    SetWindowTextW(hwnd_, wide.c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

Size Win32PopupWindow::WindowSize() { return Size{placement_.width, placement_.height}; }

void Win32PopupWindow::MoveTo(Point topLeft) {
    placement_.left = topLeft.x;
    placement_.top = topLeft.y;
    // A hidden window is placed with the showing: under Wine a SetWindowPos of a hidden window
    // costs about half a millisecond on the hot key's path.
    if (Visible()) SetWindowPos(hwnd_, nullptr, topLeft.x, topLeft.y, 0, 0, kMoveOnly);
}

void Win32PopupWindow::ShowInFront() {
    if (!Visible()) SetWindowPos(hwnd_, HWND_TOP, placement_.left, placement_.top, 0, 0, kShowPlaced);
    // Asked for once the window is shown: asking before costs time and, under Wine, the focus.
    if (GetForegroundWindow() != hwnd_) ::SetForegroundWindow(hwnd_);
    // Focus set while the window was hidden does not move Wine's X keyboard focus: set it anew
    // now that the window is mapped, so keys from a real keyboard arrive too.
    SetFocus(nullptr);
    SetFocus(hwnd_);
}

void Win32PopupWindow::Hide() { ShowWindow(hwnd_, SW_HIDE); }

bool Win32PopupWindow::Visible() { return IsWindowVisible(hwnd_) != FALSE; }

}  // namespace tarbelo
