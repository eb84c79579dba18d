// What names a Wayland session: its compositor's socket, for one instance per session.
#pragma once

#include <string>

namespace tarbelo::wayland {

// The single instance's name for a compositor socket (WAYLAND_DISPLAY, a name or a path):
// "wayland-1" and "/run/user/1000/wayland-1" are one session. A file name of safe characters.
std::string LockNameForCompositor(const char* waylandDisplay);

}  // namespace tarbelo::wayland
