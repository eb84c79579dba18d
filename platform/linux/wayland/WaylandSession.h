// What names a Wayland session and how the program types there: its compositor's socket, for
// one instance per session; the keys a result is typed with; and the one keyboard chosen at
// start, the compositor's virtual keyboard (wlroots) or the desktop's RemoteDesktop portal
// (KDE, GNOME).
#pragma once

#include <QDBusConnection>

#include <memory>
#include <string>
#include <string_view>

namespace tarbelo::wayland {

class RemoteDesktopKeyboard;
class VirtualKeyboard;

// The single instance's name for a compositor socket (WAYLAND_DISPLAY, a name or a path):
// "wayland-1" and "/run/user/1000/wayland-1" are one session. A file name of safe characters.
std::string LockNameForCompositor(const char* waylandDisplay);

// The characters of a result (digits, signs, the separators, the exponent's E, hexadecimal
// letters) with their keysyms' names: all the program ever types on a Wayland session.
struct ResultKey {
    char c;
    const char* keysym;
};
inline constexpr ResultKey kResultKeys[] = {
    {'0', "0"},     {'1', "1"},    {'2', "2"},     {'3', "3"}, {'4', "4"}, {'5', "5"}, {'6', "6"},
    {'7', "7"},     {'8', "8"},    {'9', "9"},     {'.', "period"},        {'-', "minus"},
    {'+', "plus"},  {',', "comma"}, {'A', "A"},    {'B', "B"}, {'C', "C"}, {'D', "D"}, {'E', "E"},
    {'F', "F"},
};
// Its place in kResultKeys; -1 for a character a result never holds.
int ResultKeyIndex(char c);

// Where the RemoteDesktop portal's restore token is kept: $XDG_STATE_HOME/tarbelo/ (else
// ~/.local/state/tarbelo/), as it is this desktop's grant, not a setting a copied settings
// file should carry. "" without an absolute folder.
std::string RemoteDesktopTokenFile(const char* stateHome, const char* home);

enum class KeyboardPath { None, VirtualKeyboard, RemoteDesktop };
// The compositor's virtual keyboard wherever it has one, as it asks the user nothing; else the
// portal, only when the Delivery option asks for typing (its first start asks the user) and
// the portal lets a keyboard be controlled.
KeyboardPath ChooseKeyboardPath(bool virtualKeyboard, bool portalKeyboard, bool typingRequested);

// The keyboard the program types with, kept for the session.
class SessionKeyboard {
public:
    // None where there is no path. The portal's session is asked for at once and may be
    // granted later (the user is asked), or never.
    static std::unique_ptr<SessionKeyboard> Open(QDBusConnection bus, bool typingRequested);
    // With a keyboard already made, for tests: the portal's session, its token in tokenFile.
    static std::unique_ptr<SessionKeyboard> Open(QDBusConnection bus, std::unique_ptr<VirtualKeyboard> compositor,
                                                 bool typingRequested, std::string tokenFile);
    ~SessionKeyboard();
    SessionKeyboard(const SessionKeyboard&) = delete;
    SessionKeyboard& operator=(const SessionKeyboard&) = delete;

    KeyboardPath Path() const;
    // Whether typing may be tried now: the portal has granted a keyboard and not ended it.
    bool Ready() const;
    // Presses and releases the text's keys; false when a character has no key (nothing typed)
    // or the keyboard went away.
    bool Type(std::string_view utf8);

private:
    SessionKeyboard() = default;

    std::unique_ptr<VirtualKeyboard> compositor_;
    std::unique_ptr<RemoteDesktopKeyboard> portal_;
};

}  // namespace tarbelo::wayland
