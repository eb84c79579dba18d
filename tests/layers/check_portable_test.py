#!/usr/bin/env python3
"""The portable-words check itself: each platform word or header planted in a scratch copy of the
checked folders makes it fail, and the portable words beside them do not."""
import contextlib
import importlib.util
import io
import pathlib
import shutil
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
SPEC = importlib.util.spec_from_file_location("check_portable", HERE / "check_portable.py")
check = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check)
ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else HERE.parents[1]).resolve()

PLATFORM_LINES = [
    # Qt
    "QWidget* parent;", "Qt::Key key = Qt::Key_A;", "Q_OBJECT", "qint32 n;", "Q_OS_WIN",
    # X11, xcb, xkb
    "std::uint32_t k = XK_Print;", "xkb_keysym_t k;", "XKB_KEY_a", "xcb_window_t w;",
    "XCB_MOD_MASK_SHIFT", "Display* display;", "KeySym k;",
    # Win32 beyond handles
    "HWND w;", "HDC dc;", "DWORD n;", "HANDLE h;", "LPCWSTR s;", "RECT r;", "UINT_PTR id;",
    "LRESULT CALLBACK Proc();", "VK_RETURN", "GetLastError()", "WS_EX_TOPMOST",
    # the accessibility bus, GLib, the input method
    "atspi_get_desktop(0);", "AtspiAccessible* a;", "g_main_loop_run(loop);", "gboolean b;",
    "fcitx::InputContext* ic;",
    # one system's code
    "#ifdef _WIN32", "#if defined(__linux__)",
    # headers in every form
    "#include <QWidget>", "#include <qwidget.h>", "#include <QtWidgets/QWidget>", "#include <QtCore>",
    "#include <windows.h>", "#include <Windows.h>", '#include "windows.h"', "#include <winuser.h>",
    "#include <shellapi.h>", "#include <xcb/xcb.h>", "# include <X11/keysym.h>",
    "#include <xkbcommon/xkbcommon.h>", "#include <atspi/atspi.h>", "#include<glib.h>",
    "#include <glib-object.h>", "#include <gio/gio.h>", "#include <fcitx/inputcontext.h>",
    "#include <wayland-client.h>",
]
PORTABLE_LINES = [
    "#include <cstdint>", '#include "Geometry.h"', '#include "Keys.h"', "Rect r; Point p; Size s;",
    "Key k = Key::PrintScreen;", "// the XOR of two values", "HotKey hotKey; WindowRef window;",
    "// Display the result", "std::queue<int> q;", "int g = 0;",
]


class PlantedWords(unittest.TestCase):
    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.scratch)
        for folder in check.FOLDERS:
            shutil.copytree(ROOT / folder, self.scratch / folder)

    def run_check(self):
        with contextlib.redirect_stdout(io.StringIO()) as out:
            result = check.main(self.scratch)
        return result, out.getvalue()

    def plant(self, relative, line):
        path = self.scratch / relative
        path.write_text(f"#pragma once\n{line}\n", encoding="utf-8")
        return path

    def test_the_copy_passes_as_it_is(self):
        result, out = self.run_check()
        self.assertEqual(result, 0, out)

    def test_each_platform_form_fails_the_check(self):
        for line in PLATFORM_LINES:
            for relative in ("ui/Planted.h", "vocabulary/Planted.cpp"):
                with self.subTest(line=line, file=relative):
                    path = self.plant(relative, line)
                    result, out = self.run_check()
                    path.unlink()
                    self.assertEqual(result, 1, out)
                    self.assertIn(f"{relative}:2:", out)

    def test_portable_words_pass(self):
        for line in PORTABLE_LINES:
            with self.subTest(line=line):
                path = self.plant("ui/Planted.h", line)
                result, out = self.run_check()
                path.unlink()
                self.assertEqual(result, 0, out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
