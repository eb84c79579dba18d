#!/usr/bin/env python3
"""Fails when the portable window logic (ui/) speaks a platform's words.

The front ends convert at their boundary; above it a key is a Key, a colour a Color, a window
an opaque reference. This keeps Win32's message, key and modifier constants, its colour
encoding, handle types and functions out of ui/, and Qt's and X11's types with them.
"""
import pathlib
import re
import sys

FOLDERS = ["ui", "vocabulary"]
WORDS = re.compile(
    r"\b(?:VK_\w+|MOD_\w+|WM_\w+|COLORREF|HWND|HINSTANCE|HMENU|HICON|WPARAM|LPARAM|LRESULT|"
    r"PostMessage\w*|SendMessage\w*|GetCaretPos|MapVirtualKey\w*|ToAscii\w*|ToUnicode\w*|"
    r"GetKeyState|GetKeyboardState|GetSysColor\w*|Shell_NotifyIcon\w*|CreateWindow\w*|"
    r"SetWindowPos|GetGUIThreadInfo|AttachThreadInput|SendInput|"
    r"Q[A-Z]\w+|xcb_\w+|XKeysym\w*|Display\s*\*|atspi_\w+)\b"
    r"|#\s*include\s*<(?:windows\.h|Q\w+|X11/[\w./]+|xcb/[\w./]+|atspi/[\w./]+)>")


def main(root):
    root = pathlib.Path(root).resolve()
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in {".h", ".cpp"}:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                for word in WORDS.finditer(line):
                    faults.append(f"{path.relative_to(root)}:{number}: {word.group(0)}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} platform words in {', '.join(FOLDERS)}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]))
