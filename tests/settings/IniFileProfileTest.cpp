// IniFile against the real private-profile functions: the same tricky files read and written
// through both must give the same values.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExternalNames.h"
#include "IniFile.h"
#include "Settings.h"
#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;

// Returned for a missing key. None of the files below holds this text, so "missing" and "present
// but empty" stay different answers.
constexpr char kNone[] = "<none>";

// Converts in two calls: the first, without a buffer, returns the number of UTF-16 units needed,
// the second fills the string. As the length is passed explicitly, no terminator is counted. Empty
// text returns early because the function treats a length of 0 as an error.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// The way back, built like Wide. The last two arguments have to be null for CP_UTF8, otherwise the
// call fails.
std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

// GetPrivateProfileStringW with the buffer IniFile stands for: 1024 units, 1023 of text.
std::string RealRead(const std::string& path, const std::string& section, const std::string& key) {
    wchar_t buffer[1024];
    const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(kNone).c_str(), buffer,
                                             1024, Wide(path).c_str());
    // The returned count leaves out the terminator. For a value that is too long it is 1023, so
    // the view ends where the real function cut the text.
    return Utf8(std::wstring_view(buffer, n));
}

// An empty value is passed as an empty string, not as null: for the real function a null value
// means deleting the key, and a null key means deleting the section.
bool RealWrite(const std::string& path, const std::string& section, const std::string& key, const std::string& value) {
    return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                      Wide(path).c_str()) != 0;
}

// These names are macros so that they join with the string literals beside them in the tables
// below. The literal boundary also ends a hex escape, which would otherwise swallow a following
// character such as "a" or "1".
#define MS_GOTHIC "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"
#define SETTEI "\xE8\xA8\xAD\xE5\xAE\x9A"  // 設定
#define KII "\xE3\x82\xAD\xE3\x83\xBC"     // キー
#define FULLWIDTH_S "\xEF\xBC\xB3"         // Ｓ
#define FULLWIDTH_s "\xEF\xBD\x93"         // ｓ

struct TrickyFile {
    const char* what;
    std::string text;  // UTF-8, stored in the ANSI code page unless raw
    // Set for files that bring their own byte order mark, which must reach the disk without a
    // conversion to the code page.
    bool raw = false;  // stored byte for byte
    // The real write rewrites the whole file from what it parsed; a "[]" header does not
    // survive that, and its keys move to the nameless head of the file. IniFile keeps it.
    bool realRewriteKeepsMeaning = true;
};

// Builds the list both comparisons run over. Texts with NUL bytes are given with a length, since a
// string made from the bare literal would end at the first NUL. The euro sign shows the two marked
// encodings side by side: E2 82 AC in the UTF-8 file, AC 20 in the little-endian UTF-16 one.
std::vector<TrickyFile> TrickyFiles() {
    return {
        {"plain", "[S]\r\nk=1\r\nk2=2\r\n"},
        {"blanks around everything", "  [ S ]  \r\n\t k \t=  v a l \t\r\n k2= \tx\r\n"},
        {"lone CR ends lines", "[S]\rk=1\rk2=2"},
        {"LF only, no last line end", "[S]\nk=1\nk2=2"},
        {"DOS end-of-file mark", "[S]\r\nk=1\x1a\r\n\x1a"},
        {"empty and blank values", "[S]\r\nk=\r\nk2=   \r\n"},
        {"two equal keys and sections", "[S]\r\nk=1\r\nk=2\r\n[s]\r\nk2=3\r\n[T]\r\nk=4\r\n"},
        {"key without = first", "[S]\r\nk\r\nk=2\r\nk2\r\n"},
        {"quotes", "[S]\r\nk=\"q \"\r\nk2=' q'\r\nn=\"\r\n[T]\r\nk='x\"\r\nk2=\"\"x\"\"\r\n"},
        {"comment lines", "; top\r\n[S]\r\n;k=1\r\nk=2\r\n# k2=3\r\n"},
        {"keys before any section", "k=0\r\n[S]\r\nk2=1\r\n"},
        {"after ] and up to the last ]", "[S] ; c\r\nk=1\r\n[a]b]\r\nk=2\r\n"},
        {"[ without ]", "[S]\r\n[T\r\nk=1\r\n[T]\r\nk2=1\r\n"},
        {"empty section name", "[]\r\nk=1\r\n[S]\r\n", false, false},
        {"empty key name", "[S]\r\n=v\r\nk=1\r\n"},
        {"blanks inside", "[S]\r\nk\t=\tv\tw\t\r\nk2=a  b\r\n"},
        {"Japanese", "[S]\r\nk=" MS_GOTHIC "\r\nk2=a\xE3\x80\x80\r\n"
                     "[" SETTEI "]\r\n" KII "=1\r\n[" FULLWIDTH_S "]\r\nk=1\r\n"},
        {"NUL inside a value", std::string("[S]\r\nk=ab\0cd\r\nk2=2\r\n", 21)},
        {"long value", "[S]\r\nk=" + std::string(1500, 'x') + "\r\n"},
        {"UTF-8 with mark", "\xEF\xBB\xBF[S]\r\nk=\xE2\x82\xAC\r\n", true},
        {"UTF-16 with mark", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xAC\x20\r\0\n\0", 22), true},
        {"empty file", ""},
    };
}

// A section and key as the caller asks for them, which may differ from the file's spelling in case
// and in surrounding blanks.
struct Query {
    const char* section;
    const char* key;
};

// The whole list is asked of each file, so most pairs are aimed at one file and missing in others;
// agreeing on "missing" is part of the comparison. "New" exists in none of the files and gets its
// key only from the writes below.
const Query kQueries[] = {
    {"S", "k"},       {"s", "K"},   {" S ", "  k "},    {"S", "k2"},        {"S", "n"},
    {"S", "missing"}, {"T", "k"},   {"T", "k2"},        {"", "k"},          {"a]b", "k"},
    {"S", "[T"},      {"S", ";k"},  {"S", "# k2"},      {"S", ""},          {"Missing", "k"},
    {SETTEI, KII},    {"New", "k"}, {FULLWIDTH_S, "k"}, {FULLWIDTH_s, "k"},  // only ASCII letters match without regard
                                                                             // to case
};

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// Applied in this order to the same file, so each write meets the result of those before it.
// Between them they replace keys, add keys to sections that exist, and create sections that do
// not.
const Write kWrites[] = {
    {"S", "k", "new"}, {"s", "K2", "x y"}, {"S", "n", "  lead"}, {"T", "k", "1"}, {"New", "k", MS_GOTHIC},
};

class ProfileDifferential : public ::testing::Test {
protected:
    // Puts the file on disk in the encoding it asks for and returns its full path.
    std::string Store(const std::string& name, const TrickyFile& file) {
        if (file.raw)
            folder.Put(name, file.text);
        else
            folder.Put(name, sys::EncodeFileText(file.text, sys::FileEncoding::Native).value());
        // The full path matters: given a bare file name, the profile functions look in the Windows
        // folder instead.
        return folder.File(name);
    }
    TempFolder folder;
};

TEST_F(ProfileDifferential, ReadsAgreeWithGetPrivateProfileString) {
    int index = 0;
    for (const TrickyFile& file : TrickyFiles()) {
        // A name of its own per file: the real functions cache what they read.
        const std::string path = Store("read" + std::to_string(index++) + ".ini", file);
        // One object answers the whole list of queries, while RealRead goes through Windows anew
        // for each.
        const IniFile ini(path);
        for (const Query& q : kQueries) {
            EXPECT_EQ(ini.ReadString(q.section, q.key, kNone), RealRead(path, q.section, q.key))
                << file.what << ": [" << q.section << "] " << q.key;
        }
    }
}

// Two copies of each file get the same writes, one through Windows and one through IniFile. The
// copies need not be equal byte for byte; what counts is that both readers find the same values in
// both.
TEST_F(ProfileDifferential, WritesAgreeWithWritePrivateProfileString) {
    int index = 0;
    for (const TrickyFile& file : TrickyFiles()) {
        if (!file.realRewriteKeepsMeaning) continue;
        const std::string theirs = Store("theirs" + std::to_string(index) + ".ini", file);
        const std::string ours = Store("ours" + std::to_string(index) + ".ini", file);
        ++index;
        IniFile ini(ours);
        for (const Write& w : kWrites) {
            // Stops the test when Windows refuses a write, as the later comparisons would then
            // measure against a file that was not changed as planned.
            ASSERT_TRUE(RealWrite(theirs, w.section, w.key, w.value)) << file.what;
            ini.WriteString(w.section, w.key, w.value);
        }
        // Each side's file read by both readers: the same values everywhere.
        const IniFile theirsIni(theirs);
        for (const Query& q : kQueries) {
            // The reference is Windows reading what Windows wrote. Against it stand Windows
            // reading our file, the writing IniFile object with its own changes in memory, and a
            // new IniFile reading the Windows copy. Which of the three fails tells whether
            // writing, the state in memory or reading is at fault.
            const std::string expected = RealRead(theirs, q.section, q.key);
            const std::string where = std::string(file.what) + ": [" + q.section + "] " + q.key;
            EXPECT_EQ(RealRead(ours, q.section, q.key), expected) << where;
            EXPECT_EQ(ini.ReadString(q.section, q.key, kNone), expected) << where;
            EXPECT_EQ(theirsIni.ReadString(q.section, q.key, kNone), expected) << where;
        }
    }
}

// 932 is the Windows code page for Japanese, a form of Shift-JIS. The two tests that ask for it
// depend on which characters the code page can hold.
bool JapaneseCodePage() { return GetACP() == 932; }

TEST_F(ProfileDifferential, DefaultFontNameIsStoredAsShiftJis) {
    if (!JapaneseCodePage()) GTEST_SKIP() << "needs the Japanese ANSI code page, not " << GetACP();
    IniFile file(folder.File("Tarbelo.Ini"));
    WriteVersion(file);
    SaveConfiguration(file, Settings{});
    const std::string bytes = folder.Get("Tarbelo.Ini");
    // The line is compared as raw bytes, key and line end included, because a reader using the
    // same conversion could hide a wrong encoding. Each full-width letter takes two bytes, for
    // example 82 6C for the first one.
    const std::string sjis = "DigitFontName=\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E\r\n";
    EXPECT_NE(bytes.find(sjis), std::string::npos);
    EXPECT_EQ(RealRead(folder.File("Tarbelo.Ini"), "Design", "BaseFontName"), MS_GOTHIC);
    EXPECT_EQ(RealRead(folder.File("Tarbelo.Ini"), "System", "Version"), "1022400");
}

TEST_F(ProfileDifferential, TextOutsideTheCodePageTurnsTheFileIntoUtf16) {
    if (!JapaneseCodePage()) GTEST_SKIP() << "needs the Japanese ANSI code page, not " << GetACP();
    const std::string malgun = "\xEB\xA7\x91\xEC\x9D\x80 \xEA\xB3\xA0\xEB\x94\x95";  // 맑은 고딕
    IniFile file(folder.File("Tarbelo.Ini"));
    WriteVersion(file);
    SaveConfiguration(file, Settings{});
    // The file has just been saved in the code page, and 932 has no Korean syllables, so this
    // single write has to change the encoding of the whole file.
    file.WriteString("Design", "DigitFontName", malgun);

    EXPECT_EQ(folder.Get("Tarbelo.Ini").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(RealRead(folder.File("Tarbelo.Ini"), "Design", "DigitFontName"), malgun);
    // A key the last write did not touch must survive the change of encoding as well.
    EXPECT_EQ(RealRead(folder.File("Tarbelo.Ini"), "Design", "InfoFontName"), MS_GOTHIC);
    EXPECT_EQ(ReadSettings(file).digitFont.name, malgun);
    EXPECT_EQ(ReadSettings(file).version, names::kProgramVersion);
}

TEST_F(ProfileDifferential, ReadOnlyAttributeRefusesTheWrite) {
    folder.Put("ro.Ini", "[System]\r\nVersion=1\r\n");
    const std::wstring path = Wide(folder.File("ro.Ini"));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    IniFile file(folder.File("ro.Ini"));
    EXPECT_THROW(WriteVersion(file), IniWriteError);
    EXPECT_EQ(folder.Get("ro.Ini"), "[System]\r\nVersion=1\r\n");
    // A plain delete on Windows refuses a read-only file, so the attribute is taken off before the
    // folder object goes out of scope.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace tarbelo
