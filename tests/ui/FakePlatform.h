// A recording stand-in for the desktop and the pop-up window: every call in order, scripted answers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "StartWithSystem.h"
#include "Dialogs.h"
#include "Keys.h"
#include "Menus.h"
#include "TrayIcon.h"
#include "PopupView.h"
#include "PopupController.h"
#include "WindowSystem.h"

namespace tarbelo::test {

inline std::string LabelName(LabelId label) {
    switch (label) {
        case LabelId::Info:
            return "Info";
        case LabelId::Digit:
            return "Digit";
        case LabelId::Base:
            return "Base";
    }
    return "?";
}

// "system 24" or "#FF0000" (red, green, blue).
inline std::string ColorText(const Color& color) {
    if (color.IsSystem()) return "system " + std::to_string(static_cast<int>(color.System()));
    const Rgb rgb = color.RgbValue();
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
    return text;
}

inline std::string PointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

inline std::string WindowText(WindowRef window) { return std::to_string(static_cast<std::uintptr_t>(window)); }

// "Ctrl+Shift+32": the modifiers held and the key's number.
inline std::string HotKeyText(const HotKey& hotKey) {
    std::string text;
    if (hotKey.mods.ctrl) text += "Ctrl+";
    if (hotKey.mods.shift) text += "Shift+";
    if (hotKey.mods.alt) text += "Alt+";
    if (hotKey.mods.win) text += "Win+";
    return text + std::to_string(KeyCode(hotKey.key));
}

// Calls are logged as "Name(arguments)". Plain reads of the pop-up's own state (Handle, Visible,
// WindowSize) are not logged: they decide nothing by themselves.
class FakePlatform : public WindowSystem, public PopupView, public TrayShell, public MenuSystem, public Dialogs {
public:
    // Scripted answers.
    WindowRef popup{1};
    WindowRef foreground = WindowRef::None;
    // What FindFocusAndCaret finds in the application in front. As on Win32, the pop-up, another
    // window of the program and no window at all are no application.
    FocusAndCaret focusAndCaret{true, TargetRef::None, std::nullopt, false};
    WindowRef programWindow{2};
    // What DescribeTarget tells of any target: a classic edit control unless a test says not.
    TargetDescription targetDescription{.takesPostedCharacters = true, .postable = true};
    // What FindCaret finds by each source; nothing by default.
    std::map<CaretSource, Rect> carets;
    // The keyboard path: whether the focus comes back in time, which keys stay held, whether
    // the system takes the input.
    bool postAccepted = true;
    bool focusReturns = true;
    std::set<Key> heldKeys;
    bool inputAccepted = true;
    std::vector<Rect> monitors{{0, 0, 1920, 1080}};
    // The work area of each monitor, in the same order; a monitor without one is all work area.
    std::vector<Rect> workAreas;
    // UseDpiOfMonitorAt answers true for points on this monitor and from then on measures "M"
    // with dpiMSizes, until a point elsewhere brings the sizes of before back.
    std::optional<Rect> otherDpiMonitor;
    std::map<LabelId, Size> dpiMSizes;
    bool trayAccepts = true;
    Point cursor{1200, 790};
    bool registerSucceeds = true;
    bool unregisterSucceeds = true;
    std::optional<std::string> clipboard;
    std::map<LabelId, Size> mSizes{{LabelId::Digit, {10, 20}}, {LabelId::Info, {5, 8}}, {LabelId::Base, {8, 14}}};
    Size windowSize{200, 50};  // ApplyLayout sets it to the client size: the window has no border
    bool visible = false;

    // What happened.
    std::vector<std::string> calls;
    std::map<TargetRef, std::string> delivered;
    // Keyboard input, by the foreground window it went to.
    std::map<WindowRef, std::string> keyboardTyped;
    std::optional<HotKey> registeredHotKey;
    std::map<LabelId, std::string> labelText;
    InfoLines infoText;
    std::map<LabelId, Font> labelFont;
    std::optional<PopupLayout> layout;
    std::optional<MenuId> contextMenu;
    Point position;    // where MoveTo put the window
    int repaints = 0;  // label texts drawn anew: a text set again draws nothing
    std::map<MenuCommand, bool> enabled;
    bool ended = false;

    // WindowSystem
    WindowRef ForegroundWindow() override {
        Log("ForegroundWindow");
        return foreground;
    }
    bool SetForegroundWindow(WindowRef window) override {
        Log("SetForegroundWindow(" + WindowText(window) + ")");
        foreground = window;
        return true;
    }
    FocusAndCaret FindFocusAndCaret(WindowRef window) override {
        Log("FindFocusAndCaret(" + WindowText(window) + ")");
        if (window == WindowRef::None || window == popup || window == programWindow) {
            FocusAndCaret own;
            own.programInFront = true;
            return own;
        }
        return focusAndCaret;
    }
    Rect MonitorRectAt(Point p) override {
        Log("MonitorRectAt(" + PointText(p) + ")");
        return NearestMonitor(p);
    }
    Rect WorkAreaAt(Point p) override {
        Log("WorkAreaAt(" + PointText(p) + ")");
        const Rect monitor = NearestMonitor(p);
        for (std::size_t i = 0; i < monitors.size() && i < workAreas.size(); ++i) {
            if (monitors[i] == monitor) return workAreas[i];
        }
        return monitor;
    }
    bool RegisterHotKey(const HotKey& hotKey) override {
        Log("RegisterHotKey(" + HotKeyText(hotKey) + ")");
        if (!registerSucceeds || registeredHotKey) return false;
        registeredHotKey = hotKey;
        return true;
    }
    bool UnregisterHotKey() override {
        Log("UnregisterHotKey");
        if (!unregisterSucceeds || !registeredHotKey) return false;
        registeredHotKey.reset();
        return true;
    }
    DeliveryResult DeliverText(TargetRef target, std::string_view utf8) override {
        Log("DeliverText(" + std::to_string(static_cast<std::uintptr_t>(target)) + "," + std::string(utf8) + ")");
        if (target == TargetRef::None || !postAccepted) return DeliveryResult::Refused;
        delivered[target] += utf8;
        return DeliveryResult::Unconfirmed;
    }
    TargetDescription DescribeTarget(TargetRef target) override {
        Log("DescribeTarget(" + std::to_string(static_cast<std::uintptr_t>(target)) + ")");
        return targetDescription;
    }
    std::optional<Rect> FindCaret(TargetRef target, CaretSource source) override {
        Log(std::string("FindCaret(") + std::to_string(static_cast<std::uintptr_t>(target)) + "," +
            (source == CaretSource::Accessible ? "accessible" : "window") + ")");
        const auto found = carets.find(source);
        if (found == carets.end()) return std::nullopt;
        return found->second;
    }
    bool ReturnFocus(WindowRef window, TargetRef target, std::chrono::milliseconds timeout) override {
        Log("ReturnFocus(" + WindowText(window) + "," + std::to_string(static_cast<std::uintptr_t>(target)) + "," +
            std::to_string(timeout.count()) + "ms)");
        if (!focusReturns) return false;
        foreground = window;
        return true;
    }
    bool WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) override {
        std::string names;
        bool released = true;
        for (const Key key : keys) {
            names += (names.empty() ? "" : "+") + std::to_string(KeyCode(key));
            if (heldKeys.count(key)) released = false;
        }
        Log("WaitKeysReleased(" + names + "," + std::to_string(timeout.count()) + "ms)");
        return released;
    }
    bool SendKeyboardText(std::string_view utf8) override {
        Log("SendKeyboardText(" + std::string(utf8) + ")");
        if (!inputAccepted) return false;
        keyboardTyped[foreground] += utf8;
        return true;
    }
    bool SetClipboardText(const std::string& text) override {
        Log("SetClipboardText(" + text + ")");
        clipboard = text;
        return true;
    }
    std::optional<std::string> ClipboardText() override {
        Log("ClipboardText");
        return clipboard;
    }
    void EndProgram() override {
        Log("EndProgram");
        ended = true;
    }
    void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override {
        Log("ShowMessage(" + text + "|" + caption + "|" + (kind == MessageKind::Error ? "error" : "info") + ")");
    }
    void ShowNotice(const std::string& text) override { Log("ShowNotice(" + text + ")"); }

    // PopupView
    WindowRef Handle() override { return popup; }
    void SetBackground(Color color) override { Log("SetBackground(" + ColorText(color) + ")"); }
    void SetLabelFont(LabelId label, const Font& font) override {
        Log("SetLabelFont(" + LabelName(label) + "," + font.name + "," + std::to_string(font.size) +
            (font.style.bold ? ",bold" : "") + ")");
        labelFont[label] = font;
    }
    Size MeasureM(LabelId label) override {
        Log("MeasureM(" + LabelName(label) + ")");
        return mSizes.at(label);
    }
    void ApplyLayout(const PopupLayout& applied) override {
        Log("ApplyLayout(" + std::to_string(applied.client.cx) + "x" + std::to_string(applied.client.cy) + ")");
        layout = applied;
        windowSize = applied.client;
    }
    void SetLabelText(LabelId label, const std::string& text) override {
        Log("SetLabelText(" + LabelName(label) + "," + text + ")");
        if (labelText[label] != text) ++repaints;
        labelText[label] = text;
    }
    // "SetInfoText(M+|＋)": the memory marker, then the operator's sign.
    void SetInfoText(const InfoLines& info) override {
        Log("SetInfoText(" + info.memorySign + "|" + info.operatorSign + ")");
        infoText = info;
    }
    // Not logged: it follows every display change.
    void SetAccessibleName(const std::string& name) override {
        accessibleName = name;
        ++accessibleNames;
    }
    std::string accessibleName;
    int accessibleNames = 0;
    Size WindowSize() override { return windowSize; }
    void MoveTo(Point topLeft) override {
        Log("MoveTo(" + PointText(topLeft) + ")");
        position = topLeft;
    }
    void ShowInFront() override {
        Log("ShowInFront");
        foreground = popup;
        visible = true;
    }
    void Hide() override {
        Log("Hide");
        visible = false;
    }
    bool Visible() override { return visible; }
    void SetContextMenu(MenuId menu) override {
        Log("SetContextMenu(" + std::to_string(static_cast<int>(menu)) + ")");
        contextMenu = menu;
    }

    // TrayShell
    bool AddIcon(const TrayIconData& icon) override {
        Log("AddIcon(" + std::to_string(icon.id) + "," + icon.tip + ")");
        return trayAccepts;
    }
    bool ModifyIcon(const TrayIconData& icon) override {
        Log("ModifyIcon(" + std::to_string(icon.id) + ")");
        return trayAccepts;
    }
    void DeleteIcon(int id) override { Log("DeleteIcon(" + std::to_string(id) + ")"); }
    IconRef ProgramIcon() override { return 500; }
    Point CursorPos() override { return cursor; }
    void OpenMenu(MenuRef menu, Point at) override {
        Log("OpenMenu(" + std::to_string(menu) + "," + PointText(at) + ")");
    }

    // MenuSystem: menu n is 100 + n.
    MenuRef Menu(MenuId menu) override { return 100 + static_cast<MenuRef>(menu); }
    void EnableCommand(MenuCommand command, bool on) override { enabled[command] = on; }

    // Dialogs
    void ShowAboutBox(AboutMode mode) override {
        Log(mode == AboutMode::Menu ? "ShowAboutBox(menu)" : "ShowAboutBox(first run)");
        if (duringModal) duringModal();
    }
    void BringModalToFront() override { Log("BringModalToFront"); }
    bool OpenDocument(const std::string& target) override {
        Log("OpenDocument(" + target + ")");
        return true;
    }
    // The configuration dialog: the values it was opened with, and its scripted answer (OK
    // with these values, or Cancel when there are none).
    std::optional<ConfigValues> ShowConfigDialog(const ConfigValues& values) override {
        Log("ShowConfigDialog");
        configShown = values;
        if (duringModal) duringModal();
        return configAnswer;
    }
    std::optional<ConfigValues> configShown;
    std::optional<ConfigValues> configAnswer;
    // Runs while a modal box is open, as a nested message loop would.
    std::function<void()> duringModal;
    TrayIconRegistry trayIcons;
    PopupPlatform Platform() { return {*this, *this, *this, trayIcons, *this, *this}; }
    bool UseDpiOfMonitorAt(Point p) override {
        Log("UseDpiOfMonitorAt(" + PointText(p) + ")");
        if (!otherDpiMonitor) return false;
        const bool there = NearestMonitor(p) == *otherDpiMonitor;
        if (there == homeMSizes.has_value()) return false;
        if (there) {
            homeMSizes = std::exchange(mSizes, dpiMSizes);
        } else {
            mSizes = *std::exchange(homeMSizes, std::nullopt);
        }
        return true;
    }

    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& call : calls) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }

private:
    void Log(std::string call) { calls.push_back(std::move(call)); }

    // The sizes on the first DPI while the other one is taken.
    std::optional<std::map<LabelId, Size>> homeMSizes;

    // As MonitorFromPoint with MONITOR_DEFAULTTONEAREST.
    Rect NearestMonitor(Point p) const {
        const auto distance = [p](const Rect& r) {
            const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
            const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
            return dx * dx + dy * dy;
        };
        return *std::min_element(monitors.begin(), monitors.end(),
                                 [&](const Rect& a, const Rect& b) { return distance(a) < distance(b); });
    }
};

// Enough of a keyboard for digits, letters, the keypad's + and / and Enter: the press a front
// end reports for the key.
inline KeyPress FakeKeyPress(Key key, bool ctrl) {
    KeyPress press;
    press.key = key;
    press.mods.ctrl = ctrl;
    const std::uint16_t code = KeyCode(key);
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) press.keyCharacter = static_cast<char>(code);
    if (key == Key::Add) press.keyCharacter = '+';
    if (key == Key::Divide) press.keyCharacter = '/';
    if (key == Key::Return) press.keyCharacter = '\r';
    if (code >= 'A' && code <= 'Z') {
        press.typed = static_cast<char>(code - 'A' + 'a');
    } else if (press.keyCharacter != 0) {
        press.typed = press.keyCharacter;
    }
    return press;
}

// A log-on entry in memory; writes and removals are logged, "(removed)" for a removal.
class FakeEntry final : public AutoStartEntry {
public:
    std::optional<std::string> Read() override { return command; }
    bool Write(const std::string& commandLine) override {
        writes.push_back(commandLine);
        if (refuse) return false;
        command = commandLine;
        return true;
    }
    bool Remove() override {
        writes.push_back("(removed)");
        if (refuse) return false;
        command.reset();
        return true;
    }
    bool PathsIgnoreCase() const override { return ignoreCase; }
    std::optional<std::string> command;
    std::vector<std::string> writes;
    bool refuse = false;
    bool ignoreCase = true;
};

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline void MakeReadOnly(const std::filesystem::path& path) {
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
}

}  // namespace tarbelo::test
