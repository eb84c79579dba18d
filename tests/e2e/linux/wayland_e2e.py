#!/usr/bin/env python3
"""End-to-end tests of the Linux program on a Wayland session, as a user would use it.

Run inside scripts/wayland-session.sh (headless sway, its bar as the tray, a D-Bus session; no
X server). Keys come from wtype (a virtual keyboard, the seat's only one), windows are read from
sway's tree (swaymsg), the clipboard through wl-paste, the tray through the bar's
StatusNotifierWatcher. Screenshots (grim) go to the artifacts folder.

    wayland_e2e.py TARBELO ARTIFACTS [unittest arguments...]
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TARBELO = None
ARTIFACTS = None
POPUP_TITLE = "タルベロ"
ABOUT_TITLE = "タルベロについて"
CONFIG_TITLE = "環境設定"
CAPTURE_TITLE = "特殊なキー設定"


def run(*args, check=True, **kwargs):
    return subprocess.run(args, check=check, capture_output=True, text=True, **kwargs)


def screenshot(name, settle=0.0):
    # A window is in sway's tree a moment before its first frame is on the screen.
    time.sleep(settle)
    path = ARTIFACTS / f"{name}.png"
    run("grim", str(path), check=False)
    return path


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


def views(pid):
    """The windows of the process that sway shows, as (name, focused, floating, size)."""
    found = []

    def walk(node, floating):
        if node.get("pid") == pid and node.get("visible", True):
            rect = node.get("rect", {})
            found.append((node.get("name"), node.get("focused"), floating, (rect.get("width"), rect.get("height"))))
        for child in node.get("nodes", []):
            walk(child, floating)
        for child in node.get("floating_nodes", []):
            walk(child, True)

    walk(json.loads(run("swaymsg", "-t", "get_tree").stdout), False)
    return found


def focused_view(pid, name, size=None):
    return any(n == name and focused and size in (None, sz) for n, focused, _, sz in views(pid))


def floating_in_front(pid, name=None):
    """Whether a window of the process (of that name) floats and has the focus, as sway's tree
    tells: a floating container, not a tile."""
    def walk(node):
        if (node.get("pid") == pid and node.get("focused") and node.get("type") == "floating_con"
                and name in (None, node.get("name"))):
            return True
        return any(walk(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))

    return walk(json.loads(run("swaymsg", "-t", "get_tree").stdout))


def focused_ending(pid, suffix):
    return any(n and n.endswith(suffix) and focused for n, focused, _, _ in views(pid))


def shown(pid, name, size=None):
    return any(n == name and size in (None, sz) for n, _, _, sz in views(pid))


def keys(*names):
    # A keyboard made just before its first key may lose it: wtype waits before typing.
    args = ["wtype", "-s", "300"]
    for name in names:
        args += ["-k", name]
    run(*args)


def type_text(text):
    run("wtype", "-s", "300", "-d", "30", text)


def clipboard():
    return run("wl-paste", "--no-newline", check=False).stdout


def tray_items():
    """The StatusNotifierItems the bar's watcher lists, as (bus name, object path)."""
    reply = run("dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                "string:org.kde.StatusNotifierWatcher", "string:RegisteredStatusNotifierItems", check=False).stdout
    items = []
    for item in reply.split('"')[1::2]:
        name, _, path = item.partition("/")
        items.append((name, "/" + path))
    return items


def tray_context_menu():
    """A right click on the program's icon, as swaybar passes it on (it shows no menu itself)."""
    ((name, path),) = tray_items()
    # Answered once the menu closes: not waited for.
    run("dbus-send", "--session", "--print-reply", "--reply-timeout=500", f"--dest={name}", path,
        "org.kde.StatusNotifierItem.ContextMenu", "int32:1200", "int32:10", check=False)


def hosted_menu():
    """The menu the icon offers a host that shows it itself (KDE, GNOME): its bus name, its
    object path and its items' ids by their labels."""
    ((name, path),) = tray_items()
    reply = run("dbus-send", "--session", "--print-reply", f"--dest={name}", path,
                "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierItem", "string:Menu").stdout
    menu = re.search(r'object path "([^"]+)"', reply).group(1)
    layout = run("dbus-send", "--session", "--print-reply", f"--dest={name}", menu,
                 "com.canonical.dbusmenu.GetLayout", "int32:0", "int32:-1", "array:string:").stdout.splitlines()
    items, item = {}, None
    for line, following in zip(layout, layout[1:]):
        if found := re.fullmatch(r"\s*int32 (\d+)", line):
            item = int(found.group(1))
        elif line.strip() == 'string "label"':
            items[re.search(r'string "(.*)"', following).group(1)] = item
    return name, menu, items


def click_hosted(name, menu, item):
    """What a host does when the user chooses an item of the menu it shows."""
    run("dbus-send", "--session", "--print-reply", f"--dest={name}", menu, "com.canonical.dbusmenu.Event",
        f"int32:{item}", "string:clicked", "variant:int32:0", "uint32:0")


class Program:
    """tarbelo copied into a folder of its own, where it keeps its settings."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.path = self.folder / "tarbelo"
        shutil.copy2(TARBELO, self.path)
        self.log = open(ARTIFACTS / "tarbelo.log", "a")
        self.process = None

    def start(self, *args):
        return subprocess.Popen([str(self.path), *args], stdout=self.log, stderr=self.log)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


@unittest.skipIf(os.environ.get("TARBELO_WAYLAND_UNAVAILABLE"), os.environ.get("TARBELO_WAYLAND_UNAVAILABLE"))
class WaylandSession(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.program = Program(self.folder.name)
        self.addCleanup(self.folder.cleanup)
        self.addCleanup(self.program.stop)

    def start_past_the_first_run_box(self, key):
        """The program's first start: its about box, natively on Wayland, floating in front as a
        dialog does, closed by the key as the user does; then the icon in the tray. Returns the
        program's pid."""
        program = self.program
        program.process = program.start()
        pid = program.process.pid
        wait_until(lambda: floating_in_front(pid, ABOUT_TITLE), 15, "the first-run about box floating in front")
        screenshot(f"about-first-run-{key}", 0.3)
        keys(key)
        wait_until(lambda: views(pid) == [], 10, "the first-run about box closed")
        wait_until(lambda: len(tray_items()) == 1, 10, "the icon in the tray")
        return pid

    def test_runs_in_the_tray_and_a_desktop_shortcut_opens_a_popup_that_leaves_its_result_on_the_clipboard(self):
        program = self.program
        pid = self.start_past_the_first_run_box("Return")
        time.sleep(1)
        self.assertIsNone(program.process.poll(), "the program keeps running")
        self.assertEqual(len(tray_items()), 1, "its icon is in the tray")

        # A right click on the icon; the menu's Configuration by its key.
        tray_context_menu()
        wait_until(lambda: any(focused for _, focused, _, _ in views(pid)), 10, "the tray menu in front")
        screenshot("tray-menu")
        type_text("c")
        wait_until(lambda: focused_view(pid, CONFIG_TITLE), 10, "the configuration dialog in front")
        screenshot("configuration")
        keys("Escape")
        wait_until(lambda: views(pid) == [], 10, "the dialog closed")

        # What sway's `bindsym ... exec tarbelo --toggle` runs.
        asked = program.start("--toggle")
        self.assertEqual(asked.wait(10), 0)
        wait_until(lambda: focused_view(pid, POPUP_TITLE), 10, "the pop-up in front with the focus")
        # The program's boxes share the pop-up's title: the pop-up is told by its size.
        (size,) = [sz for n, _, floating, sz in views(pid) if n == POPUP_TITLE and floating]
        screenshot("popup")
        type_text("7*6")
        # The first Enter shows the result, the second delivers it (NoDirectEnter's default).
        keys("Return", "Return")
        wait_until(lambda: clipboard() == "42", 10, "42 on the clipboard")
        # No notification service in this session: the notice is a box, once a run.
        wait_until(lambda: [sz for n, focused, floating, sz in views(pid) if focused and floating and sz != size], 10,
                   "the notice floating in front")
        self.assertFalse(shown(pid, POPUP_TITLE, size), "the pop-up closed")
        screenshot("notice")
        keys("Return")
        wait_until(lambda: views(pid) == [], 10, "the notice closed")

        # Again: the pop-up opens and closes by the shortcut alone, then delivers without a box.
        self.assertEqual(program.start("--toggle").wait(10), 0)
        wait_until(lambda: focused_view(pid, POPUP_TITLE, size), 10, "the pop-up again")
        self.assertEqual(program.start("--toggle").wait(10), 0)
        wait_until(lambda: views(pid) == [], 10, "the pop-up hidden by the shortcut")
        self.assertEqual(program.start("--toggle").wait(10), 0)
        wait_until(lambda: focused_view(pid, POPUP_TITLE, size), 10, "the pop-up a third time")
        type_text("1+1")
        keys("Return", "Return")
        wait_until(lambda: clipboard() == "2", 10, "2 on the clipboard")
        wait_until(lambda: views(pid) == [], 5, "the pop-up closed")
        time.sleep(0.5)
        self.assertEqual(views(pid), [], "told once: no box the second time")
        self.assertIsNone(program.process.poll(), "the program keeps running")

    def test_the_tray_menu_and_the_dialogs_float_in_front_and_close_with_esc(self):
        pid = self.start_past_the_first_run_box("Escape")

        # swaybar shows no menu of its own: the program's floats, at sway's centre.
        tray_context_menu()
        wait_until(lambda: floating_in_front(pid), 10, "the tray menu floating in front")
        screenshot("float-tray-menu", 0.3)
        type_text("a")
        wait_until(lambda: floating_in_front(pid, ABOUT_TITLE), 10, "the about box floating in front")
        screenshot("float-about", 0.3)
        keys("Escape")
        wait_until(lambda: views(pid) == [], 10, "the about box closed")

        tray_context_menu()
        wait_until(lambda: floating_in_front(pid), 10, "the tray menu again")
        type_text("c")
        wait_until(lambda: floating_in_front(pid, CONFIG_TITLE), 10, "the configuration dialog floating in front")
        screenshot("float-configuration", 0.3)
        # Tab to 特殊なキー設定 and press it: a dialog of the dialog, over it.
        keys("Tab", "Tab", "space")
        wait_until(lambda: floating_in_front(pid, CAPTURE_TITLE), 10, "the hot-key capture floating in front")
        screenshot("float-capture", 0.3)
        run("wtype", "-s", "300", "-M", "ctrl", "-k", "F9", "-m", "ctrl")
        wait_until(lambda: floating_in_front(pid, CONFIG_TITLE), 10, "the configuration dialog in front again")
        keys("Escape")
        wait_until(lambda: views(pid) == [], 10, "the configuration dialog closed")

        # A host that shows the menu itself (KDE, GNOME) chooses its items over D-Bus.
        name, menu, items = hosted_menu()
        (config,) = [item for label, item in items.items() if "(_C)" in label]
        (about,) = [item for label, item in items.items() if "(_A)" in label]
        click_hosted(name, menu, config)
        wait_until(lambda: floating_in_front(pid, CONFIG_TITLE), 10, "the configuration dialog from the host's menu")
        # The host offers its menu while the dialog is open: the dialog comes to the front, no box opens.
        click_hosted(name, menu, about)
        time.sleep(1)
        self.assertEqual([n for n, _, _, _ in views(pid)], [CONFIG_TITLE])
        self.assertTrue(floating_in_front(pid, CONFIG_TITLE))
        keys("Escape")
        wait_until(lambda: views(pid) == [], 10, "the configuration dialog closed")
        self.assertIsNone(self.program.process.poll(), "the program keeps running")


@unittest.skipIf(os.environ.get("TARBELO_WAYLAND_UNAVAILABLE"), os.environ.get("TARBELO_WAYLAND_UNAVAILABLE"))
@unittest.skipUnless(shutil.which("mousepad"), "mousepad is not installed")
class VirtualKeyboard(unittest.TestCase):
    """Delivery=2 on sway: the result is typed into the application in front (mousepad, GTK on
    Wayland) through the program's own virtual keyboard, kept from its start."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.program = Program(self.folder.name)
        self.addCleanup(self.program.stop)
        self.editor = None
        self.addCleanup(self.stop_editor)

    def stop_editor(self):
        if self.editor and self.editor.poll() is None:
            self.editor.kill()
            self.editor.wait()

    def test_the_result_is_typed_into_the_application_in_front_when_the_option_asks(self):
        program = self.program
        program.process = program.start()
        wait_until(lambda: focused_view(program.process.pid, ABOUT_TITLE), 15, "the first-run about box")
        keys("Return")
        ini = pathlib.Path(self.folder.name) / "tarbelo.Ini"
        wait_until(lambda: ini.exists() and "Version=" in ini.read_text(encoding="utf-8"), 10, "the settings file")
        program.process.terminate()
        program.process.wait(5)
        with ini.open("a", encoding="utf-8") as settings:
            settings.write("[Function]\nDelivery=2\n")
        program.process = program.start()
        pid = program.process.pid

        text = pathlib.Path(self.folder.name) / "sum.txt"
        text.write_text("", encoding="utf-8")
        env = dict(os.environ, GSETTINGS_BACKEND="memory", GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
        self.editor = subprocess.Popen(["mousepad", "--disable-server", str(text)], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        editor = self.editor.pid
        wait_until(lambda: focused_ending(editor, "sum.txt - Mousepad"), 15, "mousepad in front")
        self.assertFalse(any(n.startswith("*") for n, _, _, _ in views(editor)), "unchanged at first")
        time.sleep(0.5)  # the program's keyboard made well before the shortcut, as at a real start

        self.assertEqual(program.start("--toggle").wait(10), 0)
        wait_until(lambda: focused_view(pid, POPUP_TITLE), 10, "the pop-up in front")
        type_text("7*6")
        keys("Return", "Return")
        # Typed, and the pop-up back for the next calculation; the shortcut puts it away.
        wait_until(lambda: focused_view(pid, POPUP_TITLE), 10, "the pop-up back after typing")
        self.assertEqual(program.start("--toggle").wait(10), 0)
        # wtype's keys reach GTK's text but not its key bindings (no Ctrl+S to save and read the
        # file): the editor's title marks the text changed, the clipboard stayed out of it, and
        # the screenshot shows the 42.
        wait_until(lambda: focused_ending(editor, "sum.txt - Mousepad") and
                   any(n.startswith("*") for n, _, _, _ in views(editor)), 10, "mousepad's text changed")
        self.assertNotEqual(clipboard(), "42")
        self.assertEqual([v for v in views(pid)], [], "no notice: nothing went to the clipboard")
        screenshot("typed-into-mousepad")
        self.stop_editor()

        # Read back exactly: a Qt field that writes down what it was typed, every character.
        target = os.environ.get("TARBELO_TEXT_TARGET")
        if not target:
            self.skipTest("TARBELO_TEXT_TARGET names no text field to read back")
        typed = pathlib.Path(self.folder.name) / "typed.txt"
        self.editor = subprocess.Popen([target, str(typed), "target"], env=dict(os.environ, QT_QPA_PLATFORM="wayland"),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: focused_view(self.editor.pid, "target"), 15, "the text field in front")
        for expected in ("-1234.5", "-1234.5-1234.5"):
            self.assertEqual(program.start("--toggle").wait(10), 0)
            wait_until(lambda: focused_view(pid, POPUP_TITLE), 10, "the pop-up in front")
            # Delete starts afresh; the result has every kind of character a decimal one has.
            keys("Delete")
            type_text("0-1234.5")
            keys("Return", "Return")
            wait_until(lambda: focused_view(pid, POPUP_TITLE), 10, "the pop-up back after typing")
            self.assertEqual(program.start("--toggle").wait(10), 0)
            wait_until(lambda: typed.exists() and typed.read_text(encoding="utf-8") == expected, 10,
                       f"{expected} in the field, no character lost")


KDE_PORTAL = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"
PORTAL = "/usr/libexec/xdg-desktop-portal"


@unittest.skipIf(os.environ.get("TARBELO_WAYLAND_UNAVAILABLE"), os.environ.get("TARBELO_WAYLAND_UNAVAILABLE"))
@unittest.skipUnless(all(shutil.which(p) for p in (KDE_PORTAL, PORTAL, "kglobalaccel5")),
                     "KDE's portal backend is not installed (xdg-desktop-portal-kde, libkf5globalaccel-bin)")
class KdePortal(unittest.TestCase):
    """KDE's portal and its shortcut daemon beside sway: the program binds its hot key there itself.
    KDE's own shortcut daemon grabs no key outside KWin, so the shortcut is invoked as its
    settings page does."""

    def setUp(self):
        env = dict(os.environ, XDG_CURRENT_DESKTOP="KDE", QT_QPA_PLATFORM="offscreen")
        self.log = open(ARTIFACTS / "kde-portal.log", "a")
        self.services = []
        for argv in (["kglobalaccel5"], [KDE_PORTAL], [PORTAL, "--replace"]):
            self.services.append(subprocess.Popen(argv, env=env, stdout=self.log, stderr=self.log))
            time.sleep(0.5)
        self.addCleanup(self.stop_services)
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.program = Program(self.folder.name)
        self.addCleanup(self.program.stop)

    def stop_services(self):
        for service in reversed(self.services):
            service.terminate()
            try:
                service.wait(5)
            except subprocess.TimeoutExpired:
                service.kill()
                service.wait()
        self.log.close()

    def kglobalaccel(self, path, method, *args):
        return run("dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel", path, method, *args,
                   check=False).stdout

    def test_the_hot_key_is_bound_as_a_global_shortcut_of_its_own(self):
        program = self.program
        program.process = program.start()
        pid = program.process.pid
        wait_until(lambda: focused_view(pid, ABOUT_TITLE), 15, "the first-run about box in front")
        keys("Return")
        names = lambda: self.kglobalaccel("/component/tarbelo", "org.kde.kglobalaccel.Component.shortcutNames")
        wait_until(lambda: '"popup"' in names(), 10, "the shortcut in KDE's shortcuts, under the session's token")
        self.kglobalaccel("/component/tarbelo", "org.kde.kglobalaccel.Component.invokeShortcut", "string:popup")
        wait_until(lambda: focused_view(pid, POPUP_TITLE), 10, "the pop-up opened by the shortcut")
        type_text("7*6")
        keys("Return", "Return")
        wait_until(lambda: clipboard() == "42", 10, "42 on the clipboard")


def main():
    global TARBELO, ARTIFACTS
    TARBELO = pathlib.Path(sys.argv[1]).resolve()
    ARTIFACTS = pathlib.Path(sys.argv[2])
    ARTIFACTS.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)


if __name__ == "__main__":
    main()
