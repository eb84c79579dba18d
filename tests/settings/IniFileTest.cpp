/*
 * Tests IniFile on real files in a temporary folder: which text counts as a section, key or value,
 * how numbers and booleans are read, how a write edits the text, and when a write is refused. Most
 * tests put a file in place, open an object on it and compare either what the object reads or the
 * bytes that folder.Get returns. An object keeps what it has read, so a test that asks about the
 * disk uses folder.Get or opens a second object. The last two tests need no settings file and
 * check how the file's name is made from the executable's.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;
using test::WithNativeLineEnds;

// No case stores this text, so getting it back means "not found". A key that is present with
// nothing after the = must give an empty string instead.
constexpr char kDefault[] = "<default>";
// " に書き込めません"
const std::string kCannotWrite = reinterpret_cast<const char*>(u8" \u306B\u66F8\u304D\u8FBC\u3081\u307E\u305B\u3093");

// GoogleTest makes a new fixture object for each test, so each starts with a folder of its own and
// may reuse the name t.Ini.
class IniFileTest : public ::testing::Test {
protected:
    // Writes the text over any earlier t.Ini and opens a new object on it. Calling it once per
    // table row therefore gives every row a fresh start, with nothing remembered from the row
    // before.
    IniFile FileWith(std::string_view text) {
        folder.PutText("t.Ini", text);
        return IniFile(folder.File("t.Ini"));
    }
    TempFolder folder;
};

// One row: the whole file, the section and key asked for, and the answer when kDefault is passed
// as the default. The texts are zero-terminated, so a file with zero bytes, such as UTF-16, cannot
// be a row here.
struct ReadCase {
    const char* what;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

// What GetPrivateProfileString returns for these; the Windows build checks the same kind of
// table against the real function.
const ReadCase kReadCases[] = {
    {"plain", "[HotKey]\nVKCode=65\n", "HotKey", "VKCode", "65"},
    {"names ignore case", "[hotkey]\nvkcode=65\n", "HOTKEY", "VkCode", "65"},
    {"blanks around names and values", "  [ HotKey ]  \n\t VKCode \t=  65 \t\n", "HotKey", "VKCode", "65"},
    {"blanks around the asked names", "[HotKey]\nVKCode=65\n", " HotKey ", " VKCode ", "65"},
    {"inner blanks stay", "[Design]\nDigitFontName=Courier  New\n", "Design", "DigitFontName", "Courier  New"},
    {"CR LF line ends", "[HotKey]\r\nVKCode=65\r\n", "HotKey", "VKCode", "65"},
    {"a lone CR ends a line", "[HotKey]\rVKCode=65\rModifier=3", "HotKey", "Modifier", "3"},
    {"no line end at the end", "[HotKey]\nVKCode=65", "HotKey", "VKCode", "65"},
    {"DOS end-of-file mark is a blank", "[HotKey]\nVKCode=65\x1a", "HotKey", "VKCode", "65"},
    {"present empty value", "[Design]\nDigitFontName=\n", "Design", "DigitFontName", ""},
    {"present blank value", "[Design]\nDigitFontName=   \n", "Design", "DigitFontName", ""},
    {"missing key", "[HotKey]\nModifier=3\n", "HotKey", "VKCode", kDefault},
    {"missing section", "[System]\nVKCode=65\n", "HotKey", "VKCode", kDefault},
    {"key of another section", "[System]\nVersion=1\n[HotKey]\n", "System", "Modifier", kDefault},
    {"empty file", "", "HotKey", "VKCode", kDefault},
    {"first of two keys wins", "[HotKey]\nVKCode=1\nVKCode=2\n", "HotKey", "VKCode", "1"},
    {"first of two sections wins", "[HotKey]\nVKCode=1\n[HOTKEY]\nVKCode=2\n", "HotKey", "VKCode", "1"},
    {"second section is not searched", "[HotKey]\nModifier=1\n[HotKey]\nVKCode=2\n", "HotKey", "VKCode", kDefault},
    {"a key without = hides a later one", "[HotKey]\nVKCode\nVKCode=2\n", "HotKey", "VKCode", kDefault},
    {"double quotes dropped", "[Design]\nDigitFontName=\" Arial \"\n", "Design", "DigitFontName", " Arial "},
    {"single quotes dropped", "[Design]\nDigitFontName='Arial'\n", "Design", "DigitFontName", "Arial"},
    {"only one pair dropped", "[Design]\nDigitFontName=\"\"x\"\"\n", "Design", "DigitFontName", "\"x\""},
    {"unmatched quotes stay", "[Design]\nDigitFontName='Arial\"\n", "Design", "DigitFontName", "'Arial\""},
    {"a lone quote stays", "[Design]\nDigitFontName=\"\n", "Design", "DigitFontName", "\""},
    {"= in the value stays", "[Design]\nDigitFontName=a=b\n", "Design", "DigitFontName", "a=b"},
    {"comment lines are no keys", "[HotKey]\n;VKCode=1\nVKCode=2\n", "HotKey", "VKCode", "2"},
    {"keys before any section", "VKCode=1\n[HotKey]\n", "HotKey", "VKCode", kDefault},
    {"text after ] does not count", "[HotKey] ; keys\nVKCode=65\n", "HotKey", "VKCode", "65"},
    {"up to the last ]", "[a]b]\nVKCode=65\n", "a]b", "VKCode", "65"},
    {"[ without ] is a key line", "[HotKey]\n[System\nVKCode=65\n", "HotKey", "VKCode", "65"},
    {"Japanese value", "[Design]\nDigitFontName=\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\n", "Design", "DigitFontName",
     "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4"},
    {"ideographic space is no blank", "[Design]\nDigitFontName=a\xE3\x80\x80\n", "Design", "DigitFontName",
     "a\xE3\x80\x80"},
};

// The rows also fix the order of the steps on a value. For DigitFontName=" Arial " the blanks
// outside the quotes go first, then one pair of quotes, and the blanks that were inside stay.
// Trimming again after the quotes would give "Arial" and fail.
TEST_F(IniFileTest, ReadStringFollowsTheProfileSyntax) {
    for (const ReadCase& c : kReadCases) {
        EXPECT_EQ(FileWith(c.file).ReadString(c.section, c.key, kDefault), c.expected) << c.what;
    }
}

// A missing file is no error for a reader: each call returns the default it was given.
TEST_F(IniFileTest, MissingFileGivesTheDefaultsAndIsNotMade) {
    const IniFile file(folder.File("none.Ini"));
    EXPECT_EQ(file.ReadString("Design", "DigitFontName", "x"), "x");
    EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", 32), 32);
    EXPECT_TRUE(file.ReadBool("Function", "ValueRecycle", true));
    // Reading must leave the folder empty; only a write may make the file.
    EXPECT_TRUE(folder.Names().empty());
}

// The limit counts UTF-16 units, not bytes or characters. 1500 ASCII letters are cut to 1023
// bytes, while 1100 kana, three UTF-8 bytes each, are cut to 1023 kana or 3069 bytes. After 1022
// letters only one unit is left, so a character that needs two is dropped whole.
TEST_F(IniFileTest, ReadStringStopsAt1023Utf16Units) {
    std::string kana;
    for (int i = 0; i < 1100; ++i) kana += "\xE3\x81\x82";  // あ, one unit
    const struct {
        const char* what;
        std::string stored;
        std::string expected;
    } cases[] = {
        {"ASCII", std::string(1500, 'a'), std::string(1023, 'a')},
        {"kana", kana, kana.substr(0, 3 * 1023)},
        // A character outside the BMP takes two units and is not cut in half.
        {"pair at the end", std::string(1022, 'a') + "\xF0\x9F\x98\x80", std::string(1022, 'a')},
    };
    for (const auto& c : cases) {
        // UTF-8 with its mark, so that the character outside the BMP fits every code page.
        folder.Put("t.Ini", "\xEF\xBB\xBF[S]\nk=" + c.stored + "\n");
        const std::string read = IniFile(folder.File("t.Ini")).ReadString("S", "k", "");
        // Compares with EXPECT_TRUE and prints only the sizes; EXPECT_EQ would print both strings,
        // each over a thousand characters long.
        EXPECT_TRUE(read == c.expected) << c.what << ": " << read.size() << " bytes, not " << c.expected.size();
    }
}

// The text stored after "VKCode=" and the number it must give; kIntDefault is expected where the
// text is not accepted as a number.
struct IntegerCase {
    const char* stored;
    std::int32_t expected;
};

// No accepted row has the value 32, so this result can only mean that the text was refused.
constexpr std::int32_t kIntDefault = 32;

// Hexadecimal digits are taken as a 32-bit pattern: $80000018 is 2147483672, and less 4294967296
// that is -2147483624. More than eight significant digits are refused, as in $100000000. Decimal
// text must fit the signed range, so 2147483648 gives the default although $80000000 is a valid
// pattern. A sign goes with decimal only, and one stray character refuses the whole text: 65A is
// not 65.
const IntegerCase kIntegerCases[] = {
    {"65", 65},
    {"+65", 65},
    {"-65", -65},
    {"\" 65\"", 65},  // the quotes keep the blank for the number reader
    {"$41", 65},
    {"0x41", 65},
    {"0X41", 65},
    {"$ff", 255},
    {"$000000041", 65},  // leading zeros are not significant digits
    {"$FFFFFFFF", -1},
    {"$80000018", -2147483624},
    {"0x80000018", -2147483624},
    {"-2147483624", -2147483624},
    {"2147483647", 2147483647},
    {"-2147483647", -2147483647},
    {"0x", kIntDefault},
    {"0x0", 0},
    {"65A", kIntDefault},
    {"$", kIntDefault},
    {"$100000000", kIntDefault},
    {"$41G", kIntDefault},
    {"-$41", kIntDefault},
    {"2147483648", kIntDefault},
    {"-2147483648", -2147483647 - 1},  // what older versions wrote for $80000000
    {"-2147483649", kIntDefault},
    {"-0", 0},
    {"99999999999", kIntDefault},
    {"+", kIntDefault},
    {"6 5", kIntDefault},
    {"yes", kIntDefault},
    {"", kIntDefault},
    {"\" 0x41\"", kIntDefault},  // "0x" counts only at the very start
};

TEST_F(IniFileTest, ReadIntegerAcceptsDecimalAndBothHexForms) {
    for (const IntegerCase& c : kIntegerCases) {
        const IniFile file = FileWith(std::string("[HotKey]\nVKCode=") + c.stored + "\n");
        EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", kIntDefault), c.expected) << c.stored;
    }
    // A key that is not there at all gives the same default as one whose text is refused.
    EXPECT_EQ(FileWith("[HotKey]\n").ReadInteger("HotKey", "VKCode", kIntDefault), kIntDefault);
}

// Each text is read with both defaults. A number gives the same answer twice, and $10, which is
// 16, counts as true. Text that is no number gives back whichever default was passed, and that
// holds for the word "true" as well.
TEST_F(IniFileTest, ReadBoolTakesAnyOtherNumberThanZeroAsTrue) {
    const struct {
        const char* stored;
        bool withTrueDefault;
        bool withFalseDefault;
    } cases[] = {
        {"1", true, true},   {"2", true, true},    {"-1", true, true}, {"$10", true, true},
        {"0", false, false}, {"yes", true, false}, {"", true, false},  {"true", true, false},
    };
    for (const auto& c : cases) {
        const IniFile file = FileWith(std::string("[Function]\nValueRecycle=") + c.stored + "\n");
        EXPECT_EQ(file.ReadBool("Function", "ValueRecycle", true), c.withTrueDefault) << c.stored;
        EXPECT_EQ(file.ReadBool("Function", "ValueRecycle", false), c.withFalseDefault) << c.stored;
    }
}

// A new file has no line ends to follow, so it gets the platform's own. A file that already exists
// keeps its style, as the next tests expect.
TEST_F(IniFileTest, FirstWriteMakesTheFileWithItsSection) {
    IniFile file(folder.File("new.Ini"));
    file.WriteInteger("System", "Version", 1022400);
    EXPECT_EQ(folder.Get("new.Ini"), WithNativeLineEnds("[System]\nVersion=1022400\n"));
}

// The key is found without regard to case, and its line is then written anew as name=value. The
// blanks around the name and the = are lost, and so is "; old": a semicolon after the = belongs to
// the value and starts no comment.
TEST_F(IniFileTest, WriteChangesOnlyTheKeysLine) {
    const std::string before =
        "; settings\r\n"
        "\r\n"
        "[hotkey]\r\n"
        "  vkcode = 32   ; old\r\n"
        "Unknown=keep me\r\n"
        "\r\n"
        "[Design]\r\n"
        "BackColor=0\r\n";
    IniFile file = FileWith(before);
    file.WriteInteger("HotKey", "VKCode", 65);
    // The key keeps the file's spelling; the rest of the file is byte for byte the same.
    EXPECT_EQ(folder.Get("t.Ini"),
              "; settings\r\n\r\n[hotkey]\r\nvkcode=65\r\nUnknown=keep me\r\n\r\n[Design]\r\nBackColor=0\r\n");
}

// A new key goes after the last line of its section that is not blank, so the empty lines before
// the next header stay where they are. A comment counts as such a line. Where two sections share a
// name, the first one is used, the same one that reading searches.
TEST_F(IniFileTest, WriteAddsAKeyAfterTheLastLineOfItsSection) {
    const struct {
        const char* what;
        const char* before;
        const char* after;
    } cases[] = {
        {"before the blank lines that end the section", "[HotKey]\nVKCode=32\n\n\n[Design]\nBackColor=0\n",
         "[HotKey]\nVKCode=32\nModifier=3\n\n\n[Design]\nBackColor=0\n"},
        {"after comments of the section", "[HotKey]\n; note\n[Design]\n", "[HotKey]\n; note\nModifier=3\n[Design]\n"},
        {"right after an empty section's header", "[HotKey]\n\n[Design]\n", "[HotKey]\nModifier=3\n\n[Design]\n"},
        {"into the first of two sections", "[HotKey]\nVKCode=1\n[HotKey]\nVKCode=2\n",
         "[HotKey]\nVKCode=1\nModifier=3\n[HotKey]\nVKCode=2\n"},
        {"a last line without line end gets one", "[HotKey]\nVKCode=32", "[HotKey]\nVKCode=32\nModifier=3\n"},
        {"a missing section at the end", "[Design]\nBackColor=0", "[Design]\nBackColor=0\n[HotKey]\nModifier=3\n"},
        {"a key line without = gets the value", "[HotKey]\nModifier\n", "[HotKey]\nModifier=3\n"},
    };
    for (const auto& c : cases) {
        // The object is a temporary and gone after this statement, so outside a batch the write
        // must have reached the disk by then.
        FileWith(c.before).WriteInteger("HotKey", "Modifier", 3);
        EXPECT_EQ(folder.Get("t.Ini"), c.after) << c.what;
    }
}

// Values that could be mistaken for syntax must come back unchanged: "a=b;[c]" holds an equals
// sign, a semicolon and brackets.
TEST_F(IniFileTest, WrittenValuesReadBack) {
    IniFile file(folder.File("rt.Ini"));
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"Empty", ""},
        {"Inner", "Courier  New"},
        {"Japanese", "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"},
        {"Symbols", "a=b;[c]"},
    };
    // All values are written before the first is read, so a later write that damaged an earlier
    // line would show.
    for (const auto& c : cases) file.WriteString("Design", c.key, c.value);
    for (const auto& c : cases) EXPECT_EQ(file.ReadString("Design", c.key, kDefault), c.value) << c.key;

    file.WriteBool("Function", "ValueRecycle", false);
    EXPECT_FALSE(file.ReadBool("Function", "ValueRecycle", true));
}

// Only the lowest number is stored as hexadecimal; its neighbour -2147483647 and all the other
// rows stay decimal. It is spelt -2147483647 - 1 in the table because 2147483648 does not fit an
// int, and the minus sign would be applied only afterwards.
TEST_F(IniFileTest, EveryIntegerWrittenReadsBackInAFormOlderVersionsRead) {
    const struct {
        std::int32_t value;
        const char* stored;
    } cases[] = {
        {-2147483647 - 1, "$80000000"},  // older readers take decimal only down to -2147483647
        {-2147483647, "-2147483647"},   {-2147483624, "-2147483624"}, {-1, "-1"}, {0, "0"}, {2147483647, "2147483647"},
    };
    for (const auto& c : cases) {
        // The rows share int.Ini. From the second row on the write replaces the line of the row
        // before, and the comparison with the whole file shows that no second BackColor line
        // appears.
        IniFile file(folder.File("int.Ini"));
        file.WriteInteger("Design", "BackColor", c.value);
        EXPECT_EQ(folder.Get("int.Ini"), WithNativeLineEnds(std::string("[Design]\nBackColor=") + c.stored + "\n"));
        // A new object reads from the disk and not from the writer's memory. The default 7 is none
        // of the values, so a refused text cannot pass as a success.
        EXPECT_EQ(IniFile(folder.File("int.Ini")).ReadInteger("Design", "BackColor", 7), c.value) << c.stored;
    }
}

TEST_F(IniFileTest, AnObjectReadsTheFileOnceAndSeesItsOwnWrites) {
    IniFile file = FileWith("[HotKey]\nVKCode=65\n");
    EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", 0), 65);
    // Changes the file behind the object's back. The open object goes on answering 65 from what it
    // has already read, and only an object opened afterwards sees 66.
    folder.PutText("t.Ini", "[HotKey]\nVKCode=66\n");
    EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", 0), 65);
    EXPECT_EQ(IniFile(folder.File("t.Ini")).ReadInteger("HotKey", "VKCode", 0), 66);
}

// Writes made while a Batch lives are held in the object until the outermost Commit. Batches nest,
// so code that opens one of its own can be called from inside another without saving half of the
// caller's changes.
TEST_F(IniFileTest, BatchReplacesTheFileOnceWithAllItsWrites) {
    IniFile file = FileWith("[HotKey]\nVKCode=65\n");
    {
        IniFile::Batch batch(file);
        file.WriteInteger("HotKey", "VKCode", 66);
        file.WriteInteger("HotKey", "Modifier", 3);
        {
            IniFile::Batch inner(file);
            file.WriteBool("Function", "ValueRecycle", false);
            // The inner Commit only hands its write on to the outer batch; the file must still
            // hold its old text after this.
            inner.Commit();
        }
        // Nothing reaches the file before the outer Commit, but the object reads its writes.
        EXPECT_EQ(folder.Get("t.Ini"), "[HotKey]\nVKCode=65\n");
        EXPECT_EQ(file.ReadInteger("HotKey", "Modifier", 0), 3);
        batch.Commit();
    }
    // The changed key keeps its place, the new key follows it in the same section, and the missing
    // section is added at the end. False is stored as 0.
    EXPECT_EQ(folder.Get("t.Ini"), "[HotKey]\nVKCode=66\nModifier=3\n[Function]\nValueRecycle=0\n");
}

TEST_F(IniFileTest, BatchWithoutCommitDropsItsWrites) {
    IniFile file = FileWith("[HotKey]\nVKCode=65\n");
    try {
        IniFile::Batch batch(file);
        file.WriteInteger("HotKey", "VKCode", 66);
        // The exception destroys the batch before Commit was called. Its writes must go from the
        // object's memory too, or a later read would give 66, a value that was never saved.
        throw std::runtime_error("dialog closed");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", 0), 65);
    EXPECT_EQ(folder.Get("t.Ini"), "[HotKey]\nVKCode=65\n");
}

// A value ends at its first line break, so only "Arial" is stored. Were the rest written as well,
// the file would gain a HotKey section and the last read would give 0, not its default 32.
TEST_F(IniFileTest, ValueCannotAddLinesToTheFile) {
    IniFile file(folder.File("inject.Ini"));
    file.WriteString("Design", "DigitFontName", "Arial\n[HotKey]\nVKCode=0");
    EXPECT_EQ(file.ReadString("Design", "DigitFontName", kDefault), "Arial");
    EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", 32), 32);
}

// The mark at the start of the file decides how it is read and how added lines are encoded.
// Callers pass and receive UTF-8 in either case.
TEST_F(IniFileTest, FileWithByteOrderMarkKeepsItsEncoding) {
    const std::string utf8 = "\xEF\xBB\xBF[Design]\r\nDigitFontName=\xE3\x82\xB4\r\n";
    folder.Put("t.Ini", utf8);
    IniFile a(folder.File("t.Ini"));
    EXPECT_EQ(a.ReadString("Design", "DigitFontName", kDefault), "\xE3\x82\xB4");
    a.WriteInteger("Design", "DigitFontSize", 20);
    EXPECT_EQ(folder.Get("t.Ini"), "\xEF\xBB\xBF[Design]\r\nDigitFontName=\xE3\x82\xB4\r\nDigitFontSize=20\r\n");

    // UTF-16 little endian, as the profile functions write a Unicode file: "[S]\r\nk=ゴ\r\n".
    static constexpr char kUtf16[] = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xB4\x30\r\0\n\0";
    // The length is given because the text is full of zero bytes, which would end a plain C
    // string. The 1 taken off is the terminating zero that sizeof counts.
    const std::string utf16(kUtf16, sizeof kUtf16 - 1);
    folder.Put("t.Ini", utf16);
    IniFile b(folder.File("t.Ini"));
    EXPECT_EQ(b.ReadString("S", "k", kDefault), "\xE3\x82\xB4");
    b.WriteString("S", "n", "1");
    // The added line is "n=1" with CR LF: five characters, ten bytes. The literal is split before
    // the 1 because \01 would be read as a single octal escape.
    EXPECT_EQ(folder.Get("t.Ini"), utf16 + std::string("n\0=\0"
                                                       "1\0\r\0\n\0",
                                                       10));
}

// "[S]\r\nk=1\r\n[T]\r\nbad=<lone surrogate>\r\nend=1<odd byte>" in UTF-16: a write to S keeps
// the bytes of T's lines, which have no text form of their own.
TEST_F(IniFileTest, WriteKeepsTheBytesOfLinesItDoesNotChange) {
    // Widens ASCII to two bytes per character in the order asked for. A # becomes the unit D83D, a
    // high surrogate that has no partner because an x follows it in the texts below.
    const auto utf16 = [](std::string_view ascii, bool bigEndian) {
        std::string out;
        for (const char c : ascii) {
            if (c == '#') {
                out += bigEndian ? std::string("\xD8\x3D", 2) : std::string("\x3D\xD8", 2);  // a lone high surrogate
                continue;
            }
            out += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        }
        return out;
    };
    for (const bool bigEndian : {false, true}) {
        const std::string mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        // The last byte makes the length odd, so it cannot be half of any character.
        const std::string before = mark + utf16("[S]\r\nk=1\r\n[T]\r\nbad=#x\r\nend=1", bigEndian) + "\x41";
        folder.Put("t.Ini", before);
        // The new value is one character longer, so everything behind it moves by two bytes and
        // must still be the same bytes.
        IniFile(folder.File("t.Ini")).WriteString("S", "k", "22");
        EXPECT_EQ(folder.Get("t.Ini"), mark + utf16("[S]\r\nk=22\r\n[T]\r\nbad=#x\r\nend=1", bigEndian) + "\x41")
            << (bigEndian ? "big endian" : "little endian");

        // A key added after the last line: the odd byte, no character, stays the last byte.
        folder.Put("t.Ini", before);
        // The last line has no line end, so it gets one before the new key is added. The odd byte
        // moves behind the new line, and the read below shows that it is no part of the value "1".
        IniFile(folder.File("t.Ini")).WriteString("T", "n", "2");
        EXPECT_EQ(folder.Get("t.Ini"), mark + utf16("[S]\r\nk=1\r\n[T]\r\nbad=#x\r\nend=1\r\nn=2\r\n", bigEndian) + "\x41");
        EXPECT_EQ(IniFile(folder.File("t.Ini")).ReadString("T", "end", kDefault), "1");
    }
}

// A key of the unnamed section spelt with U+FEFF first, written as a file's first line, is not
// read back as the file's UTF-8 mark.
TEST_F(IniFileTest, KeyStartingWithTheMarksBytesKeepsItsName) {
    const std::string key = "\xEF\xBB\xBFk";
    // Empty; a section first (the key goes before it); the key already there, a blank before it.
    for (const std::string& before : {std::string(), std::string("[S]\nx=1\n"), " " + key + "=0\n"}) {
        folder.Put("t.Ini", before);
        // The empty section name stands for the lines before the first header, so this key is
        // written above [S] and can become the very first bytes of the file.
        IniFile(folder.File("t.Ini")).WriteString("", key, "7");
        const IniFile file(folder.File("t.Ini"));
        EXPECT_EQ(file.ReadString("", key, kDefault), "7") << folder.Get("t.Ini");
        // Had the first three bytes been taken for the file's mark, the key would now be called
        // "k" and be found here.
        EXPECT_EQ(file.ReadString("", "k", kDefault), kDefault) << folder.Get("t.Ini");
        // Only the text that starts with [S] has the key x. The write above its section must not
        // have cost it.
        EXPECT_EQ(file.ReadString("S", "x", kDefault), before.empty() || before[0] == ' ' ? kDefault : "1");
    }
}

// A refused write throws IniWriteError, whose text is the full path followed by the message and
// whose FileName is the path alone. The file keeps its text, and the list of names shows that no
// temporary file is left beside it.
TEST_F(IniFileTest, ReadOnlyFileRefusesWritesWithItsFullPath) {
    const std::string before = "[HotKey]\nVKCode=32\n";
    IniFile file = FileWith(before);
    std::filesystem::permissions(folder.Path() / "t.Ini",
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    try {
        file.WriteInteger("HotKey", "VKCode", 65);
        ADD_FAILURE() << "the write went through";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(std::string(e.what()), folder.File("t.Ini") + kCannotWrite);
        EXPECT_EQ(e.FileName(), folder.File("t.Ini"));
    }
    EXPECT_EQ(folder.Get("t.Ini"), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.Ini"});
}

TEST_F(IniFileTest, FolderThatCannotHoldFilesRefusesWrites) {
    // A regular file where the folder should be: refused for every user, root included.
    folder.Put("plain", "x");
    IniFile file(folder.File("plain") + "/calc.Ini");
    EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", 32), 32);
    EXPECT_THROW(file.WriteInteger("HotKey", "VKCode", 65), IniWriteError);
    EXPECT_EQ(folder.Get("plain"), "x");
}

// A folder with the file's name reads like a missing file, and a write must not put a file in its
// place.
TEST_F(IniFileTest, FolderInPlaceOfTheFileReadsDefaultsAndRefusesWrites) {
    std::filesystem::create_directory(folder.Path() / "calc.Ini");
    IniFile file(folder.File("calc.Ini"));
    EXPECT_EQ(file.ReadInteger("HotKey", "VKCode", 32), 32);
    EXPECT_THROW(file.WriteInteger("HotKey", "VKCode", 65), IniWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "calc.Ini"));
}

TEST_F(IniFileTest, ErrorNamesTheFullPathOfARelativeName) {
    folder.Put("plain", "x");
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back at the end of the test.
    // The expected exception is caught before that, so the last line is reached either way.
    std::filesystem::current_path(folder.Path());
    try {
        IniFile file("plain/calc.Ini");
        file.WriteInteger("HotKey", "VKCode", 65);
        ADD_FAILURE() << "the write went through";
    } catch (const IniWriteError& e) {
        // absolute() resolves against the current folder, so this comparison has to run before the
        // old folder is restored.
        EXPECT_EQ(std::filesystem::path(test::PathFromUtf8(e.FileName())), std::filesystem::absolute("plain/calc.Ini"));
    }
    std::filesystem::current_path(previous);
}

// Only a dot in the last part of the path starts an extension: C:\a.b\calc has none and simply
// gets ".Ini". The last dot counts, so calc.tar.exe becomes calc.tar.Ini, and .hidden, being all
// extension, becomes .Ini. Both kinds of slash separate folders on every platform.
TEST(IniFileName, ReplacesTheExtensionOfTheFileNameOnly) {
    const struct {
        const char* executable;
        const char* ini;
    } cases[] = {
        {"D:\\Apps\\calc.exe", "D:\\Apps\\calc.Ini"},   {"C:\\a.b\\calc", "C:\\a.b\\calc.Ini"},
        {"C:\\a\\calc.tar.exe", "C:\\a\\calc.tar.Ini"}, {"C:\\a\\calc.", "C:\\a\\calc.Ini"},
        {"/opt/a.b/tarbelo", "/opt/a.b/tarbelo.Ini"},   {"/opt/bin/tarbelo-cli.exe", "/opt/bin/tarbelo-cli.Ini"},
        {"/opt/bin/.hidden", "/opt/bin/.Ini"},          {"calc.exe", "calc.Ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(IniFileName(c.executable), c.ini) << c.executable;
}

// Without an argument IniFileName starts from the path of the running program, here the test
// itself. The checks that follow mean little if that path is wrong, so the first one stops the
// test.
TEST(IniFileName, LiesBesideTheRunningExecutable) {
    const std::string exe = sys::ExecutablePath();
    ASSERT_TRUE(std::filesystem::exists(test::PathFromUtf8(exe))) << exe;
    EXPECT_TRUE(test::PathFromUtf8(exe).is_absolute()) << exe;
    const auto ini = test::PathFromUtf8(IniFileName());
    EXPECT_EQ(ini.parent_path(), test::PathFromUtf8(exe).parent_path());
    EXPECT_EQ(ini.extension(), ".Ini");
}

}  // namespace
}  // namespace tarbelo
