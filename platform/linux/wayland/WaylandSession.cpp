#include "WaylandSession.h"

#include <string_view>

namespace tarbelo::wayland {

std::string LockNameForCompositor(const char* waylandDisplay) {
    // Unset means wayland-0, as for every client library.
    std::string_view socket = waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0";
    if (const auto slash = socket.rfind('/'); slash != std::string_view::npos) socket.remove_prefix(slash + 1);
    std::string name = "wayland-session-";
    for (const char c : socket) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += safe ? c : '_';
    }
    return name;
}

}  // namespace tarbelo::wayland
