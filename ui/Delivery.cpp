#include "Delivery.h"

#include <algorithm>
#include <cctype>

namespace tarbelo {

namespace {

bool SameWithoutCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithoutCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && SameWithoutCase(text.substr(0, head.size()), head);
}

// The system's own edit controls, the toolkits' that subclass them (Delphi's VCL, Visual
// Basic 6) and Scintilla, which reads posted characters itself.
constexpr std::string_view kClassicEditClasses[] = {
    "Edit",          "RICHEDIT",  "RichEdit20A", "RichEdit20W", "RICHEDIT50W", "RICHEDIT60W",    "RichEditD2D",
    "RichEditD2DPT", "Scintilla", "TEdit",       "TMemo",       "TRichEdit",   "ThunderTextBox", "ThunderRT6TextBox",
};
// Windows Forms names its wrappers of the system's controls after them, with the application's
// own suffix: "WindowsForms10.EDIT.app.0.141b42a_r6_ad1".
constexpr std::string_view kClassicEditPrefixes[] = {"WindowsForms10.EDIT.", "WindowsForms10.RichEdit20"};

}  // namespace

bool IsClassicEditClass(std::string_view className) {
    return std::any_of(std::begin(kClassicEditClasses), std::end(kClassicEditClasses),
                       [&](std::string_view known) { return SameWithoutCase(className, known); }) ||
           std::any_of(std::begin(kClassicEditPrefixes), std::end(kClassicEditPrefixes),
                       [&](std::string_view prefix) { return StartsWithoutCase(className, prefix); });
}

DeliveryPath ChooseDelivery(const TargetDescription& target, DeliveryOption option) {
    if (target.elevated) return DeliveryPath::Clipboard;
    switch (option) {
        case DeliveryOption::Posted:
            return DeliveryPath::PostedCharacters;
        case DeliveryOption::Keyboard:
            return DeliveryPath::KeyboardInput;
        case DeliveryOption::Automatic:
            break;
    }
    return IsClassicEditClass(target.className) ? DeliveryPath::PostedCharacters : DeliveryPath::KeyboardInput;
}

}  // namespace tarbelo
