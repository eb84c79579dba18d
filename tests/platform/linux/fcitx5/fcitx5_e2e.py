#!/usr/bin/env python3
"""The calculator inside fcitx5, end to end, as a user would use it.

Run inside scripts/fcitx5-session.sh (Xvfb, openbox, a D-Bus session, fcitx5 with the addon from
the build tree). Real editors (mousepad on GTK 3, featherpad on Qt 5, focuswriter on Qt 6) talk
to fcitx5 through its GTK and Qt modules; keys are XTEST presses through xdotool; the text is read back from the
file the editor saves; the panel is fcitx5's own window. Screenshots go to the artifacts folder.

    fcitx5_e2e.py ARTIFACTS PROGRAM [unittest arguments...]

PROGRAM is the X11 program (tarbelo), for the case where both are running.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

# The X11 program's end-to-end helpers: xdotool, window geometry, screenshots, waiting.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[4] / "tests" / "e2e" / "linux"))
import linux_e2e as desktop  # noqa: E402
from linux_e2e import active_window, geometry, keys, run, type_text, wait_until, window_pid, xdotool  # noqa: E402

PROGRAM = None
HOT_KEY = "ctrl+shift+space"
TEXT = " is the sum\n"
EDITORS = ("mousepad", "featherpad", "focuswriter")
SETTINGS = pathlib.Path(os.environ.get("XDG_CONFIG_HOME", pathlib.Path.home() / ".config")) / "tarbelo" / "tarbelo.Ini"


def panel():
    """fcitx5's input panel, while it is mapped."""
    pid = os.environ["TARBELO_FCITX5_PID"]
    found = xdotool("search", "--all", "--onlyvisible", "--pid", pid, "--name", "Input Window", check=False)
    return int(found[0]) if found else 0


def write_settings(text):
    SETTINGS.parent.mkdir(parents=True, exist_ok=True)
    SETTINGS.write_text(text, encoding="utf-8")


class Editor(desktop.Editor):
    """A real editor with a file whose text the caret stands before; its IM module talks to fcitx5."""

    def __init__(self, kind, folder):
        self.kind = kind
        self.file = pathlib.Path(folder) / f"{kind}.txt"
        self.file.write_text(TEXT)
        # focuswriter runs once per user: its socket in the temporary folder would hand the file
        # to one started by any other session of this user.
        env = dict(os.environ, GSETTINGS_BACKEND="memory", TMPDIR=str(folder))
        if kind == "mousepad":
            argv = ["mousepad", "--disable-server", str(self.file)]
        elif kind == "featherpad":
            argv = ["featherpad", "--standalone", str(self.file)]
        else:
            argv = ["focuswriter", str(self.file)]
        self.process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_until(lambda: active_window() if window_pid(active_window()) == self.process.pid else 0,
                                 20, f"{kind} in front")
        # Its text field talks to the input method once it has the focus.
        time.sleep(0.5)
        if kind == "focuswriter":
            # Its window shows before its page takes keys; the file opens with the caret after
            # its text, on a page in the middle of the screen.
            time.sleep(1.5)
            keys("ctrl+Home")

    def caret_region(self):
        """Where the caret before the text is on the screen: x from, x to, y from, y to."""
        ex, ey, ew, eh = geometry(self.window)
        if self.kind == "focuswriter":
            return ex + ew // 5, ex + ew // 2, ey, ey + eh // 3
        return ex - 60, ex + 60, ey, ey + eh // 3

    def text(self):
        """The file as the editor saves it."""
        keys("ctrl+s")
        def saved():
            text = self.file.read_text() if self.file.exists() else ""
            return text if text and text != TEXT else ""
        return wait_until(saved, 10, f"{self.kind}'s saved text").rstrip("\n")


class Fcitx5E2E(unittest.TestCase):
    def setUp(self):
        if os.environ.get("TARBELO_FCITX5_UNAVAILABLE"):
            self.skipTest(os.environ["TARBELO_FCITX5_UNAVAILABLE"])
        self.folder = tempfile.mkdtemp(prefix="tarbelo-fcitx5-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        if SETTINGS.exists():
            SETTINGS.unlink()

    def editor(self, kind):
        editor = Editor(kind, self.folder)
        self.addCleanup(editor.stop)
        return editor

    def open_calculator(self, editor, hot_key=HOT_KEY):
        keys(hot_key)
        window = wait_until(panel, 5, "the panel")
        x, y, w, h = geometry(window)
        left, right, top, bottom = editor.caret_region()
        # Below the caret, which stands at the start of the text.
        where = f"panel at {x},{y} {w}x{h}, {editor.kind}'s caret within x {left}-{right}, y {top}-{bottom}"
        self.assertTrue(left < x < right, where)
        self.assertTrue(top < y < bottom, where)
        # The calculator keeps its entry from the last opening, as the pop-up does.
        keys("Delete")
        return window

    def test_result_committed_into_each_editor_and_hot_key_closes(self):
        for kind in EDITORS:
            with self.subTest(editor=kind):
                editor = self.editor(kind)
                self.open_calculator(editor)
                type_text("12*3")
                # The first Enter shows the result, the second commits it; the panel stays.
                keys("Return")
                time.sleep(0.3)
                desktop.screenshot(f"panel-{kind}")
                keys("Return")
                # fcitx5 hides the panel while the editor takes the text and moves its caret.
                wait_until(panel, 5, "the panel after the result was committed")
                keys(HOT_KEY)
                wait_until(lambda: not panel(), 5, "the panel closed by the hot key")
                self.assertEqual(editor.text(), "36" + TEXT.rstrip())
                editor.stop()

    def test_hot_key_again_closes_without_committing_and_keys_go_back_to_the_editor(self):
        editor = self.editor("mousepad")
        self.open_calculator(editor)
        type_text("7+8")
        keys(HOT_KEY)
        wait_until(lambda: not panel(), 5, "the panel closed by the hot key")
        type_text("x")
        self.assertEqual(editor.text(), "x" + TEXT.rstrip())

    def test_focus_change_closes_it(self):
        editor = self.editor("mousepad")
        self.open_calculator(editor)
        type_text("5")
        other = self.editor("featherpad")
        wait_until(lambda: not panel(), 5, "the panel closed with the focus gone")
        other.stop()
        wait_until(lambda: active_window() == editor.window, 10, "mousepad in front again")
        time.sleep(0.3)
        type_text("y")
        self.assertEqual(editor.text(), "y" + TEXT.rstrip())

    def test_copy_puts_the_value_on_the_clipboard_the_editor_pastes(self):
        editor = self.editor("mousepad")
        self.open_calculator(editor)
        type_text("12*3")
        keys("Return", "ctrl+c")
        time.sleep(0.3)
        desktop.screenshot("panel-after-copy")
        # Any X client reads it, as text of either encoding.
        clipboard = ["xclip", "-o", "-selection", "clipboard"]
        self.assertEqual(wait_until(lambda: run(*clipboard, check=False).stdout, 5, "the clipboard"), "36")
        targets = run(*clipboard, "-t", "TARGETS").stdout.split()
        self.assertTrue({"UTF8_STRING", "STRING", "TARGETS"} <= set(targets), targets)
        self.assertEqual(run(*clipboard, "-t", "STRING").stdout, "36")
        keys(HOT_KEY)
        wait_until(lambda: not panel(), 5, "the panel closed by the hot key")
        keys("ctrl+v")
        self.assertEqual(editor.text(), "36" + TEXT.rstrip())
        # The editor takes the clipboard; the next copy takes it back.
        keys("ctrl+a", "ctrl+c")
        wait_until(lambda: run(*clipboard, check=False).stdout != "36", 5, "the editor's copy")
        self.open_calculator(editor)
        type_text("5")
        keys("Return", "ctrl+c", HOT_KEY)
        self.assertEqual(wait_until(lambda: run(*clipboard, check=False).stdout == "5", 5, "the second copy"), True)

    def test_japanese_engine_keeps_its_composition_and_gets_its_keys_back(self):
        if not pathlib.Path("/usr/share/fcitx5/addon/anthy.conf").exists():
            self.skipTest("fcitx5-anthy is not installed")
        editor = self.editor("mousepad")
        run("fcitx5-remote", "-s", "anthy")
        self.addCleanup(run, "fcitx5-remote", "-s", "keyboard-us", check=False)
        wait_until(lambda: run("fcitx5-remote", "-n").stdout.strip() == "anthy", 5, "anthy active")
        # かんじ converted and committed, then converted again and left composing: the engine
        # offers the same first candidate (it learns what was chosen).
        type_text("kanji")
        keys("space", "Return")
        type_text("kanji")
        keys("space")
        self.open_calculator(editor)
        type_text("12*3")
        keys("Return", "Return")
        desktop.screenshot("panel-over-anthy")
        # Closed: the panel is anthy's again, with its candidates (an open calculator would take
        # the Enter below and commit 36 again).
        keys(HOT_KEY)
        time.sleep(0.3)
        # Still anthy, still converting with the same candidate: Enter commits it after the result.
        self.assertEqual(run("fcitx5-remote", "-n").stdout.strip(), "anthy")
        desktop.screenshot("anthy-after-calculator")
        keys("Return")
        text = editor.text()
        match = re.fullmatch(r"(.+)36\1" + re.escape(TEXT.rstrip()), text)
        self.assertTrue(match and match.group(1) != "かんじ", text)

    def test_settings_file_hot_key_and_options(self):
        # Ctrl+Alt+K, and Enter commits at once; Space commits with its comma.
        write_settings("[HotKey]\nVKCode=75\nModifier=3\n[Function]\nNoDirectEnter=0\n")
        editor = self.editor("mousepad")
        keys(HOT_KEY)
        time.sleep(0.3)
        self.assertFalse(panel(), "the default hot key opened the panel")
        self.open_calculator(editor, "ctrl+alt+k")
        type_text("12*3")
        keys("Return")
        type_text("1+1")
        keys("space")
        keys("ctrl+alt+k")
        wait_until(lambda: not panel(), 5, "the panel closed by the settings' hot key")
        self.assertEqual(editor.text(), "362," + TEXT.rstrip())

    def test_with_the_x11_program_running_only_it_answers(self):
        # The program grabs the hot key on the root window: the X server hands the key to it,
        # and the editor, so fcitx5, never sees it.
        if not PROGRAM:
            self.skipTest("no X11 program given")
        folder = pathlib.Path(self.folder) / "program"
        folder.mkdir()
        shutil.copy2(PROGRAM, folder / "tarbelo")
        # As after its first start: no first-run box.
        (folder / "tarbelo.Ini").write_text(f"[System]\nVersion={os.environ['TARBELO_STORED_VERSION']}\n")
        program = subprocess.Popen([str(folder / "tarbelo")], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(program.wait)
        self.addCleanup(program.terminate)
        # Ready once its tray icon is in the panel: the hot key is grabbed after it.
        wait_until(lambda: xdotool("search", "--pid", str(program.pid), "--name", "", check=False), 10, "the program")
        time.sleep(1.0)
        editor = self.editor("mousepad")
        keys(HOT_KEY)
        wait_until(lambda: window_pid(active_window()) == program.pid, 10, "the program's pop-up in front")
        self.assertFalse(panel(), "fcitx5's panel opened beside the program's pop-up")
        type_text("12*3")
        keys("Return", "Return")
        time.sleep(0.5)
        desktop.screenshot("program-popup")
        self.assertFalse(panel(), "fcitx5's panel opened by the typed result")
        keys(HOT_KEY)
        wait_until(lambda: active_window() == editor.window, 10, "mousepad in front again")
        self.assertEqual(editor.text(), "36" + TEXT.rstrip())


def main():
    global PROGRAM
    desktop.ARTIFACTS = pathlib.Path(sys.argv[1])
    desktop.ARTIFACTS.mkdir(parents=True, exist_ok=True)
    if len(sys.argv) > 2 and not sys.argv[2].startswith("-"):
        PROGRAM = pathlib.Path(sys.argv.pop(2))
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()
