// One way into the program's windows and dialogs: the procedure finds its object, which it
// stores when the window is made and forgets when it goes, and a handler that throws is reported
// once to one sink (no exception may unwind through the system's frames).
#pragma once

#include <windows.h>

#include <functional>

#include "PopupView.h"

namespace tarbelo {

class Win32Window {
public:
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND hwnd() const { return hwnd_; }

    // The class procedure of a window made with CreateWindowExW and CreationParam() as lpParam.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure of a dialog made with CreationParam() as its init parameter.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    explicit Win32Window(ErrorReport* errors = nullptr) : errors_(errors) {}
    virtual ~Win32Window() = default;

    // This object as the procedures take it (the base need not be first in a derived class).
    void* CreationParam() { return this; }
    // An object already made takes over a window it did not create (another class's window).
    void Attach(HWND hwnd);

    // A window: what the message returns, DefWindowProcW's answer for what it does not handle.
    // A dialog: TRUE for a message it handled (the result set with DWLP_MSGRESULT), else FALSE.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window is about to go; hwnd() is still valid.
    virtual void OnDestroyed() {}

    void SetErrorReport(ErrorReport* errors) { errors_ = errors; }

    HWND hwnd_ = nullptr;

private:
    static Win32Window* Find(HWND hwnd);
    LRESULT Guarded(UINT message, WPARAM wParam, LPARAM lParam, LRESULT failed);
    void Detach();

    ErrorReport* errors_;
};

// A window whose messages its owner handles: a page of a dialog, a control of the owner's own.
class Win32Delegate final : public Win32Window {
public:
    using Handler = std::function<LRESULT(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)>;
    Win32Delegate(Handler handler, ErrorReport* errors) : Win32Window(errors), handler_(std::move(handler)) {}

    using Win32Window::Attach;
    using Win32Window::CreationParam;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        return handler_(hwnd_, message, wParam, lParam);
    }

    Handler handler_;
};

}  // namespace tarbelo
