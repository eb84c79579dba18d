// How a result reaches its target: posted characters where the target takes them, keyboard
// input where they would be dropped, the clipboard where neither can arrive; and the keyboard
// hand-off around the pop-up.
#pragma once

#include <chrono>
#include <set>
#include <string>

#include "Keys.h"
#include "PopupPlacement.h"
#include "PopupView.h"
#include "Settings.h"
#include "WindowSystem.h"

namespace tarbelo {

enum class DeliveryPath {
    PostedCharacters,  // the pop-up stays in front
    KeyboardInput,     // the pop-up steps aside while the text is typed
    Clipboard,         // nothing can be typed there
    // The session types into no application: the pop-up closes and a notice says that Ctrl+V
    // pastes the result.
    ClipboardWithNotice,
};

// An elevated or unreachable target gets nothing typed, whatever the option says; one reached
// on request only is typed into when the option asks for keyboard input; posted characters are
// forced only where they can be posted at all.
DeliveryPath ChooseDelivery(const TargetDescription& target, DeliveryOption option);

// Whether a pop-up shown with no target (from the tray icon) delivers by the path: only where
// the path needs no target.
bool DeliversWithoutTarget(DeliveryPath path);

// How long a delivery by keyboard input waits for the target to have the focus again, and then
// for the keys of the press that delivered to be released; then the clipboard takes the result.
inline constexpr std::chrono::milliseconds kFocusReturnWait{500};
inline constexpr std::chrono::milliseconds kKeyReleaseWait{500};

// Where a result goes, as the hot key found it.
struct DeliveryTarget {
    TargetRef target = TargetRef::None;     // the focus of the application in front
    WindowRef foreground = WindowRef::None;  // that application's window in front
};

class ResultDelivery {
public:
    // Each outlives the delivery.
    ResultDelivery(WindowSystem& system, PopupView& view, PopupPlacement& placement);

    // Delivers text by the path ChooseDelivery picks. pressed is the key of the press that
    // delivers (None: no key): keyboard input waits for its release. A result that cannot be
    // typed goes to the clipboard and the user is told (an elevated window once).
    void Deliver(const std::string& text, const DeliveryTarget& to, DeliveryOption option, Key pressed);

private:
    // The pop-up steps aside, the target gets the focus back, the keys are released, the text is
    // typed, and the pop-up comes back at the caret the text has moved.
    void TypeAsKeyboard(const std::string& text, const DeliveryTarget& to, Key pressed);
    void CopyInstead(const std::string& text, const char* message);

    WindowSystem& system_;
    PopupView& view_;
    PopupPlacement& placement_;
    // Elevated targets already told that their results go to the clipboard.
    std::set<TargetRef> toldElevated_;
};

}  // namespace tarbelo
