// Typing through XTEST: keysyms found in the keyboard map, spare keycodes for the rest.
#include "XTestTyper.h"

#include <X11/keysym.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "Utf16.h"

namespace tarbelo::x11 {

namespace {

using namespace std::chrono_literals;

// Clients translate a key press with the map they fetch when they see the press, which may be
// after the map changed again: the spare keycodes keep their characters this long.
constexpr auto kSpareMappingHold = 100ms;

// A key to press and whether Shift goes with it. Higher levels, such as those behind AltGr, have
// no representation here, so a character found only there goes through a spare keycode.
struct KeyStroke {
    xcb_keycode_t keycode = 0;
    bool shift = false;
};

// A line feed has to become Return, as the library would give the Linefeed keysym, which ordinary
// keyboards lack. A code point without a keysym gives 0, which Type compares with XCB_NO_SYMBOL.
xcb_keysym_t KeysymOfCharacter(char32_t c) {
    switch (c) {
        case U'\n':
            return XK_Return;
        case U'\t':
            return XK_Tab;
        case U'\b':
            return XK_BackSpace;
        default:
            return xkb_utf32_to_keysym(c);
    }
}

// The keyboard map as the core protocol gives it, with the lookups typing needs.
class KeyboardMap {
public:
    // When the reply is missing, perKeycode_ stays 0: Count() is then 0, Find finds nothing and
    // Spares is empty, so Type fails at its first character.
    explicit KeyboardMap(XConnection& conn) {
        const xcb_setup_t* setup = xcb_get_setup(conn.Get());
        first_ = setup->min_keycode;
        // Both ends count: keycodes 8 to 255 make 248, which still fits the request's 8-bit count.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto reply = TakeReply(xcb_get_keyboard_mapping_reply(
            conn.Get(), xcb_get_keyboard_mapping(conn.Get(), first_, static_cast<std::uint8_t>(count)), nullptr));
        if (!reply) return;
        perKeycode_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        // One row of perKeycode_ keysyms after another, copied because the reply is freed at the
        // end of the constructor.
        syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }

    // The key and shift level of a keysym; keypad keys are left out (they depend on NumLock).
    std::optional<KeyStroke> Find(xcb_keysym_t keysym) const {
        // A key that gives the keysym without Shift wins wherever it stands in the map; otherwise
        // the first shifted match is used.
        std::optional<KeyStroke> shifted;
        for (int k = 0; k < Count(); ++k) {
            const xcb_keysym_t plain = Sym(k, 0);
            xcb_keysym_t upper = Sym(k, 1);
            // In the core protocol a row holding only a letter stands for both cases: with (a,
            // none), a search for A arrives here and finds that key with Shift.
            if (upper == XCB_NO_SYMBOL) upper = xkb_keysym_to_upper(plain);
            if (plain >= XK_KP_Space && plain <= XK_KP_Equal) continue;
            if (plain == keysym) return KeyStroke{Keycode(k), false};
            if (upper == keysym && !shifted) shifted = KeyStroke{Keycode(k), true};
        }
        return shifted;
    }

    // Keycodes without any keysym, highest first.
    std::vector<xcb_keycode_t> Spares() const {
        std::vector<xcb_keycode_t> spares;
        for (int k = Count() - 1; k >= 0; --k) {
            bool empty = true;
            // One keysym at any level is enough to keep a key out, since MapSpares overwrites the
            // whole row and later clears it.
            for (int level = 0; level < perKeycode_; ++level) empty = empty && !Sym(k, level);
            if (empty) spares.push_back(Keycode(k));
        }
        return spares;
    }

    int PerKeycode() const { return perKeycode_; }

private:
    // The test avoids a division by zero when the map could not be fetched.
    int Count() const { return perKeycode_ ? static_cast<int>(syms_.size()) / perKeycode_ : 0; }
    // A level beyond the row reads as no symbol, so with one keysym per keycode Find still gets
    // its capital from the plain letter.
    xcb_keysym_t Sym(int k, int level) const {
        return level < perKeycode_ ? syms_[static_cast<std::size_t>(k * perKeycode_ + level)] : 0;
    }
    xcb_keycode_t Keycode(int k) const { return static_cast<xcb_keycode_t>(first_ + k); }

    xcb_keycode_t first_ = 0;
    int perKeycode_ = 0;
    std::vector<xcb_keysym_t> syms_;
};

// Only queues the event, without delay; the Sync at the end of each batch in Type makes sure the
// server has handled it.
void Fake(XConnection& conn, std::uint8_t type, xcb_keycode_t keycode) {
    xcb_test_fake_input(conn.Get(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// Maps each spare keycode to one keysym at every level (none: cleared again).
void MapSpares(XConnection& conn, const std::vector<std::pair<xcb_keycode_t, xcb_keysym_t>>& spares, int perKeycode) {
    for (const auto& [keycode, keysym] : spares) {
        // The same keysym at every level makes the character independent of Shift, so Type queues
        // these strokes without it.
        std::vector<xcb_keysym_t> levels(static_cast<std::size_t>(perKeycode), keysym);
        xcb_change_keyboard_mapping(conn.Get(), 1, keycode, static_cast<std::uint8_t>(perKeycode), levels.data());
    }
    conn.Sync();
}

}  // namespace

// The reply has one bit for each keycode. A failed query counts as keys down, so on a broken
// connection Type runs into its timeout instead of typing.
bool XTestTyper::KeysUp() {
    auto reply = TakeReply(xcb_query_keymap_reply(conn_.Get(), xcb_query_keymap(conn_.Get()), nullptr));
    return reply &&
           std::all_of(std::begin(reply->keys), std::end(reply->keys), [](std::uint8_t bits) { return bits == 0; });
}

bool XTestTyper::Type(std::string_view utf8, std::chrono::milliseconds keysUpTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + keysUpTimeout;
    // Keys still held, such as a hot key's modifiers, would combine with the typed ones. The state
    // is read before the deadline is tested, so a timeout of 0 still checks once.
    while (!KeysUp()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    const std::wstring text = sys::Widen(utf8);
    const KeyboardMap map(conn_);
    const std::optional<KeyStroke> shiftKey = map.Find(XK_Shift_L);
    auto pointer =
        TakeReply(xcb_query_pointer_reply(conn_.Get(), xcb_query_pointer(conn_.Get(), conn_.Root()), nullptr));
    const bool capsLock = pointer && (pointer->mask & XCB_MOD_MASK_LOCK);

    std::vector<xcb_keycode_t> spares = map.Spares();
    bool all = true;
    std::size_t next = 0;
    while (next < text.size()) {
        // As many characters as the spare keycodes cover: map them, type them, clear them.
        std::map<xcb_keysym_t, xcb_keycode_t> borrowed;
        std::vector<std::pair<KeyStroke, bool>> strokes;  // the stroke, and whether caps apply
        std::size_t end = next;
        for (; end < text.size(); ++end) {
            const xcb_keysym_t keysym = KeysymOfCharacter(static_cast<char32_t>(text[end]));
            if (keysym == XCB_NO_SYMBOL) {
                all = false;
                continue;
            }
            // CapsLock changes letters only: for a digit or a sign both conversions give the same
            // keysym.
            const bool cased = xkb_keysym_to_upper(keysym) != xkb_keysym_to_lower(keysym);
            if (auto stroke = map.Find(keysym)) {
                strokes.emplace_back(*stroke, cased);
                continue;
            }
            if (!borrowed.count(keysym)) {
                // The character that finds no spare left starts the next batch. With two spares
                // and three different missing characters, the third waits; a repeated one shares
                // its keycode.
                if (borrowed.size() == spares.size()) break;
                // The right side is evaluated first, so the size is the one before the insertion
                // and the first borrowed keysym gets spares[0].
                borrowed[keysym] = spares[borrowed.size()];
            }
            strokes.emplace_back(KeyStroke{borrowed[keysym], false}, false);
        }
        // Reached when the first character of a batch needs a spare and there is none; without
        // this return the loop would never advance. Earlier batches may already have been typed.
        if (end == next && borrowed.empty() && strokes.empty()) return false;  // no spare keycode
        std::vector<std::pair<xcb_keycode_t, xcb_keysym_t>> mapped;
        for (const auto& [keysym, keycode] : borrowed) mapped.emplace_back(keycode, keysym);
        if (!mapped.empty()) MapSpares(conn_, mapped, map.PerKeycode());

        for (auto [stroke, cased] : strokes) {
            // CapsLock turns the level of a letter round: with it on, A needs no Shift and a needs
            // Shift, while 1 stays as it is.
            const bool shift = stroke.shift != (cased && capsLock);
            if (shift && !shiftKey) {
                all = false;
                continue;
            }
            if (shift) Fake(conn_, XCB_KEY_PRESS, shiftKey->keycode);
            Fake(conn_, XCB_KEY_PRESS, stroke.keycode);
            Fake(conn_, XCB_KEY_RELEASE, stroke.keycode);
            if (shift) Fake(conn_, XCB_KEY_RELEASE, shiftKey->keycode);
        }
        conn_.Sync();
        if (!mapped.empty()) {
            std::this_thread::sleep_for(kSpareMappingHold);
            // The same keycodes are written again, now with no symbol, so that the next batch can
            // borrow them.
            for (auto& entry : mapped) entry.second = XCB_NO_SYMBOL;
            MapSpares(conn_, mapped, map.PerKeycode());
        }
        next = end;
    }
    return all;
}

}  // namespace tarbelo::x11
