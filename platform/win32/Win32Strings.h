// UTF-8 <-> UTF-16 at the boundary to the W API; the program's own texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tarbelo {

// Malformed UTF-8 comes out as U+FFFD rather than failing: a label or a message box still shows.
std::wstring Widen(std::string_view utf8);
// Unpaired surrogates come out as U+FFFD.
std::string Narrow(std::wstring_view utf16);

}  // namespace tarbelo
