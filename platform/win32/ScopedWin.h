// Owners for Win32 handles and paired calls (open/close, get/release, select/restore).
#pragma once

#include <windows.h>

#include <utility>

namespace tarbelo {

// Move-only owner of a handle whose null value means none; Close runs once.
template <typename Handle, auto Close>
class Scoped {
public:
    Scoped() = default;
    explicit Scoped(Handle handle) noexcept : handle_(handle) {}
    ~Scoped() { reset(); }
    // The source is left null, so its destructor closes nothing and the handle keeps a single
    // owner.
    Scoped(Scoped&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    Scoped& operator=(Scoped&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, Handle{}));
        return *this;
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    Handle get() const noexcept { return handle_; }
    // Only null counts as none. A call that reports failure with INVALID_HANDLE_VALUE needs its
    // result turned into null before it is stored here.
    explicit operator bool() const noexcept { return handle_ != Handle{}; }
    // Closes the old handle before it stores the new one, so the handle already owned must not be
    // passed in: it would be closed and kept.
    void reset(Handle handle = Handle{}) noexcept {
        if (handle_ != Handle{}) Close(handle_);
        handle_ = handle;
    }
    // Gives up ownership without closing, for instance of memory that SetClipboardData has taken
    // over; from then on the caller answers for the handle.
    Handle release() noexcept { return std::exchange(handle_, Handle{}); }

private:
    Handle handle_{};
};

using ScopedKernelHandle = Scoped<HANDLE, &::CloseHandle>;
using ScopedFont = Scoped<HFONT, &::DeleteObject>;
using ScopedBrush = Scoped<HBRUSH, &::DeleteObject>;
using ScopedBitmap = Scoped<HBITMAP, &::DeleteObject>;
using ScopedMemoryDC = Scoped<HDC, &::DeleteDC>;
using ScopedWindow = Scoped<HWND, &::DestroyWindow>;
using ScopedGlobal = Scoped<HGLOBAL, &::GlobalFree>;

// GetDC / ReleaseDC.
class WindowDC {
public:
    // A null window gives the DC of the whole screen. The window is kept because ReleaseDC needs
    // the same one again.
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint / EndPaint.
class PaintSession {
public:
    // For use while WM_PAINT is handled: BeginPaint also validates the update region, without
    // which Windows would keep sending the message.
    explicit PaintSession(HWND window) noexcept : window_(window) { BeginPaint(window_, &paint_); }
    ~PaintSession() { EndPaint(window_, &paint_); }
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;
    HDC dc() const noexcept { return paint_.hdc; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// SelectObject, restoring the previous object at the end of the scope.
class SelectedObject {
public:
    // A null object selects nothing and leaves nothing to restore. Declare this after the owner of
    // the DC, so that the old object is back before the DC is released.
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        // HGDI_ERROR is how SelectObject reports a failure for regions, and it is no object to put
        // back.
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// OpenClipboard / CloseClipboard. Another process may hold the clipboard for a moment (a
// clipboard manager reading what was just copied), so opening is retried for up to 0.2 s.
class ClipboardSession {
public:
    explicit ClipboardSession(HWND owner) noexcept {
        // The first attempt comes at once and the other 19 wait 10 ms each, so the calling thread
        // is held up for about 190 ms at most, plus the calls themselves.
        for (int attempt = 0; attempt < 20 && !open_; ++attempt) {
            if (attempt > 0) Sleep(10);
            open_ = OpenClipboard(owner) != FALSE;
        }
    }
    ~ClipboardSession() {
        // Closes only what this object opened; callers have to test the session before they use
        // the clipboard.
        if (open_) CloseClipboard();
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_ = false;
};

// GlobalLock / GlobalUnlock.
class GlobalLockView {
public:
    explicit GlobalLockView(HGLOBAL memory) noexcept : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
    ~GlobalLockView() {
        if (data_) GlobalUnlock(memory_);
    }
    GlobalLockView(const GlobalLockView&) = delete;
    GlobalLockView& operator=(const GlobalLockView&) = delete;
    void* data() const noexcept { return data_; }
    // The size of the block, which may be larger than what was asked for at allocation, so it is
    // an upper bound for the data and not its exact length.
    std::size_t size() const noexcept { return data_ ? GlobalSize(memory_) : 0; }

private:
    HGLOBAL memory_;
    void* data_;
};

}  // namespace tarbelo
