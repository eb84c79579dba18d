// JSON string literals of the driver: valid UTF-8 whatever bytes the texts hold.
#include <gtest/gtest.h>

#include <string>

#include "CliSession.h"
#include "Json.h"

namespace tarbelo::cli {
namespace {

TEST(Json, QuotedTextIsValidUtf8ForAnyBytes) {
    const struct {
        const char* what;
        std::string text;
        std::string json;
    } cases[] = {
        {"escapes", "a\"\\\b\f\n\r\t\x01\x1f", R"("a\"\\\b\f\n\r\t\u0001\u001f")"},
        {"UTF-8 passes", "\xE3\x82\xB4 \xC3\xBF \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \x7F",
         "\"\xE3\x82\xB4 \xC3\xBF \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \x7F\""},
        {"a byte outside UTF-8",
         "1\xFF"
         "2",
         R"("1\u00ff2")"},
        {"a lone continuation byte", "\x80", R"("\u0080")"},
        {"overlong slash", "\xC0\xAF", R"("\u00c0\u00af")"},
        {"overlong three bytes", "\xE0\x80\xAF", R"("\u00e0\u0080\u00af")"},
        {"surrogate", "\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
        {"cut at the end", "a\xE3\x82", R"("a\u00e3\u0082")"},
        {"cut before a quote", "\xE3\x82\"", R"("\u00e3\u0082\"")"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonQuoted(c.text), c.json) << c.what;
}

// The same through a whole session: the stray FF comes from the input line and must not reach the
// output raw.
TEST(Json, ClipboardWithOtherBytesGivesAValidLine) {
    CliSession session;
    const std::string line = session.RunLine(":clip 7\xFF");
    EXPECT_NE(line.find(R"("clipboard": "7\u00ff")"), std::string::npos) << line;
}

}  // namespace
}  // namespace tarbelo::cli
