/*
 * Ranks installed fonts by how many of a label's characters each one lacks. The label is decoded
 * to code points, fontconfig sorts its fonts by closeness to the requested face, and the scan
 * stops at the first font that lacks none. Failures before the scan return the face as asked.
 */
#include "LinuxFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace tarbelo {

namespace {

template <typename T, void (*Free)(T*)>
struct FcDeleter {
    void operator()(T* p) const { Free(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcDeleter<FcPattern, FcPatternDestroy>>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcDeleter<FcFontSet, FcFontSetDestroy>>;

// Decoding ends at the first malformed sequence and keeps the points before it; a repeated
// character stays repeated.
std::vector<FcChar32> CodePoints(std::string_view utf8) {
    std::vector<FcChar32> points;
    const auto* bytes = reinterpret_cast<const FcChar8*>(utf8.data());
    int left = static_cast<int>(utf8.size());
    while (left > 0) {
        FcChar32 c = 0;
        const int used = FcUtf8ToUcs4(bytes, &c, left);
        // Without this stop, a zero or negative length would keep the loop from advancing.
        if (used <= 0) break;
        points.push_back(c);
        bytes += used;
        left -= used;
    }
    return points;
}

bool SameFamily(const std::string& a, const FcChar8* b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.c_str()), b) == 0;
}

}  // namespace

FaceChoice ChooseDisplayFace(const std::string& face, std::string_view characters, bool japanese) {
    FaceChoice best{face, 0, true};
    if (!FcInit()) return best;
    const std::vector<FcChar32> wanted = CodePoints(characters);

    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return best;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    if (japanese) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so a font stays listed even if earlier ones together cover its
    // characters; each must serve alone.
    FontSetPtr fonts(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!fonts || fonts->nfont == 0) return best;

    bool found = false;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        FcCharSet* charset = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        int missing = 0;
        for (const FcChar32 c : wanted) missing += FcCharSetHasChar(charset, c) ? 0 : 1;
        // The first usable font must replace the initial zero, which no count can beat. After
        // that, counts of 2, 1, 1 pick the second font.
        if (!found || missing < best.missing) {
            // The family string belongs to the font set, so it is copied here before the set is
            // freed.
            best = FaceChoice{reinterpret_cast<const char*>(family), missing, i == 0 && SameFamily(face, family)};
            found = true;
        }
        if (missing == 0) break;
    }
    // The face itself when it is installed and complete, under the name it was asked by.
    if (best.asked) best.face = face;
    return best;
}

}  // namespace tarbelo
