/*
 * Checks that PostText gives a CharPoster one call for each byte, always with the target window,
 * by comparing the pairs a recording poster collects.
 */
#include "PostText.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tarbelo {
namespace {

class RecordingPoster : public CharPoster {
public:
    void PostChar(WindowRef window, unsigned char byte) override { posted.emplace_back(window, byte); }
    std::vector<std::pair<WindowRef, unsigned char>> posted;
};

TEST(PostText, PostsEveryByteInOrder) {
    RecordingPoster poster;
    // The last three bytes form one UTF-8 character, which is posted as three separate calls.
    PostText(poster, 42, "-3.5\xE3\x81\x82");
    const std::vector<std::pair<WindowRef, unsigned char>> expected = {
        {42, '-'}, {42, '3'}, {42, '.'}, {42, '5'}, {42, 0xE3}, {42, 0x81}, {42, 0x82}};
    EXPECT_EQ(poster.posted, expected);
}

TEST(PostText, PostsNothingWithoutAWindow) {
    RecordingPoster poster;
    PostText(poster, 0, "36");
    PostText(poster, 7, "");
    EXPECT_TRUE(poster.posted.empty());
}

}  // namespace
}  // namespace tarbelo
