/*
 * Turns a key line into a list of key strokes, or into the reason it is malformed. One pass runs
 * from left to right, and each round takes an optional ^ and then one character or one braced
 * name. Names come from a fixed table; characters go through UsKeyForCharacter, which also decides
 * Shift. An error at any point drops the strokes gathered so far, so a result never holds both
 * strokes and a reason.
 */
#include "KeyScript.h"

#include "UsKeyboard.h"

namespace tarbelo {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// Names match exactly, case included, so {enter} is unknown.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", Key::Return}, {"Space", Key::Space},   {"Back", Key::Back}, {"Tab", Key::Tab},   {"Esc", Key::Escape},
    {"PgUp", Key::PageUp},  {"PgDn", Key::PageDown}, {"End", Key::End},   {"Home", Key::Home}, {"Ins", Key::Insert},
    {"Del", Key::Delete},   {"Up", Key::Up},         {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
    {"F1", Key::F1},        {"F2", Key::F2},         {"F3", Key::F3},     {"F4", Key::F4},     {"F5", Key::F5},
    {"F6", Key::F6},        {"F7", Key::F7},         {"F8", Key::F8},     {"F9", Key::F9},     {"F10", Key::F10},
    {"F11", Key::F11},      {"F12", Key::F12},
};

std::optional<KeyStroke> CharacterPress(char c, bool ctrl) {
    const std::optional<UsKeyStroke> stroke = UsKeyForCharacter(c);
    if (!stroke) return std::nullopt;
    return KeyStroke{stroke->key, stroke->shift, ctrl};
}

std::optional<KeyStroke> NamedPress(std::string_view name, bool ctrl) {
    // These three are syntax outside braces. They go by character because they need Shift: {^}
    // becomes Shift+6.
    if (name == "{" || name == "}" || name == "^") return CharacterPress(name.front(), ctrl);
    for (const NamedKey& key : kNamedKeys) {
        // The first letter first: most names differ there, and a whole compare is a call.
        if (!name.empty() && key.name.front() == name.front() && key.name == name) {
            return KeyStroke{key.key, false, ctrl};
        }
    }
    // An empty name, from {}, ends here too.
    return std::nullopt;
}

}  // namespace

KeyScript ParseKeyLine(std::string_view line) {
    KeyScript script;
    ParseKeyLine(line, script);
    return script;
}

// The line must not view the text in script.invalid, which is reset before the line is read.
void ParseKeyLine(std::string_view line, KeyScript& script) {
    script.invalid.reset();
    script.presses.clear();
    const auto invalid = [&script](std::string reason) {
        script.presses.clear();
        script.invalid = std::move(reason);
    };
    // At most a press per character: the room is made at once.
    script.presses.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        bool ctrl = false;
        if (line[i] == '^') {
            ctrl = true;
            ++i;
            // Without this check the next read would run past the end of the line.
            if (i == line.size()) return invalid("^ at end of line");
            if (line[i] == '^') return invalid("^ must be followed by a key, not by ^");
        }
        const char c = line[i];
        if (c == '{') {
            // "{}}" is the one name that holds a closing brace.
            const bool closeBrace = line.substr(i, 3) == "{}}";
            // A plain search in "{}}" would stop at the first brace and leave an empty name.
            const std::size_t close = closeBrace ? i + 2 : line.find('}', i + 1);
            if (close == std::string_view::npos) return invalid("unbalanced braces: { without }");
            // For "^{Enter}", i is 1 and close is 7, so the name is the 5 characters from index 2.
            const std::string_view name = line.substr(i + 1, close - i - 1);
            const std::optional<KeyStroke> press = NamedPress(name, ctrl);
            if (!press) return invalid("unknown key name {" + std::string(name) + "}");
            script.presses.push_back(*press);
            i = close + 1;
        } else if (c == '}') {
            return invalid("unbalanced braces: } without {");
        } else {
            const std::optional<UsKeyStroke> stroke = UsKeyForCharacter(c);
            // Tabs, line breaks and non-ASCII bytes end up here.
            if (!stroke) return invalid("not a printable ASCII character");
            // Written in place, field by field: a stroke put together on the stack and copied
            // whole made every character wait for its own stores.
            KeyStroke& press = script.presses.emplace_back();
            press.key = stroke->key;
            press.shift = stroke->shift;
            press.ctrl = ctrl;
            ++i;
        }
    }
}

}  // namespace tarbelo
