// What the program's own dialogs share: a dialog made without a resource, positions given at
// 96 DPI and scaled to the monitor's, the dialog font, centring and a modal loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>
#include <vector>

#include "ScopedWin.h"
#include "Win32Dpi.h"

namespace tarbelo {

// A dialog template without controls or font (the dialog creates its controls itself, in
// pixels), with its caption; the one template builder of the program's dialogs.
std::vector<WORD> EmptyDialogTemplate(DWORD style, DWORD exStyle, std::wstring_view caption = {});

// "ＭＳ Ｐゴシック" at -12 pixels at 96 DPI, or a face that shows all of the characters.
ScopedFont CreateDialogFont(UINT dpi, std::wstring_view characters);

// The monitor a dialog of this owner opens on: the owner's when it is visible, else the one
// under the mouse (the tray's); its work area and effective DPI.
struct DialogMonitor {
    RECT workArea{};
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
};
DialogMonitor MonitorForDialog(HWND owner);

// Sizes the window for a client area at the window's DPI and centres it in the work area.
void CentreWithClientSize(HWND hwnd, const RECT& workArea, SIZE client, UINT dpi);

// Keeps the dialog from rescaling itself on a DPI change: the dialog lays itself out again.
void DisableAutomaticDpiScaling(HWND dialog);
void DisableAutomaticControlDpiScaling(HWND control);

// Runs messages with the owner disabled until done() is true or WM_QUIT arrives (which is
// posted again for the loop outside). filter sees each message first and takes it with true.
void RunModalLoop(HWND dialog, HWND owner, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter);

}  // namespace tarbelo
