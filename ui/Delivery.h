// How a result reaches its target: posted characters where a classic edit control takes them,
// keyboard input where they would be dropped, the clipboard where neither can arrive.
#pragma once

#include <string_view>

#include "Settings.h"
#include "WindowSystem.h"

namespace tarbelo {

enum class DeliveryPath {
    PostedCharacters,  // the pop-up stays in front
    KeyboardInput,     // the pop-up steps aside while the text is typed
    Clipboard,         // nothing can be typed there
};

// Edit, the RichEdit classes and Scintilla, and the classes that wrap them: controls that take
// posted characters as typed ones. Compared without case, as Windows compares class names.
bool IsClassicEditClass(std::string_view className);

// An elevated target gets nothing typed, whatever the option says.
DeliveryPath ChooseDelivery(const TargetDescription& target, DeliveryOption option);

}  // namespace tarbelo
