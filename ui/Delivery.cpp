#include "Delivery.h"

#include <span>

#include "ExternalNames.h"

namespace tarbelo {

DeliveryPath ChooseDelivery(const TargetDescription& target, DeliveryOption option) {
    if (!target.reachable || (target.keyboardOnRequest && option != DeliveryOption::Keyboard))
        return DeliveryPath::ClipboardWithNotice;
    if (target.elevated) return DeliveryPath::Clipboard;
    switch (option) {
        case DeliveryOption::Posted:
            return target.postable ? DeliveryPath::PostedCharacters : DeliveryPath::KeyboardInput;
        case DeliveryOption::Keyboard:
            return DeliveryPath::KeyboardInput;
        case DeliveryOption::Automatic:
            break;
    }
    return target.takesPostedCharacters ? DeliveryPath::PostedCharacters : DeliveryPath::KeyboardInput;
}

bool DeliversWithoutTarget(DeliveryPath path) { return path == DeliveryPath::ClipboardWithNotice; }

ResultDelivery::ResultDelivery(WindowSystem& system, PopupView& view, PopupPlacement& placement)
    : system_(system), view_(view), placement_(placement) {}

void ResultDelivery::Deliver(const std::string& text, const DeliveryTarget& to, DeliveryOption option, Key pressed) {
    const DeliveryPath path = ChooseDelivery(system_.DescribeTarget(to.target), option);
    if (to.target == TargetRef::None && !DeliversWithoutTarget(path)) return;
    switch (path) {
        case DeliveryPath::PostedCharacters:
            if (system_.DeliverText(to.target, text) == DeliveryResult::Refused)
                CopyInstead(text, names::text::kTypingFailed);
            break;
        case DeliveryPath::KeyboardInput:
            TypeAsKeyboard(text, to, pressed);
            break;
        case DeliveryPath::Clipboard:
            if (toldElevated_.insert(to.target).second) {
                CopyInstead(text, names::text::kElevatedTarget);
            } else {
                system_.SetClipboardText(text);
            }
            break;
        case DeliveryPath::ClipboardWithNotice:
            // Closed first: the application the user pastes into has the focus back at once.
            system_.SetClipboardText(text);
            view_.Hide();
            system_.ShowNotice(names::text::kPasteNotice);
            break;
    }
}

void ResultDelivery::TypeAsKeyboard(const std::string& text, const DeliveryTarget& to, Key pressed) {
    // Keyboard input goes to the window in front; while keys of the press are down the text
    // would arrive with them held (Ctrl+3) or after an auto-repeated Enter.
    const Key held[] = {pressed, Key::Shift, Key::Control, Key::Menu, Key::LeftWin, Key::RightWin};
    const std::span<const Key> keys = pressed == Key::None ? std::span<const Key>(held).subspan(1) : held;
    view_.Hide();
    if (!system_.ReturnFocus(to.foreground, to.target, kFocusReturnWait) ||
        !system_.WaitKeysReleased(keys, kKeyReleaseWait) || !system_.SendKeyboardText(text)) {
        // The pop-up stays hidden: the user pastes into the target.
        CopyInstead(text, names::text::kTypingFailed);
        return;
    }
    // Back in front as after posted characters, at the caret the text has moved: asked only
    // now, once the target has taken the text.
    placement_.AtCaret(system_.FindFocusAndCaret(to.foreground));
    view_.ShowInFront();
}

void ResultDelivery::CopyInstead(const std::string& text, const char* message) {
    system_.SetClipboardText(text);
    system_.ShowMessage(message, names::kApplicationTitle, MessageKind::Info);
}

}  // namespace tarbelo
