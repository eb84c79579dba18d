// DPI look-ups, with the functions of newer Windows versions found at run time.
#pragma once

#include <windows.h>

namespace tarbelo {

// A length at 96 DPI, at this DPI: the one scaling of the program's own layouts.
inline int Scale(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// The screen's LOGPIXELSY: the DPI of the system, 96 when it cannot be read.
UINT ScreenDpi();
// GetDpiForWindow where Windows has it (10 1607 and later), else the screen's LOGPIXELSY.
UINT WindowDpi(HWND hwnd);
// The effective DPI of the monitor that holds the point (the nearest one).
UINT MonitorDpiAt(POINT p);
UINT MonitorDpiOfWindow(HWND hwnd);
// The DPI a window's application believes in: 96 when it is not DPI-aware, the system DPI when
// it is system aware, 0 when it is per-monitor aware and its positions are physical already.
UINT ApplicationDpiOfWindow(HWND hwnd);

}  // namespace tarbelo
