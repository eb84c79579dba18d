// Points, rectangles and windows as text, for the messages of failed waits.
#pragma once

#include <windows.h>

#include <string>

namespace tarbelo::e2e {

// "(12, 34)" and "[l, t, r, b]".
std::string Describe(POINT p);
std::string Describe(const RECT& r);
// Handle, class, title, process and visibility; "none" for no window.
std::string DescribeWindow(HWND window);

}  // namespace tarbelo::e2e
