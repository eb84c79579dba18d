// The X server's drawings into a window (DAMAGE), seen from a connection of their own: whoever
// draws, the program or the server from the window's background. Apart from the tests that use
// it, which Xlib's names would clash with.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PlatformTypes.h"

namespace tarbelo::test {

class Drawings {
public:
    // settle lets the program handle what it was asked before the drawings are taken.
    Drawings(WindowRef window, std::function<void()> settle);
    ~Drawings();
    Drawings(const Drawings&) = delete;
    Drawings& operator=(const Drawings&) = delete;

    // The area of each drawing since the last call.
    std::vector<long> Take();

private:
    struct Connection;
    std::unique_ptr<Connection> conn_;
    std::function<void()> settle_;
};

}  // namespace tarbelo::test
