// The settings' colours as GDI takes them, and back: the one place where a colour becomes a
// COLORREF.
#pragma once

#include <windows.h>

#include "Color.h"

namespace tarbelo {

// A system colour is looked up now, from the scheme in force.
inline COLORREF ToColorRef(const Color& color) {
    if (color.IsSystem()) return GetSysColor(static_cast<int>(color.System()));
    const Rgb rgb = color.RgbValue();
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// What a colour or font dialog returns: always a red, green and blue value.
inline Color FromColorRef(COLORREF color) { return Rgb{GetRValue(color), GetGValue(color), GetBValue(color)}; }

}  // namespace tarbelo
