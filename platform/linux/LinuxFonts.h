// Display faces that can show every character of their label, found through fontconfig. A face
// the system lacks (the default "ＭＳ ゴシック" on most Linux desktops) leads fontconfig to its
// nearest match, which may lack the full-width signs; the settings keep the user's choice, only
// the rendering falls back.
#pragma once

#include <string>
#include <string_view>

namespace tarbelo {

struct FaceChoice {
    std::string face;   // the family to ask the toolkit for
    int missing = 0;    // characters it still lacks (0 unless no font had them all)
    bool asked = true;  // the face asked for is installed and has them all
};

// The face asked for when it is installed and has every character (UTF-8); else, in
// fontconfig's order of preference for that face (Japanese first when japanese is set), the
// first font that has them all; else the one that lacks fewest (the earlier on a tie). The face
// as asked when fontconfig knows no font at all.
FaceChoice ChooseDisplayFace(const std::string& face, std::string_view characters, bool japanese);

}  // namespace tarbelo
