/*
 * Builds what a dialog made in code needs: an in-memory template, a font, a place on a monitor and
 * a modal message loop. MonitorForDialog finds the work area and DPI, in the form that
 * CreateDialogFont and CentreWithClientSize take them. User32 functions that older Windows lacks
 * are looked up once, kept in function statics, and replaced or skipped when absent.
 */
#include "Win32DialogLayout.h"

#include <algorithm>

#include "Win32Dpi.h"
#include "Win32Fonts.h"
#include "Win32SystemFunction.h"

namespace tarbelo {

namespace {

// "ＭＳ Ｐゴシック"
constexpr wchar_t kDialogFace[] = L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
constexpr int kDialogFontPixels = 12;

}  // namespace

std::vector<WORD> EmptyDialogTemplate(DWORD style, DWORD exStyle, std::wstring_view caption) {
    // DLGTEMPLATE, then an empty menu and class and the caption; DWORD-aligned as vector<WORD>
    // data is, as Windows requires.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 2, 0);
    // The zeroed cdit field means no controls. DLGTEMPLATE takes 18 bytes, so 9 words of header
    // and 2 zero words for menu and class come before the caption. The style must not include
    // DS_SETFONT, because no font data follows.
    auto* dialog = reinterpret_cast<DLGTEMPLATE*>(words.data());
    dialog->style = style;
    dialog->dwExtendedStyle = exStyle;
    // Growing the vector may move its storage, so the dialog pointer must not be used from here
    // on.
    words.insert(words.end(), caption.begin(), caption.end());
    words.push_back(0);
    return words;
}

ScopedFont CreateDialogFont(UINT dpi, std::wstring_view characters) {
    LOGFONTW wanted{};
    // A negative height asks for the character height without internal leading; 12 pixels become
    // -18 at 144 DPI.
    wanted.lfHeight = -Scale(kDialogFontPixels, dpi);
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    wanted.lfQuality = DEFAULT_QUALITY;
    std::wstring_view face = kDialogFace;
    std::copy(face.begin(), face.end(), wanted.lfFaceName);
    return std::move(CreateDisplayFont(wanted, characters).handle);
}

DialogMonitor MonitorForDialog(HWND owner) {
    POINT cursor{};
    GetCursorPos(&cursor);
    HMONITOR monitor = owner && IsWindowVisible(owner) ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                                       : MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    DialogMonitor result;
    if (GetMonitorInfoW(monitor, &info)) {
        result.workArea = info.rcWork;
    } else {
        // Without monitor data, the primary monitor's work area is used.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &result.workArea, 0);
    }
    // Taking the DPI at the centre of the work area keeps both values on the same monitor, in the
    // fallback case too.
    result.dpi = MonitorDpiAt(
        POINT{(result.workArea.left + result.workArea.right) / 2, (result.workArea.top + result.workArea.bottom) / 2});
    return result;
}

void CentreWithClientSize(HWND hwnd, const RECT& workArea, SIZE client, UINT dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = SystemFunction<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT frame{0, 0, client.cx, client.cy};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    // The fallback computes the frame without regard to the dpi argument.
    if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, dpi)) {
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // A dialog larger than the work area keeps its caption on it.
    const int left = std::max<int>(workArea.left, (workArea.left + workArea.right - width) / 2);
    // With a work area from 0 to 1040 and a height of 1200, centring gives -80, which is raised to
    // 0.
    const int top = std::max<int>(workArea.top, (workArea.top + workArea.bottom - height) / 2);
    SetWindowPos(hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DisableAutomaticDpiScaling(HWND dialog) {
    // DDC_DISABLE_ALL; from Windows 10 1703 on.
    using SetBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
    static const auto setBehavior = SystemFunction<SetBehaviorFn>(L"user32.dll", "SetDialogDpiChangeBehavior");
    // The first 1 is the mask of bits to change, the second their new values.
    if (setBehavior) setBehavior(dialog, 1, 1);
}

void DisableAutomaticControlDpiScaling(HWND control) {
    // DCDC_DISABLE_FONTUPDATE | DCDC_DISABLE_RELAYOUT.
    using SetBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
    static const auto setBehavior = SystemFunction<SetBehaviorFn>(L"user32.dll", "SetDialogControlDpiChangeBehavior");
    if (setBehavior) setBehavior(control, 3, 3);
}

void RunModalLoop(HWND dialog, HWND owner, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter) {
    // An owner that was already disabled is left so afterwards.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);
    MSG msg{};
    bool quit = false;
    // done() is asked only between messages, so whatever makes it true has to happen while one is
    // handled, or the loop stays blocked in GetMessageW.
    while (!done()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // 0 is WM_QUIT and -1 an error; both end the loop, but only WM_QUIT is posted again.
        if (got == 0 || got == -1) {
            quit = got == 0;
            break;
        }
        if (filter && filter(msg)) continue;
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Enabled again before the dialog goes, so that the owner gets the activation back.
    if (disableOwner) EnableWindow(owner, TRUE);
    // msg still holds the WM_QUIT, whose wParam is the exit code.
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
}

}  // namespace tarbelo
