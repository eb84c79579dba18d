#!/usr/bin/env python3
"""The calculator inside fcitx5 on a Wayland session, end to end.

Run inside scripts/fcitx5-wayland-session.sh (headless sway, a D-Bus session, fcitx5 with the
addon from the build tree). mousepad runs as a Wayland client and talks to fcitx5 through its GTK
module; keys come from one wtype keyboard per case (a keyboard made anew moves the focus, which
closes the calculator); the text is read back over the accessibility bus, which reads text on
Wayland too. Screenshots (grim) go to the artifacts folder.

    fcitx5_wayland_e2e.py ARTIFACTS [unittest arguments...]
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The X11 program's end-to-end helpers; their screenshots are grim's here.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[4] / "tests" / "e2e" / "linux"))
import linux_e2e  # noqa: E402
from linux_e2e import wait_until  # noqa: E402

ARTIFACTS = None
SHORT_LANG = os.environ.get("LANG", "C").split("_")[0].split(".")[0]
TEXT = " is the sum\n"
HOT_KEY = ["-M", "ctrl", "-M", "shift", "-k", "space", "-m", "shift", "-m", "ctrl"]


def screenshot(name):
    path = ARTIFACTS / f"wayland-{name}-{SHORT_LANG}.png"
    subprocess.run(["grim", str(path)], check=False, capture_output=True)
    return path


def text_objects(node, depth=0):
    """Every accessible object with an editable text below node."""
    if node is None or depth > 30:
        return
    try:
        if node.get_role() == Atspi.Role.TEXT and node.get_text_iface():
            yield node
        for i in range(node.get_child_count()):
            yield from text_objects(node.get_child_at_index(i), depth + 1)
    except gi.repository.GLib.Error:
        return


def editor_text(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            ours = app is not None and app.get_process_id() == pid
        except gi.repository.GLib.Error:
            continue  # an earlier case's editor, gone but still listed for a moment
        if ours:
            for node in text_objects(app):
                text = node.get_text_iface()
                return text.get_text(0, text.get_character_count())
    return None


class WaylandE2E(unittest.TestCase):
    def setUp(self):
        if os.environ.get("TARBELO_FCITX5_UNAVAILABLE"):
            self.skipTest(os.environ["TARBELO_FCITX5_UNAVAILABLE"])
        folder = tempfile.mkdtemp(prefix="tarbelo-wayland-")
        self.addCleanup(shutil.rmtree, folder, True)
        self.file = pathlib.Path(folder) / "mousepad.txt"
        self.file.write_text(TEXT)
        self.editor = subprocess.Popen(["mousepad", "--disable-server", str(self.file)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.editor.kill)
        wait_until(lambda: editor_text(self.editor.pid) == TEXT, 20, "mousepad's text")
        time.sleep(1.0)

    def type(self, *commands):
        """One keyboard for the whole sequence, given time to be known before its first key."""
        subprocess.run(["wtype", "-s", "400", *commands, "-s", "300"], check=True)

    def calculate(self, *commands):
        """Opened, cleared of what an earlier case left (it keeps its entry as the pop-up does)."""
        self.type(*HOT_KEY, "-s", "300", "-k", "Delete", "-s", "100", *commands)

    def test_hot_key_result_committed_and_hot_key_closes(self):
        # A screenshot while the panel shows the committed result, from beside the typing.
        shot = subprocess.Popen(["sh", "-c", f"sleep 2.6; grim {ARTIFACTS}/wayland-panel-{SHORT_LANG}.png"])
        self.calculate("12*3", "-s", "200", "-k", "Return", "-s", "200", "-k", "Return",
                  "-s", "1500", *HOT_KEY, "-s", "300", "x")
        shot.wait()
        # 36 committed by the second Enter; the hot key closed it, so x reached the editor.
        self.assertEqual(wait_until(lambda: editor_text(self.editor.pid) != TEXT and editor_text(self.editor.pid),
                                    5, "the typed text"), "36x" + TEXT)

    def test_hot_key_again_closes_without_committing(self):
        self.calculate("7+8", "-s", "300", *HOT_KEY, "-s", "300", "y")
        self.assertEqual(wait_until(lambda: editor_text(self.editor.pid) != TEXT and editor_text(self.editor.pid),
                                    5, "the typed text"), "y" + TEXT)

    def test_copy_puts_the_value_on_the_clipboard(self):
        # Read back as another Wayland client reads it (GTK's own paste of any client's copy,
        # wl-copy's too, does not arrive in this headless session).
        ctrl = ["-M", "ctrl", "-k", "c", "-m", "ctrl"]
        paste = lambda *types: subprocess.run(["wl-paste", "-n", *types], capture_output=True, text=True).stdout  # noqa: E731
        self.calculate("6*7", "-s", "200", "-k", "Return", "-s", "200", *ctrl, "-s", "300",
                       "-k", "Delete", "-s", "100", "5", "-k", "Return", "-s", "200", *ctrl)
        # The second copy replaced the first.
        self.assertEqual(wait_until(lambda: paste() == "5", 5, "the clipboard"), True)
        self.assertIn("text/plain;charset=utf-8", paste("--list-types").split())


def main():
    global ARTIFACTS
    ARTIFACTS = pathlib.Path(sys.argv[1])
    linux_e2e.screenshot = screenshot
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()
