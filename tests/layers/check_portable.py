#!/usr/bin/env python3
"""Fails when the portable window logic (ui/) or the vocabulary below it speaks a platform's words.

The front ends convert at their boundary; above it a key is a Key, a colour a Color, a window
an opaque reference. This keeps Win32's constants, types, handles and functions out, Qt's,
X11's, xkb's and the accessibility bus's with them, and every platform header in whatever form
it is written; and code built for one system only.
"""
import pathlib
import re
import sys

FOLDERS = ["ui", "vocabulary"]

WIN32_WORDS = (
    # constants of messages, keys, modifiers, styles and calls
    r"VK_\w+|MOD_\w+|WM_\w+|WS_\w+|SWP_\w+|SW_[A-Z]\w*|MB_\w+|EM_\w+|LWA_\w+|"
    # handles and the results that come with them
    r"HWND|HINSTANCE|HMENU|HICON|HDC|HBRUSH|HFONT|HBITMAP|HPEN|HRGN|HGDIOBJ|HKEY|HMONITOR|HMODULE|"
    r"HGLOBAL|HCURSOR|HACCEL|HHOOK|HWINEVENTHOOK|HKL|HANDLE|HRESULT|"
    # integers, strings and structures
    r"DWORD|DWORD_PTR|WORD|BYTE|BOOL|UINT|ULONG|INT_PTR|UINT_PTR|LONG_PTR|ULONG_PTR|WPARAM|LPARAM|"
    r"LRESULT|ATOM|COLORREF|LPCWSTR|LPWSTR|LPCSTR|LPSTR|LPCTSTR|LPTSTR|LPVOID|PVOID|WCHAR|TCHAR|"
    r"RECT|POINT|SIZE|MSG|LOGFONTW?|TEXTMETRICW?|PAINTSTRUCT|NOTIFYICONDATAW?|GUITHREADINFO|"
    r"WINAPI|CALLBACK|APIENTRY|LOWORD|HIWORD|MAKELPARAM|MAKEWPARAM|"
    # functions
    r"PostMessage\w*|SendMessage\w*|GetCaretPos|MapVirtualKey\w*|ToAscii\w*|ToUnicode\w*|"
    r"GetKeyState|GetAsyncKeyState|GetKeyboardState|GetSysColor\w*|Shell_NotifyIcon\w*|"
    r"CreateWindow\w*|SetWindowPos|GetGUIThreadInfo|AttachThreadInput|SendInput|GetLastError"
)
TOOLKIT_WORDS = (
    # Qt: its classes, namespace, macros and integer types
    r"Q[A-Z]\w+|Qt::\w+|Q_[A-Z_]+|q(?:int|uint)\d+|qreal|qApp|qGuiApp|"
    # X11, xcb and xkb
    r"xcb_\w+|XCB_\w+|XK_\w+|XKB_\w+|xkb_\w+|XKeysym\w*|KeySym|X(?:Open|Close)Display|XEvent|"
    # the accessibility bus, GLib and the input method framework
    r"atspi_\w+|ATSPI_\w+|Atspi[A-Z]\w*|g_[a-z]\w+|G_[A-Z]\w+|G(?:Object|Error|MainLoop|Variant)|gchar|"
    r"gboolean|gint|gpointer|fcitx\w*"
)
# What the compilers define for one system, and Qt's name for it.
SYSTEM_MACROS = r"_WIN32|_WIN64|__MINGW\w+|_MSC_VER|__linux__|__unix__|__APPLE__|Q_OS_\w+"

WORDS = re.compile(rf"\b(?:{WIN32_WORDS}|{TOOLKIT_WORDS}|{SYSTEM_MACROS})\b|\bDisplay\s*\*")

# Platform headers, in angle brackets or quotes; Win32's names in any case (Windows' file
# systems ignore it), Qt's also as its lower-case compatibility headers.
WIN32_HEADERS = (r"windows|windef|winbase|winuser|wingdi|winreg|winnls|commctrl|commdlg|shellapi|"
                 r"shlobj|shlwapi|objbase|oleacc|oleauto|ole2|uiautomation|dwmapi|uxtheme|"
                 r"shellscalingapi|imm|richedit|tchar|mmsystem|psapi|tlhelp32|wtsapi32")
HEADERS = re.compile(
    r"#\s*include\s*[<\"]\s*(?:"
    rf"(?i:(?:{WIN32_HEADERS})\.h)|"
    r"Q[A-Z]\w*(?:/\w+)?|Qt\w*(?:/[\w./]+)?|q\w+\.h|"
    r"(?:X11|xcb|xkbcommon|atspi|at-spi-2\.0|glib|gio|gobject|dbus|fcitx\w*|wayland\w*|gtk\w*|gdk\w*|"
    r"fontconfig|freetype\w*)/[\w./+-]+|"
    r"(?:glib|glib-object|gio|wayland-\w+|ft2build|xcb|xkbcommon|atspi)\.h"
    r")\s*[>\"]")


def faults_in(path, root):
    faults = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        for found in list(WORDS.finditer(line)) + list(HEADERS.finditer(line)):
            faults.append(f"{path.relative_to(root)}:{number}: {found.group(0)}")
    return faults


def main(root):
    root = pathlib.Path(root).resolve()
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in {".h", ".cpp"}:
                faults += faults_in(path, root)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} platform words in {', '.join(FOLDERS)}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]))
