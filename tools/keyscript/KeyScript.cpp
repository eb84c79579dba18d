#include "KeyScript.h"

#include "KeyMap.h"
#include "UsKeyboard.h"

namespace tarbelo {
namespace {

struct NamedKey {
    std::string_view name;
    std::uint16_t vk;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", vk::Return}, {"Space", vk::Space}, {"Back", vk::Back},   {"Tab", vk::Tab},
    {"Esc", vk::Escape},   {"PgUp", vk::Prior},  {"PgDn", vk::Next},   {"End", vk::End},
    {"Home", vk::Home},    {"Ins", vk::Insert},  {"Del", vk::Delete},  {"Up", vk::Up},
    {"Down", vk::Down},    {"Left", vk::Left},   {"Right", vk::Right},
    {"F1", vk::F1 + 0},    {"F2", vk::F1 + 1},   {"F3", vk::F1 + 2},   {"F4", vk::F1 + 3},
    {"F5", vk::F1 + 4},    {"F6", vk::F1 + 5},   {"F7", vk::F1 + 6},   {"F8", vk::F1 + 7},
    {"F9", vk::F9},        {"F10", vk::F10},     {"F11", vk::F11},     {"F12", vk::F12},
};

std::optional<KeyPress> CharacterPress(char c, bool ctrl) {
    const std::optional<UsKeyStroke> stroke = UsKeyForCharacter(c);
    if (!stroke) return std::nullopt;
    return KeyPress{stroke->vk, stroke->shift, ctrl};
}

std::optional<KeyPress> NamedPress(std::string_view name, bool ctrl) {
    if (name == "{" || name == "}" || name == "^") return CharacterPress(name.front(), ctrl);
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == name) return KeyPress{key.vk, false, ctrl};
    }
    return std::nullopt;
}

KeyScript Invalid(std::string reason) { return {{}, std::move(reason)}; }

}  // namespace

KeyScript ParseKeyLine(std::string_view line) {
    KeyScript script;
    std::size_t i = 0;
    while (i < line.size()) {
        bool ctrl = false;
        if (line[i] == '^') {
            ctrl = true;
            ++i;
            if (i == line.size()) return Invalid("^ at end of line");
            if (line[i] == '^') return Invalid("^ must be followed by a key, not by ^");
        }
        const char c = line[i];
        if (c == '{') {
            // "{}}" is the one name that holds a closing brace.
            const bool closeBrace = line.substr(i, 3) == "{}}";
            const std::size_t close = closeBrace ? i + 2 : line.find('}', i + 1);
            if (close == std::string_view::npos) return Invalid("unbalanced braces: { without }");
            const std::string_view name = line.substr(i + 1, close - i - 1);
            const std::optional<KeyPress> press = NamedPress(name, ctrl);
            if (!press) return Invalid("unknown key name {" + std::string(name) + "}");
            script.presses.push_back(*press);
            i = close + 1;
        } else if (c == '}') {
            return Invalid("unbalanced braces: } without {");
        } else {
            const std::optional<KeyPress> press = CharacterPress(c, ctrl);
            if (!press) return Invalid("not a printable ASCII character");
            script.presses.push_back(*press);
            ++i;
        }
    }
    return script;
}

}  // namespace tarbelo
