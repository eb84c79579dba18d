#include "Input.h"

#include <iterator>
#include <utility>
#include <vector>

#include "UnixPrograms.h"
#include "Waits.h"

namespace tarbelo::e2e {
namespace {

// The extended flag separates keys that share a scan code: without it, Delete reads as the
// keypad's decimal key.
bool IsExtendedKey(WORD vk) {
    switch (vk) {
        case VK_INSERT:
        case VK_DELETE:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_RCONTROL:
        case VK_RMENU:
        case VK_DIVIDE:
        case VK_NUMLOCK:
        case VK_APPS:
        case VK_LWIN:
        case VK_RWIN:
            return true;
        default:
            return false;
    }
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

}  // namespace

bool SendKeyPress(const KeyStroke& key) {
    std::vector<INPUT> inputs;
    const std::pair<bool, WORD> modifiers[] = {{key.ctrl, VK_CONTROL}, {key.shift, VK_SHIFT}};
    for (const auto& [held, vk] : modifiers)
        if (held) inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(KeyCode(key.key), false));
    inputs.push_back(KeyInput(KeyCode(key.key), true));
    // Released in reverse order, so the events nest: Ctrl down, Shift down, key down, key up,
    // Shift up, Ctrl up.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        if (it->first) inputs.push_back(KeyInput(it->second, true));
    // One call keeps other input from slipping in between the events of a stroke.
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return sent == inputs.size();
}

bool SendHotKey() {
    // Through X's own keyboard where there is one: a window of Wine's that takes the X focus
    // reads X's key state anew and lets go of every key X does not hold, so Ctrl and Shift
    // pressed only through SendInput were lost now and then (the hot key arrived as a Space).
    // A real keyboard's modifiers are held in X too, and survive that.
    if (const auto status = RunUnixProgram({"xdotool", "key", "ctrl+shift+space"})) return *status == 0;
    return SendKeyPress({Key::Space, true, true});
}

bool SendKeys(std::string_view line, std::string* error) {
    const KeyScript script = ParseKeyLine(line);
    if (script.invalid) {
        if (error) *error = *script.invalid;
        return false;
    }
    for (const KeyStroke& key : script.presses) {
        if (!SendKeyPress(key)) {
            if (error) *error = "SendInput refused a key, error " + std::to_string(GetLastError());
            return false;
        }
        Pause(5ms);
    }
    return true;
}

bool ClickAt(POINT screen) {
    // The move goes through the input queue too, so the press cannot overtake it; the
    // normalised coordinates are rounded up so that they map back onto the same pixel.
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    const LONG height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return false;
    INPUT move{};
    move.type = INPUT_MOUSE;
    // On a 1920-pixel width, x = 100 gives 3414, which maps back to 100.02 and so pixel 100;
    // rounding down would give 3413, or 99.99 and pixel 99.
    move.mi.dx = (screen.x * 65536 + width - 1) / width;
    move.mi.dy = (screen.y * 65536 + height - 1) / height;
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    if (SendInput(1, &move, sizeof(INPUT)) != 1) return false;
    POINT cursor{};
    // The press carries no position and lands wherever the cursor is, so it must wait for the
    // move.
    if (!WaitUntil([&] { return GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y; }, 2s))
        return false;
    INPUT press[2]{};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, press, sizeof(INPUT)) == 2;
}

}  // namespace tarbelo::e2e
