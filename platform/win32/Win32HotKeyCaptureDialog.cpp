/*
 * Shows a small modal dialog and returns the hot key pressed in it, or nothing when it is closed.
 * Run creates the window from an empty template, and WM_INITDIALOG fills it with its labels and
 * lays it out. Keys do not go through the dialog procedure: Filter, run from the modal loop, takes
 * them first. Both paths end the loop through done_, and captured_ tells them apart.
 */
#include "Win32HotKeyCaptureDialog.h"

#include <imm.h>

#include <algorithm>
#include <string>

#include "ExternalNames.h"
#include "ScopedWin.h"
#include "Win32DialogLayout.h"
#include "Win32Strings.h"
#include "Win32Window.h"

namespace tarbelo {

namespace {

// Client area and label positions at 96 DPI.
constexpr SIZE kClient{242, 51};
constexpr POINT kPromptAt{14, 10};
constexpr POINT kHintAt{18, 27};

// Good for one Run, since done_ and captured_ are not reset.
class CaptureDialog final : private Win32Window {
public:
    explicit CaptureDialog(HWND owner) : owner_(owner) {}

    std::optional<HotKey> Run() {
        const std::vector<WORD> dialogTemplate =
            EmptyDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME);
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), owner_,
                                   &Win32Window::DialogProc, reinterpret_cast<LPARAM>(CreationParam()));
        if (!hwnd_) return std::nullopt;
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        SetFocus(hwnd_);
        RunModalLoop(
            hwnd_, owner_, [this] { return done_; }, [this](MSG& msg) { return Filter(msg); });
        // Closing and capturing only set done_, so the window lives until here; the labels go with
        // it, before font_ is released.
        DestroyWindow(hwnd_);
        return captured_;
    }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_INITDIALOG:
                Init();
                return FALSE;  // the focus stays on the dialog itself
            case WM_CLOSE:
            case WM_COMMAND:  // IDCANCEL from the system menu
                if (message == WM_CLOSE || LOWORD(wParam) == IDCANCEL) done_ = true;
                return TRUE;
            case WM_DPICHANGED:
                // The suggested rectangle serves only as the area to lay out in; the size is
                // worked out anew from the text.
                Layout(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
                return TRUE;
            default:
                return FALSE;
        }
    }

    void Init() {
        DisableAutomaticDpiScaling(hwnd_);
        // Keys go straight to the dialog, never into a composition.
        ImmAssociateContextEx(hwnd_, nullptr, 0);
        SetWindowTextW(hwnd_, Widen(names::config::kCaptureCaption).c_str());
        for (const char* text : {names::config::kCapturePrompt, names::config::kCaptureCancelHint}) {
            // In the order of the positions in Layout, which reads at[i] for each label: a further
            // label needs a position there. Their size is zero until Layout measures the text.
            labels_.push_back(CreateWindowExW(0, L"STATIC", Widen(text).c_str(),
                                              WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, hwnd_, nullptr,
                                              GetModuleHandleW(nullptr), nullptr));
            DisableAutomaticControlDpiScaling(labels_.back());
        }
        const DialogMonitor monitor = MonitorForDialog(owner_);
        Layout(monitor.dpi, monitor.workArea);
    }

    void Layout(UINT dpi, const RECT& area) {
        dpi_ = dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
        const std::wstring characters = Widen(std::string(names::config::kCaptureCaption) +
                                              names::config::kCapturePrompt + names::config::kCaptureCancelHint);
        font_ = CreateDialogFont(dpi_, characters);
        const POINT at[] = {kPromptAt, kHintAt};
        // The least client size: 242 by 51 becomes 363 by 77 at 144 DPI.
        SIZE client{Scale(kClient.cx, dpi_), Scale(kClient.cy, dpi_)};
        WindowDC dc(hwnd_);
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            SendMessageW(labels_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            // Each label as large as its text; a fallback face wider than the one meant widens
            // the dialog rather than cutting the text off.
            wchar_t caption[128] = {};
            const int length = GetWindowTextW(labels_[i], caption, 128);
            // The size used when there is no DC to measure with: the rest of the client width, 228
            // for the prompt at 96 DPI.
            SIZE extent{Scale(kClient.cx - at[i].x, dpi_), Scale(12, dpi_)};
            if (dc) {
                SelectedObject font(dc.get(), font_.get());
                GetTextExtentPoint32W(dc.get(), caption, length, &extent);
            }
            const int left = Scale(at[i].x, dpi_);
            SetWindowPos(labels_[i], nullptr, left, Scale(at[i].y, dpi_), extent.cx, extent.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            // The left margin is kept on the right too: at 96 DPI a prompt 230 wide needs 14 + 230
            // + 14 = 258, so the client grows from 242 to 258.
            client.cx = std::max<LONG>(client.cx, left + extent.cx + left);
        }
        CentreWithClientSize(hwnd_, area, client, dpi_);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // Every key message of the dialog is the dialog's own: no dialog keys, no menu loop.
    bool Filter(MSG& msg) {
        if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // A press that CaptureKey turns down is still swallowed, and the dialog goes on
                // waiting.
                if (const auto key =
                        CaptureKey(static_cast<Key>(msg.wParam & 0xFFFF), HeldModifiers(msg.message, msg.lParam))) {
                    // A refused key leaves done_ and captured_ alone, so the loop goes on after
                    // the warning.
                    if (TakesAKeyFromEveryProgram(*key)) {
                        WarnPlainHotKey(hwnd_, names::config::kPlainHotKeyRefused);
                    } else {
                        captured_ = key;
                        done_ = true;
                    }
                }
                return true;
            // Releases and characters are swallowed as well: an Alt let go would otherwise
            // activate the system menu by default handling.
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR:
            case WM_DEADCHAR:
            case WM_SYSDEADCHAR:
                return true;
            default:
                return false;
        }
    }

    HWND owner_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    ScopedFont font_;
    std::vector<HWND> labels_;
    bool done_ = false;
    std::optional<HotKey> captured_;
};

}  // namespace

Modifiers HeldModifiers(UINT message, LPARAM lParam) {
    // F10 alone also comes as WM_SYSKEYDOWN, with bit 29 clear, so the message by itself does not
    // prove Alt.
    const bool altContext = message == WM_SYSKEYDOWN && (lParam & (LPARAM{1} << 29)) != 0;
    return Modifiers{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, altContext || GetKeyState(VK_MENU) < 0};
}

std::optional<HotKey> RunHotKeyCaptureDialog(HWND owner) { return CaptureDialog(owner).Run(); }

void WarnPlainHotKey(HWND owner, const std::string& message) {
    MessageBoxW(owner, Widen(message).c_str(), Widen(names::kApplicationTitle).c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace tarbelo
