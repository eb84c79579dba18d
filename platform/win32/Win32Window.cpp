/*
 * Ties a window handle to its object through the window's GWLP_USERDATA slot and passes messages
 * on to HandleMessage. Both procedures attach at the creation message, look the object up, and
 * detach at WM_NCDESTROY; an attached window's other messages go through Guarded, which catches
 * what the handler throws.
 */
#include "Win32Window.h"

#include <exception>

namespace tarbelo {

Win32Window* Win32Window::Find(HWND hwnd) {
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void Win32Window::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Win32Window::Detach() {
    OnDestroyed();
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
}

LRESULT Win32Window::Guarded(UINT message, WPARAM wParam, LPARAM lParam, LRESULT failed) {
    try {
        return HandleMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        if (errors_) errors_->ReportError(e.what());
    } catch (...) {
        // Nothing of the program throws other kinds; there is no text to show for one.
    }
    return failed;
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) self->Attach(hwnd);
    }
    // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object and get the
    // default handling.
    Win32Window* self = Find(hwnd);
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        self->Detach();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // A throw during WM_NCCREATE answers 0, which makes the window's creation fail.
    return self->Guarded(message, wParam, lParam, 0);
}

INT_PTR CALLBACK Win32Window::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (auto* self = reinterpret_cast<Win32Window*>(lParam)) self->Attach(hwnd);
    }
    Win32Window* self = Find(hwnd);
    if (!self) return FALSE;
    if (message == WM_NCDESTROY) {
        self->Detach();
        return FALSE;
    }
    // After a throw the message counts as handled, so the dialog manager adds no default action.
    return self->Guarded(message, wParam, lParam, TRUE);
}

}  // namespace tarbelo
