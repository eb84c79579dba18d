#!/usr/bin/env python3
"""End-to-end tests of the Linux program, as a user would use it.

Run inside scripts/x11-session.sh --tray (Xvfb, openbox, tint2, a D-Bus session; the
accessibility bus starts on demand). Each test copies the program into a fresh folder, so that
its settings file starts absent, and drives real applications with XTEST key presses and pointer
clicks through xdotool; results are read back from the editors' saved files, the terminal's
output, the clipboard (xclip) and the settings file. Screenshots go to the artifacts folder.

    linux_e2e.py TARBELO ARTIFACTS [unittest arguments...]
"""
import os
import pathlib
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

TARBELO = None
ARTIFACTS = None
LANG = os.environ.get("LANG", "C.UTF-8")
SHORT_LANG = LANG.split("_")[0].split(".")[0]
POPUP_TITLE = "タルベロ"
HOT_KEY = "ctrl+shift+space"
# What the editors' files hold when they are opened.
TEXT = " is the sum\n"
# The applications that tell their caret on the accessibility bus.
EXPOSE_CARET = ("mousepad", "featherpad", "kwrite")


def run(*args, check=True, **kwargs):
    return subprocess.run(args, check=check, capture_output=True, text=True, **kwargs)


def xdotool(*args, check=True):
    return run("xdotool", *args, check=check).stdout.split()


def wait_until(check, timeout=10.0, what="the condition"):
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            shot = screenshot("timeout-" + "".join(c if c.isalnum() else "-" for c in what))
            raise AssertionError(f"timed out waiting for {what} (the screen: {shot})")
        time.sleep(0.05)


def windows(pid=None, name=None, visible=True):
    args = ["search", "--all"]  # every condition, not any one
    if visible:
        args.append("--onlyvisible")
    if pid is not None:
        args += ["--pid", str(pid)]
    if name is not None:
        args += ["--name", name]
    else:
        args += ["--name", ""]
    return [int(w) for w in xdotool(*args, check=False)]


def client_windows():
    """The windows the window manager manages (a tray icon is embedded in the panel instead)."""
    out = run("xprop", "-root", "_NET_CLIENT_LIST", check=False).stdout
    return {int(w.strip().rstrip(","), 16) for w in out.split("#", 1)[-1].split(",") if w.strip().startswith("0x")}


def geometry(window):
    """Position on the screen and size (xdotool's geometry is relative for embedded windows)."""
    out = run("xwininfo", "-id", str(window)).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def focused_window():
    out = run("xdotool", "getwindowfocus", check=False).stdout.strip()
    return int(out) if out else 0


def window_pid(window):
    if not window:
        return 0
    out = run("xdotool", "getwindowpid", str(window), check=False).stdout.strip()
    return int(out) if out.isdigit() else 0


def active_window():
    out = run("xdotool", "getactivewindow", check=False).stdout.strip()
    return int(out) if out else 0


def screenshot(name):
    path = ARTIFACTS / f"{name}-{SHORT_LANG}.png"
    run("import", "-window", "root", str(path), check=False)
    return path


def keys(*names):
    xdotool("key", "--delay", "40", *names)


def type_text(text):
    xdotool("type", "--delay", "40", text)


class Program:
    """tarbelo copied into a folder of its own, with its help pages."""

    def __init__(self, folder, settings=None):
        self.folder = pathlib.Path(folder)
        self.path = self.folder / "tarbelo"
        shutil.copy2(TARBELO, self.path)
        help_pages = TARBELO.parent / "help"
        if help_pages.is_dir():
            shutil.copytree(help_pages, self.folder / "help")
        self.ini = self.folder / "tarbelo.Ini"
        if settings is not None:
            self.ini.write_text(settings, encoding="utf-8")
        self.process = None
        self.log = open(ARTIFACTS / "tarbelo.log", "a")

    def start(self, env=None):
        self.process = subprocess.Popen([str(self.path)], stdout=self.log, stderr=self.log, env=env)
        return self.process

    def popup(self):
        clients = client_windows()
        found = [w for w in windows(pid=self.process.pid, name=f"^{POPUP_TITLE}$") if w in clients]
        return found[0] if found else 0

    def window_named(self, name):
        found = windows(pid=self.process.pid, name=name)
        return found[0] if found else 0

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


# The settings file of a user who has seen the first-run box.
SEEN_FIRST_RUN = None


def seen_first_run_settings():
    """The version the program writes after its first start, learned once by starting it."""
    global SEEN_FIRST_RUN
    if SEEN_FIRST_RUN is None:
        with tempfile.TemporaryDirectory() as folder:
            program = Program(folder)
            program.start()
            try:
                about = wait_until(lambda: program.window_named("について"), 15, "the first-run about box")
                screenshot("about-first-run")
                xdotool("windowactivate", "--sync", str(about), check=False)
                keys("Return")
                wait_until(lambda: "Version=" in program.ini.read_text(encoding="utf-8")
                           if program.ini.exists() else False, 10, "the version in the settings file")
                SEEN_FIRST_RUN = program.ini.read_text(encoding="utf-8")
            finally:
                program.stop()
    return SEEN_FIRST_RUN


class Editor:
    """A real application with a file to type into, started and waited for."""

    def __init__(self, kind, folder):
        self.kind = kind
        self.file = pathlib.Path(folder) / f"{kind}.txt"
        env = dict(os.environ)
        self.opened = TEXT if kind in EXPOSE_CARET else ""
        # The editors open their file with the caret before its text.
        if kind == "mousepad":
            self.file.write_text(TEXT)
            argv = ["mousepad", "--disable-server", str(self.file)]
        elif kind == "featherpad":
            self.file.write_text(TEXT)
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            argv = ["featherpad", "--standalone", str(self.file)]
        elif kind == "kwrite":
            # KDE's editor: Qt 5, which asks for the variable whatever the session says.
            self.file.write_text(TEXT)
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            argv = ["kwrite", str(self.file)]
        else:
            # The line typed is the shell's input; it lands in the file once Enter ends it.
            argv = ["xterm", "-geometry", "80x20+100+100", "-e", "sh", "-c",
                    f"read line; printf '%s' \"$line\" > '{self.file}'; sleep 30"]
        self.process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The window manager puts a new window in front, once it has placed it (KDE's editor is
        # in front at the screen's corner for a moment first).
        def in_front():
            window = active_window()
            return window if window_pid(window) == self.process.pid and geometry(window)[:2] != (0, 0) else 0
        self.window = wait_until(in_front, 20, f"{kind} in front")

    def text(self):
        """What the user typed, as the application saves it."""
        if self.kind == "xterm":
            keys("Return")
        else:
            keys("ctrl+s")
        def saved():
            text = self.file.read_text() if self.file.exists() else ""
            return text.strip() if text and text != self.opened else ""
        return wait_until(saved, 10, f"{self.kind}'s saved text")

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


class LinuxE2E(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarbelo-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.program = Program(self.folder, seen_first_run_settings())
        self.addCleanup(self.program.stop)

    def start_program(self, env=None):
        self.program.start(env)
        # Ready once its tray icon is embedded in the panel.
        wait_until(lambda: windows(pid=self.program.process.pid, name="", visible=False), 10, "the program")
        wait_until(self.tray_icon, 10, "the tray icon")

    def editor(self, kind):
        editor = Editor(kind, self.folder)
        self.addCleanup(editor.stop)
        return editor

    def tray_icon(self):
        clients = client_windows()
        for window in windows(pid=self.program.process.pid):
            x, y, w, h = geometry(window)
            if window not in clients and w <= 32 and h <= 32 and y > 0:
                return window
        return 0

    def hot_key_shows_popup(self, editor):
        # The pointer in the middle of the window, as a user's would be somewhere.
        ex, ey, ew, eh = geometry(editor.window)
        pointer = (ex + ew // 2, ey + eh // 2)
        xdotool("mousemove", str(pointer[0]), str(pointer[1]))
        keys(HOT_KEY)
        popup = wait_until(self.program.popup, 5, "the pop-up")
        wait_until(lambda: focused_window() == popup, 5, "the pop-up with the focus")
        x, y, w, h = geometry(popup)
        where = f"pop-up at {x},{y} {w}x{h}, {editor.kind} at {ex},{ey} {ew}x{eh}"
        if editor.kind in EXPOSE_CARET:
            # Its bottom-left corner on the caret: the start of the text's first line, near the
            # window's top left corner (below the menus), nowhere near the pointer.
            # (KDE's editor tells each x one border's width too far right.)
            self.assertLess(abs(x - ex), 120 if editor.kind == "kwrite" else 40, where)
            self.assertTrue(ey < y + h < ey + eh // 3, where)
        else:
            # No caret told: its bottom-left corner at the pointer.
            self.assertEqual((x, y + h), pointer, where)
        return popup

    def test_hot_key_pops_up_at_each_editor_and_types_the_result(self):
        self.start_program()
        for kind in ("mousepad", "featherpad", "kwrite", "xterm"):
            with self.subTest(editor=kind):
                editor = self.editor(kind)
                popup = self.hot_key_shows_popup(editor)
                type_text("12*3")
                keys("Return", "Return")
                # Typed, and the pop-up in front again.
                wait_until(lambda: focused_window() == popup, 5, "the pop-up back after typing")
                screenshot(f"popup-{kind}")
                keys(HOT_KEY)
                wait_until(lambda: not self.program.popup(), 5, "the pop-up hidden by the hot key")
                wait_until(lambda: active_window() == editor.window, 5, f"{kind} in front again")
                self.assertEqual(editor.text(), "36" + TEXT.rstrip() if kind in EXPOSE_CARET else "36")
                editor.stop()

    def test_the_pop_up_comes_back_at_the_caret_the_result_moved(self):
        self.start_program()
        editor = self.editor("mousepad")
        popup = self.hot_key_shows_popup(editor)
        before = geometry(popup)
        type_text("12*3")
        keys("Return", "Return")
        # Two digits further right on the same line: the caret asked for once mousepad has
        # taken the text, not where the text began.
        moved = lambda: geometry(popup)[0] >= before[0] + 8 and geometry(popup)[1] == before[1]
        wait_until(moved, 5, f"the pop-up after the result (at {before[0]},{before[1]} before typing)")
        wait_until(lambda: focused_window() == popup, 5, "the pop-up back with the focus")
        screenshot("popup-after-typing")

    def test_the_pop_up_comes_to_the_caret_of_kdes_editor_at_a_line_end(self):
        self.start_program()
        editor = self.editor("kwrite")
        keys("End")
        ex, ey, ew, eh = geometry(editor.window)
        xdotool("mousemove", str(ex + ew // 2), str(ey + eh // 2))
        keys(HOT_KEY)
        popup = wait_until(self.program.popup, 5, "the pop-up")
        wait_until(lambda: focused_window() == popup, 5, "the pop-up with the focus")
        x, y, w, h = geometry(popup)
        where = f"pop-up at {x},{y} {w}x{h}, kwrite at {ex},{ey} {ew}x{eh}"
        screenshot("popup-kwrite-line-end")
        # On the first line, after its text: not at the pointer in the middle.
        self.assertTrue(ey < y + h < ey + eh // 3, where)
        self.assertGreater(x, ex + 80, where)
        type_text("12*3")
        keys("Return", "Return")
        wait_until(lambda: focused_window() == popup, 5, "the pop-up back after typing")
        keys(HOT_KEY)
        wait_until(lambda: active_window() == editor.window, 5, "kwrite in front again")
        self.assertEqual(editor.text(), TEXT.strip() + "36")

    def test_clipboard_round_trip(self):
        self.start_program()
        editor = self.editor("mousepad")
        self.hot_key_shows_popup(editor)
        type_text("12*3")
        keys("Return", "ctrl+c")
        self.assertEqual(wait_until(lambda: run("xclip", "-o", "-selection", "clipboard", check=False).stdout,
                                    5, "the copied result"), "36")
        # xclip stays behind to serve the selection: it must not hold our pipes.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input="7.5", text=True, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        keys("ctrl+v", "Return", "Return")
        keys(HOT_KEY)
        wait_until(lambda: active_window() == editor.window, 5, "mousepad in front")
        self.assertEqual(editor.text(), "7.5" + TEXT.rstrip())

    def test_second_start_ends_at_once_and_shows_the_running_pop_up(self):
        self.start_program()
        editor = self.editor("mousepad")
        second = subprocess.run([str(self.program.path)], timeout=10, capture_output=True)
        self.assertEqual(second.returncode, 0)
        self.assertIsNone(self.program.process.poll())
        popup = wait_until(self.program.popup, 5, "the running instance's pop-up")
        wait_until(lambda: focused_window() == popup, 5, "the pop-up with the focus")
        # A click into the editor: the pop-up goes as the focus leaves it.
        ex, ey, ew, eh = geometry(editor.window)
        xdotool("mousemove", str(ex + ew - 40), str(ey + eh - 40), "click", "1")
        wait_until(lambda: not self.program.popup(), 5, "the pop-up hidden when it lost the focus")

    def test_a_second_start_on_the_same_display_spelt_otherwise_shows_the_running_pop_up(self):
        self.start_program()
        env = dict(os.environ, DISPLAY="unix" + os.environ["DISPLAY"])
        second = subprocess.run([str(self.program.path)], env=env, timeout=10, capture_output=True)
        self.assertEqual(second.returncode, 0)
        wait_until(self.program.popup, 5, "the running instance's pop-up")

    def test_a_running_instance_that_does_not_answer_is_told_by_the_next_start(self):
        self.start_program()
        os.kill(self.program.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, self.program.process.pid, signal.SIGCONT)
        began = time.monotonic()
        second = subprocess.Popen([str(self.program.path)], stdout=self.program.log, stderr=self.program.log)
        self.addCleanup(lambda: second.poll() is None and second.kill())
        box = wait_until(lambda: [w for w in windows(pid=second.pid, name=f"^{POPUP_TITLE}$") if w in client_windows()],
                         10, "the message of the second start")[0]
        # Up to 2 s of waiting, then the message.
        self.assertLess(time.monotonic() - began, 4.5, "the message came late")
        screenshot("second-start-no-answer")
        xdotool("windowactivate", "--sync", str(box), check=False)
        keys("Return")
        self.assertEqual(second.wait(5), 1)

        # Running again, it shows its pop-up for the next start, not for the one that gave up.
        os.kill(self.program.process.pid, signal.SIGCONT)
        time.sleep(0.5)
        self.assertFalse(self.program.popup(), "a request that gave up shows nothing")
        third = subprocess.run([str(self.program.path)], timeout=10, capture_output=True)
        self.assertEqual(third.returncode, 0)
        wait_until(self.program.popup, 5, "the running instance's pop-up")

    def open_tray_menu(self):
        icon = self.tray_icon()
        x, y, w, h = geometry(icon)
        xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "3")
        menu = wait_until(lambda: [m for m in windows(pid=self.program.process.pid)
                                   if m != icon and geometry(m)[3] > 40], 5, "the tray menu")
        screenshot("tray-menu")
        return menu

    def test_a_click_on_the_tray_icon_opens_the_pop_up_above_the_panel(self):
        self.start_program()
        # What the panel leaves free, as the window manager publishes it.
        out = run("xprop", "-root", "_NET_WORKAREA", check=False).stdout
        left, top, width, height = (int(n) for n in out.split("=", 1)[1].split(",")[:4])
        icon = self.tray_icon()
        x, y, w, h = geometry(icon)
        # The lower half of the icon: above the pointer alone would still reach into the panel.
        xdotool("mousemove", str(x + w // 2), str(y + h - 2), "click", "1")
        popup = wait_until(self.program.popup, 5, "the pop-up")
        px, py, pw, ph = geometry(popup)
        screenshot("popup-from-tray")
        where = f"pop-up at {px},{py} {pw}x{ph}, work area {left},{top} {width}x{height}, icon at {x},{y}"
        self.assertTrue(left <= px and px + pw <= left + width, where)
        self.assertTrue(top <= py and py + ph <= top + height, where)

    def test_tray_menu_exit_ends_the_program(self):
        self.start_program()
        self.open_tray_menu()
        keys("x")  # 終了(&X)
        self.assertEqual(self.program.process.wait(10), 0)

    def open_configuration_dialog(self):
        """The program started beside an editor, and its dialog opened from the tray menu."""
        self.start_program()
        editor = self.editor("mousepad")
        self.open_tray_menu()
        keys("c")  # 環境設定(&C)
        dialog = wait_until(lambda: self.program.window_named("環境設定"), 10, "the configuration dialog")
        wait_until(lambda: active_window() == dialog, 5, "the dialog in front")
        return editor

    def press_ok_and_expect_hot_key(self, vk_code, modifier):
        keys("Return")
        wait_until(lambda: not self.program.window_named("環境設定"), 5, "the dialog closed")
        text = self.program.ini.read_text(encoding="utf-8")
        self.assertIn(f"VKCode={vk_code}", text)
        self.assertIn(f"Modifier={modifier}", text)

    def test_configuration_dialog_changes_the_hot_key_and_saves_it(self):
        editor = self.open_configuration_dialog()
        keys("ctrl+alt+k")
        screenshot("config-hot-key")
        self.press_ok_and_expect_hot_key(vk_code=75, modifier=3)

        xdotool("windowactivate", "--sync", str(editor.window), check=False)
        keys(HOT_KEY)
        time.sleep(0.5)
        self.assertFalse(self.program.popup(), "the old hot key is free")
        keys("ctrl+alt+k")
        popup = wait_until(self.program.popup, 5, "the pop-up on the new hot key")
        wait_until(lambda: focused_window() == popup, 5, "the pop-up with the focus")

    def test_hiding_the_icon_and_showing_it_again_from_the_popups_menu(self):
        self.start_program()
        editor = self.editor("mousepad")
        self.open_tray_menu()
        keys("i")  # アイコンを隠す(&I)
        wait_until(lambda: not self.tray_icon(), 5, "the icon gone from the tray")
        wait_until(lambda: "TrayIconVisible=0" in self.program.ini.read_text(encoding="utf-8"), 5,
                   "the hidden icon saved")
        time.sleep(0.5)
        self.assertIsNone(self.program.process.poll(), "the program runs on")

        # Without the icon, the pop-up's own menu offers to show it again.
        popup = self.hot_key_shows_popup(editor)
        x, y, w, h = geometry(popup)
        xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "3")
        wait_until(lambda: [m for m in windows(pid=self.program.process.pid) if geometry(m)[3] > 40 and m != popup],
                   5, "the pop-up's menu")
        screenshot("popup-menu-without-icon")
        keys("s")  # アイコンを表示する(&S)
        wait_until(self.tray_icon, 5, "the icon back in the tray")
        wait_until(lambda: "TrayIconVisible=1" in self.program.ini.read_text(encoding="utf-8"), 5,
                   "the shown icon saved")
        # The icon works as before.
        self.open_tray_menu()
        keys("x")  # 終了(&X)
        self.assertEqual(self.program.process.wait(10), 0)

    def test_the_session_hears_of_an_assistive_client_while_the_program_runs_unless_told_not_to(self):
        def told():
            out = run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                      "--method", "org.freedesktop.DBus.Properties.Get", "org.a11y.Status", "IsEnabled").stdout
            return "true" in out
        self.assertFalse(told(), "a fresh session has no assistive client")
        self.start_program()
        wait_until(told, 5, "the session told")
        self.open_tray_menu()
        keys("x")  # 終了(&X)
        self.assertEqual(self.program.process.wait(10), 0)
        self.assertFalse(told(), "put back at the end")

        # Accessibility=0 in [Function]: left as it was.
        self.program.ini.write_text(seen_first_run_settings() + "[Function]\nAccessibility=0\n", encoding="utf-8")
        self.start_program()
        time.sleep(0.5)
        self.assertFalse(told())

    def function_page_of(self, dialog):
        """A click on the dialog's third tab, 機能: the hot-key field where it opens takes every key."""
        x, y, w, h = geometry(dialog)
        xdotool("mousemove", str(x + 166), str(y + 25), "click", "1")
        time.sleep(0.3)

    def test_starting_with_the_session_from_a_folder_whose_name_holds_a_quote(self):
        folder = pathlib.Path(self.folder) / 'a"b $c'
        folder.mkdir()
        self.program = Program(folder, seen_first_run_settings())
        self.addCleanup(self.program.stop)
        entry = pathlib.Path(os.environ["XDG_CONFIG_HOME"]) / "autostart" / "tarbelo.desktop"
        self.addCleanup(lambda: entry.exists() and entry.unlink())
        self.start_program()
        self.open_tray_menu()
        keys("c")  # 環境設定(&C)
        dialog = wait_until(lambda: self.program.window_named("環境設定"), 10, "the configuration dialog")
        wait_until(lambda: active_window() == dialog, 5, "the dialog in front")
        self.function_page_of(dialog)
        keys("alt+l")  # ログイン時に起動する(&L)
        screenshot("config-autostart")
        keys("Return")
        wait_until(lambda: not self.program.window_named("環境設定"), 5, "the dialog closed")
        exec_line = [line for line in wait_until(entry.exists, 5, "the autostart entry") and
                     entry.read_text(encoding="utf-8").splitlines() if line.startswith("Exec=")]
        # What a desktop runs at log-on, by the desktop entry rules: the string's escapes undone,
        # then one quoted argument in which a backslash takes ", `, $ and itself.
        value = exec_line[0][len("Exec="):].replace("\\\\", "\\")
        self.assertTrue(value.startswith('"') and value.endswith('"'), exec_line)
        self.assertNotRegex(value[1:-1], r'(?<!\\)"', "one argument")
        self.assertEqual(re.sub(r'\\(["`$\\])', r"\1", value[1:-1]), str(self.program.path), exec_line)

        # Shown ticked when the dialog opens again.
        self.open_tray_menu()
        keys("c")
        dialog = wait_until(lambda: self.program.window_named("環境設定"), 10, "the configuration dialog again")
        wait_until(lambda: active_window() == dialog, 5, "the dialog in front")
        self.function_page_of(dialog)
        keys("alt+l")  # unticked: the entry goes
        screenshot("config-autostart-again")
        keys("Return")
        wait_until(lambda: not entry.exists(), 5, "the entry removed by unticking")

    def first_run_box_is_confirmed(self):
        about = wait_until(lambda: self.program.window_named("について"), 15, "the first-run about box")
        xdotool("windowactivate", "--sync", str(about), check=False)
        keys("Return")

    def test_a_fifo_in_the_settings_files_place_does_not_stop_the_start(self):
        self.program.ini.unlink()
        os.mkfifo(self.program.ini)
        self.program.start()
        # Started as if there were no settings; the first save names the file it cannot write.
        self.first_run_box_is_confirmed()
        message = wait_until(lambda: self.program.window_named(f"^{POPUP_TITLE}$"), 10, "the message box")
        screenshot("fifo-settings-message")
        xdotool("windowactivate", "--sync", str(message), check=False)
        keys("Return")
        wait_until(self.tray_icon, 10, "the tray icon")
        self.assertTrue(stat.S_ISFIFO(os.lstat(self.program.ini).st_mode), "the FIFO is left alone")

    def test_a_copy_in_a_folder_of_another_user_keeps_its_settings_in_the_users_folder(self):
        if os.geteuid() != 0:
            self.skipTest("only root can give a folder to another user")
        own = pathlib.Path(os.environ["XDG_CONFIG_HOME"]) / "tarbelo" / "tarbelo.Ini"
        if own.exists():
            own.unlink()
        self.addCleanup(lambda: own.exists() and own.unlink())
        # As a package installs it, with no settings yet: root could write there, but must not.
        self.program.ini.unlink()
        os.chown(self.folder, 65534, 65534)
        os.chmod(self.folder, 0o755)
        self.program.start()
        self.first_run_box_is_confirmed()
        wait_until(lambda: own.exists() and "Version=" in own.read_text(encoding="utf-8"), 10,
                   "the version in the user's settings file")
        self.assertEqual([p.name for p in self.program.folder.iterdir() if p.name not in ("help", "tarbelo")], [])
    def test_a_hot_key_captured_by_its_button_is_kept_by_enter(self):
        editor = self.open_configuration_dialog()
        keys("Tab", "Tab", "space")  # past 初期値(&D) to 特殊なキー設定(&A)
        wait_until(lambda: self.program.window_named("特殊なキー設定"), 5, "the capture dialog")
        keys("ctrl+alt+k")
        wait_until(lambda: not self.program.window_named("特殊なキー設定"), 5, "the capture dialog closed")
        screenshot("config-captured")
        # Enter is OK, not the capture button again.
        self.press_ok_and_expect_hot_key(vk_code=75, modifier=3)
        self.assertFalse(self.program.window_named("特殊なキー設定"), "the capture dialog is not open again")
        xdotool("windowactivate", "--sync", str(editor.window), check=False)
        keys("ctrl+alt+k")
        wait_until(self.program.popup, 5, "the pop-up on the captured hot key")

    def test_configuration_dialog_keyboard_navigation_keeps_the_hot_key(self):
        editor = self.open_configuration_dialog()
        # The focus is in the hot-key field: a key that the default button would not give back,
        # modifiers pressed and let go, the pages and the fields walked by keyboard and back, OK.
        keys("ctrl+alt+k")
        xdotool("keydown", "ctrl", "keydown", "shift", "keyup", "shift", "keyup", "ctrl")
        keys("ctrl+Tab")
        screenshot("config-next-page")
        keys("Tab", "shift+Tab", "ctrl+shift+Tab", "shift+Tab", "Tab")
        screenshot("config-back-to-hot-key")
        self.press_ok_and_expect_hot_key(vk_code=75, modifier=3)

        xdotool("windowactivate", "--sync", str(editor.window), check=False)
        keys("ctrl+alt+k")
        popup = wait_until(self.program.popup, 5, "the pop-up on the hot key chosen")
        wait_until(lambda: focused_window() == popup, 5, "the pop-up with the focus")

    def test_help_that_nothing_opens_says_so(self):
        # A desktop with no browser: the program's search path holds an opener that gives up as
        # xdg-open does when it finds no program for the page, or no opener at all.
        stand_in = pathlib.Path(self.folder) / "gives-up"
        stand_in.mkdir()
        (stand_in / "xdg-open").write_text(
            "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
        (stand_in / "xdg-open").chmod(0o755)
        no_opener = pathlib.Path(self.folder) / "none"
        no_opener.mkdir()
        for case, path in (("opener-gives-up", stand_in), ("no-opener", no_opener)):
            with self.subTest(case=case):
                folder = pathlib.Path(self.folder) / case
                folder.mkdir()
                self.program = Program(folder, seen_first_run_settings())
                try:
                    self.start_program(dict(os.environ, PATH=str(path), BROWSER="tarbelo-e2e-no-browser"))
                    self.open_tray_menu()
                    keys("h")  # ヘルプ(&H)
                    box = wait_until(lambda: self.program.window_named(f"^{POPUP_TITLE}$"), 10, "the message")
                    screenshot(f"help-nothing-opens-{case}")
                    xdotool("windowactivate", "--sync", str(box), check=False)
                    keys("Return")
                    wait_until(lambda: not self.program.window_named(f"^{POPUP_TITLE}$"), 5, "the message closed")
                finally:
                    self.program.stop()  # one instance a desktop: the next case starts its own


def main():
    global TARBELO, ARTIFACTS
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    TARBELO = pathlib.Path(sys.argv[1]).resolve()
    ARTIFACTS = pathlib.Path(sys.argv[2]).resolve()
    ARTIFACTS.mkdir(parents=True, exist_ok=True)
    if not os.environ.get("DISPLAY"):
        print("linux_e2e: skipped, no X server:", os.environ.get("TARBELO_X11_UNAVAILABLE", "no DISPLAY"))
        sys.exit(0)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
