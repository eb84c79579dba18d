#include "SystemFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;

TEST(SystemFiles_Replace, CrashOrFailureBeforeTheMoveLeavesTheOldFile) {
    TempFolder folder;
    const std::string oldText = "[System]\nVersion=1\n";
    const std::string newText = "[System]\nVersion=1022400\n";
    folder.Put("s.Ini", oldText);

    bool checked = false;
    const bool replaced = sys::ReplaceFileContents(folder.File("s.Ini"), newText, [&] {
        // The worst moment for a crash: the old file is whole and the new one complete beside it.
        EXPECT_EQ(folder.Get("s.Ini"), oldText);
        const std::vector<std::string> names = folder.Names();
        EXPECT_EQ(names.size(), 2u);
        for (const std::string& name : names) {
            if (name != "s.Ini") {
                EXPECT_EQ(folder.Get(name), newText) << name;
            }
        }
        checked = true;
        return false;
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(folder.Get("s.Ini"), oldText);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.Ini"});
}

TEST(SystemFiles_Replace, NewContentsReplaceTheOldAndNothingIsLeftBeside) {
    TempFolder folder;
    folder.Put("s.Ini", std::string(10000, 'x'));
    ASSERT_TRUE(sys::ReplaceFileContents(folder.File("s.Ini"), "short"));
    EXPECT_EQ(folder.Get("s.Ini"), "short");
    ASSERT_TRUE(sys::ReplaceFileContents(folder.File("new.Ini"), ""));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.Ini", "s.Ini"}));
}

TEST(SystemFiles_Read, MissingFileIsEmptyAndAFolderIsUnreadable) {
    TempFolder folder;
    EXPECT_EQ(sys::ReadWholeFile(folder.File("none.Ini")), std::string());
    EXPECT_EQ(sys::ReadWholeFile(folder.File("none/none.Ini")), std::string());
    EXPECT_EQ(sys::ReadWholeFile(test::Utf8FromPath(folder.Path())), std::nullopt);
}

TEST(SystemFiles_Encoding, Utf16RoundTripsEveryPlane) {
    const std::string text = "a\xE3\x82\xB4\xF0\x9F\x98\x80";  // a, ゴ, U+1F600
    const std::string le("a\0\xB4\x30\x3D\xD8\x00\xDE", 8);
    ASSERT_EQ(sys::EncodeFileText(text, sys::FileEncoding::Utf16LE), le);
    EXPECT_EQ(sys::DecodeFileText(le, sys::FileEncoding::Utf16LE), text);
    const std::string be("\0a\x30\xB4\xD8\x3D\xDE\x00", 8);
    ASSERT_EQ(sys::EncodeFileText(text, sys::FileEncoding::Utf16BE), be);
    EXPECT_EQ(sys::DecodeFileText(be, sys::FileEncoding::Utf16BE), text);
}

}  // namespace
}  // namespace tarbelo
