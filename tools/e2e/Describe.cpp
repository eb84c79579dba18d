/*
 * Turns points, rectangles and windows into one-line text. A window is queried through InfoOf at
 * the moment of the call, and its UTF-16 names become UTF-8.
 */
#include "Describe.h"

#include <cstdint>
#include <cstdio>

#include "DesktopWindows.h"
#include "Utf16.h"

namespace tarbelo::e2e {
namespace {

std::string Hex(std::uintptr_t value) {
    char buffer[32];
    // The cast fits %llx whether pointers have 32 or 64 bits; the buffer holds "0x" and sixteen
    // digits with room to spare.
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

}  // namespace

std::string Describe(POINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string Describe(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "]";
}

std::string DescribeWindow(HWND window) {
    if (!window) return "none";
    const WindowInfo info = InfoOf(window);
    return Hex(reinterpret_cast<std::uintptr_t>(window)) + " class \"" + sys::Narrow(info.className) + "\" title \"" +
           sys::Narrow(info.title) + "\" pid " + std::to_string(info.pid) + (info.visible ? " visible" : " hidden");
}

}  // namespace tarbelo::e2e
