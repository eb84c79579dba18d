// Display fonts that can show every character their text may hold. A face missing on the system,
// asked for with a character set of its own (Shift-JIS), leads the font mapper to a fallback that
// may lack the Latin letters and digits; the settings keep the user's choice, only the rendering
// falls back.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "Font.h"
#include "PopupView.h"
#include "ScopedWin.h"

namespace tarbelo {

// LabelCharacters in UTF-16.
std::wstring_view WideLabelCharacters(LabelId label);

// A font's script as a LOGFONT's character set, and back: the one place where the two meet.
BYTE ToCharset(Script script);
Script ScriptOfCharset(BYTE charset);

// The settings' font as GDI takes it: points at this DPI as a character height.
LOGFONTW DisplayLogFont(const Font& font, UINT dpi);

// How many of the characters the font itself lacks, without font linking; all of them when
// the system cannot tell.
int MissingGlyphs(HDC dc, HFONT font, std::wstring_view characters);

// The face name of the font the system actually gives for a handle.
std::wstring ActualFace(HDC dc, HFONT font);

struct DisplayFont {
    ScopedFont handle;
    std::wstring face;  // as the system gave it
    int missing = 0;    // characters it still lacks (0 unless no candidate had them all)
    int candidate = 0;  // 0: the font asked for; higher: a fallback
};

// The font asked for when it has every character; else, with its size, weight and style, the
// first that has them all of: the same face in any character set, the system's message font
// face, faces known to cover them, the families of the asked character set (of Shift-JIS for a
// Western one); else the one that
// lacks fewest (the earlier on a tie). Creates a handful of fonts: call it when the settings,
// the fonts or the DPI change, not per painting. An empty handle only when GDI refuses every one.
DisplayFont CreateDisplayFont(const LOGFONTW& wanted, std::wstring_view characters);

}  // namespace tarbelo
