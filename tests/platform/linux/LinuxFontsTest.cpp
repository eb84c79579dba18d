// Display faces through fontconfig against the fonts scripts/setup.sh installs (DejaVu, IPA
// Gothic): a face is kept only when it has every character of its label.
#include <gtest/gtest.h>

#include "LinuxFonts.h"
#include "PopupView.h"

namespace tarbelo {
namespace {

TEST(ChooseDisplayFace, KeepsAnInstalledFaceThatHasEveryCharacter) {
    const FaceChoice choice = ChooseDisplayFace("DejaVu Sans", LabelCharacters(LabelId::Digit), false);
    EXPECT_EQ(choice.face, "DejaVu Sans");
    EXPECT_TRUE(choice.asked);
    EXPECT_EQ(choice.missing, 0);
}

TEST(ChooseDisplayFace, FallsBackFromAMissingOrIncompleteFaceToOneWithTheFullWidthSigns) {
    // The Windows default face, missing here, and a face that lacks the full-width + and -.
    for (const char* face :
         {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "DejaVu Sans"}) {
        const FaceChoice choice = ChooseDisplayFace(face, LabelCharacters(LabelId::Info), true);
        EXPECT_FALSE(choice.asked) << face;
        EXPECT_EQ(choice.missing, 0) << face << " fell back to " << choice.face;
        EXPECT_NE(choice.face, face);
    }
}

}  // namespace
}  // namespace tarbelo
