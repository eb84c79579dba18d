// The window classes that take characters posted to them as typed ones: the system's edit
// controls, the toolkits' that subclass them, and Scintilla.
#pragma once

#include <string_view>

namespace tarbelo {

// Compared without case, as Windows compares class names.
bool IsClassicEditClass(std::wstring_view className);

}  // namespace tarbelo
