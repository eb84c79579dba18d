#!/usr/bin/env python3
"""The calculator as an IBus engine, end to end, as a user would use it.

Run inside scripts/ibus-session.sh (Xvfb, openbox binding the hot key to `tarbelo-ibus --toggle`,
a D-Bus session, ibus-daemon with the engine from the build tree). mousepad talks to IBus through
its GTK module; keys are XTEST presses through xdotool; the text is read back from the file the
editor saves. Screenshots go to the artifacts folder.

    ibus_e2e.py ARTIFACTS [unittest arguments...]
"""
import os
import pathlib
import shutil
import sys
import tempfile
import time
import unittest

here = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(here.parents[4] / "tests" / "e2e" / "linux"))
sys.path.insert(0, str(here.parents[1] / "fcitx5"))
import linux_e2e as desktop  # noqa: E402
from linux_e2e import active_window, keys, run, type_text, wait_until  # noqa: E402
from fcitx5_e2e import TEXT, Editor  # noqa: E402

HOT_KEY = "ctrl+shift+space"
ANTHY = pathlib.Path("/usr/share/ibus/component/anthy.xml").exists()


def engine():
    return run("ibus", "engine").stdout.strip()


class IBusE2E(unittest.TestCase):
    def setUp(self):
        if os.environ.get("TARBELO_IBUS_UNAVAILABLE"):
            self.skipTest(os.environ["TARBELO_IBUS_UNAVAILABLE"])
        self.folder = tempfile.mkdtemp(prefix="tarbelo-ibus-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.editor = Editor("mousepad", self.folder)
        self.addCleanup(self.editor.stop)
        # The user's engine: the Japanese one (the session starts it in its kana mode) where it
        # is installed.
        self.user_engine = "anthy" if ANTHY else "xkb:us::eng"
        # `ibus engine NAME` fails in its exit status even when it switched.
        run("ibus", "engine", self.user_engine, check=False)
        wait_until(lambda: engine() == self.user_engine, 5, self.user_engine)

    def type_with_user_engine(self):
        """Types with the user's engine as it was; what the field gets from it."""
        type_text("ka")
        keys("Return")
        return "か" if ANTHY else "ka\n"

    def open_calculator(self):
        keys(HOT_KEY)
        wait_until(lambda: engine() == "tarbelo", 5, "the calculator engine")
        # Its entry is kept from the last opening, as the pop-up keeps it.
        keys("Delete")

    def back_to_user_engine(self):
        wait_until(lambda: engine() == self.user_engine, 5, f"{self.user_engine} again")
        self.assertEqual(active_window(), self.editor.window)

    def test_result_committed_and_user_engine_back_with_its_mode(self):
        if ANTHY:
            keys("ctrl+j")  # the Japanese engine to its Latin mode, which it should keep
        self.open_calculator()
        type_text("12*3")
        # The first Enter shows the result, the second commits it.
        keys("Return")
        time.sleep(0.3)
        desktop.screenshot("ibus-panel")
        keys("Return")
        self.back_to_user_engine()
        # The user's engine types as before: Latin for the Japanese engine now.
        typed = self.type_with_user_engine()
        if ANTHY:
            typed = "ka\n"
        self.assertEqual(self.editor.text(), "36" + typed + TEXT.rstrip())

    def test_hot_key_again_closes_without_committing(self):
        self.open_calculator()
        type_text("7+8")
        keys(HOT_KEY)
        self.back_to_user_engine()
        typed = self.type_with_user_engine()
        self.assertEqual(self.editor.text(), typed + TEXT.rstrip())

    def test_focus_change_closes_it_and_gives_the_engine_back(self):
        self.open_calculator()
        type_text("5")
        other = Editor("mousepad", tempfile.mkdtemp(dir=self.folder))
        self.addCleanup(other.stop)
        wait_until(lambda: engine() == self.user_engine, 5, f"{self.user_engine} again")
        other.stop()
        wait_until(lambda: active_window() == self.editor.window, 10, "the first mousepad in front again")
        time.sleep(0.3)
        typed = self.type_with_user_engine()
        self.assertEqual(self.editor.text(), typed + TEXT.rstrip())

    def test_composition_at_the_switch_is_committed_only_where_the_engine_hands_it_over(self):
        # IBus clears the user's engine's composition when the calculator is selected, and
        # commits it first only where the engine published it as text to commit: ibus-anthy
        # does with its "behaviour on focus out" set to commit (1); by default (0) it is lost.
        if not ANTHY:
            self.skipTest("ibus-anthy is not installed")
        key = ["org.freedesktop.ibus.engine.anthy.common", "behavior-on-focus-out"]
        self.addCleanup(run, "gsettings", "reset", *key, check=False)
        for mode, kept in (("0", ""), ("1", "かんじ")):
            with self.subTest(behaviour_on_focus_out=mode):
                run("gsettings", "set", *key, mode)
                editor = Editor("mousepad", tempfile.mkdtemp(dir=self.folder))
                self.addCleanup(editor.stop)
                run("ibus", "engine", "anthy", check=False)
                wait_until(lambda: engine() == "anthy", 5, "anthy")
                type_text("kanji")
                self.open_calculator()
                type_text("12*3")
                keys("Return", "Return")
                wait_until(lambda: engine() == "anthy", 5, "anthy again")
                self.assertEqual(editor.text(), kept + "36" + TEXT.rstrip())
                editor.stop()


def main():
    desktop.ARTIFACTS = pathlib.Path(sys.argv[1])
    desktop.ARTIFACTS.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()
