// The about box as a real modal dialog of standard controls (statics, buttons, read-only
// edits), so that screen readers read it; the decisions are AboutBox's.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "AboutBox.h"
#include "Help.h"

namespace tarbelo {

struct AboutBoxActions {
    std::function<void(const std::string& target)> openTarget;  // a link's "mailto:" or web address
    std::function<void(HelpTopic topic)> openHelp;
    // The box's window once it exists, then nullptr as it goes.
    std::function<void(HWND box)> windowChanged;
};

namespace about_control {
inline constexpr int kOk = IDOK;
inline constexpr int kIcon = 100;
inline constexpr int kTitle = 101;
inline constexpr int kCopyright = 102;
inline constexpr int kMailLabel = 103;
inline constexpr int kMailAddress = 104;
inline constexpr int kUrlLabel = 105;
inline constexpr int kHomePage = 106;
inline constexpr int kLogo = 107;
inline constexpr int kInside = 108;
inline constexpr int kMemo = 109;
inline constexpr int kCaution = 110;
inline constexpr int kHistory = 111;
}  // namespace about_control

// Shows the box modally over owner (which it disables meanwhile) on the monitor under the
// cursor and returns once it has closed: OK, Esc, the close box or the close timer. The
// pictures and the pointer come from instance's resources, with the system's where missing.
// False when the dialog could not be made at all.
bool ShowWin32AboutBox(HINSTANCE instance, HWND owner, AboutBox box, const AboutBoxActions& actions);

}  // namespace tarbelo
