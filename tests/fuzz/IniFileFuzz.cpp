// The settings file's reader and writer on arbitrary file bytes. One write of one key, then:
// the value reads back as written, every other key reads as before, and every line but the
// written one keeps its bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "IniFile.h"
#include "ScratchFile.h"

namespace tarbelo::test {
namespace {

// The blanks the file's syntax skips around names and values.
bool IsBlank(char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' '; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Valid UTF-8 only (anything else becomes "?"), so that units are well defined in every encoding.
std::string ValidUtf8(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool ok = n != 0 && i + n <= s.size();
        std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8 either.
        if (ok && ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

// The longest prefix of whole characters within maxUnits UTF-16 units (valid UTF-8 in).
std::string CutToUnits(std::string_view s, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        const std::size_t need = n == 4 ? 2 : 1;
        if (units + need > maxUnits) break;
        units += need;
        i += n;
    }
    return std::string(s.substr(0, i));
}

// What ReadString gives for a value written as text: cut at the first line break (the writer's
// documented cut; NUL too, as the profile functions keep C strings), blanks around it skipped,
// one pair of matching quotes dropped, at most 1023 UTF-16 units.
std::string ExpectedReadBack(std::string_view written) {
    std::string_view v = written.substr(0, written.find_first_of(std::string_view("\r\n\0", 3)));
    v = Trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return CutToUnits(v, 1023);
}

// Lines as the file's syntax splits them, in 16-bit units for a UTF-16 file so that a unit is
// never split: each line is its bytes, line end included.
struct Split {
    std::string mark;  // the byte-order mark
    std::string stray;  // a UTF-16 file's odd last byte
    std::vector<std::string> lines;
    bool lastEnded = true;  // the last line has its line end
};

Split SplitLines(std::string_view bytes) {
    Split out;
    std::size_t unit = 1;
    bool bigEndian = false;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        out.mark = std::string(bytes.substr(0, 3));
        bytes.remove_prefix(3);
    } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        unit = 2;
        bigEndian = bytes[0] == '\xFE';
        out.mark = std::string(bytes.substr(0, 2));
        bytes.remove_prefix(2);
        if (bytes.size() % 2 != 0) {
            out.stray = std::string(bytes.substr(bytes.size() - 1));
            bytes.remove_suffix(1);
        }
    }
    const auto at = [&](std::size_t i) -> int {
        if (i + unit > bytes.size()) return -1;
        if (unit == 1) return static_cast<unsigned char>(bytes[i]);
        const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        return (hi << 8) | lo;
    };
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int c = at(i);
        if (c == '\r' || c == '\n') {
            std::size_t end = i + unit;
            if (c == '\r' && at(end) == '\n') end += unit;
            out.lines.emplace_back(bytes.substr(start, end - start));
            start = i = end;
        } else {
            i += unit;
        }
    }
    if (start < bytes.size()) {
        out.lines.emplace_back(bytes.substr(start));
        out.lastEnded = false;
    }
    return out;
}

// Apart from the written line, the new file holds the old lines unchanged: one line changed in
// place, or one or two lines (a key, maybe after its section) inserted, where the line before
// an insertion may gain the line end it lacked.
void CheckOtherLinesKept(const std::string& before, const std::string& after) {
    const Split a = SplitLines(before);
    const Split b = SplitLines(after);
    const std::string detail = "before: " + Escaped(before) + "\nafter:  " + Escaped(after);
    // An empty file may become UTF-16 only if its text does not fit; here it never has to.
    Check(a.mark == b.mark || before.empty(), "the file keeps its encoding", detail);
    // Nothing shifts the units after it, and it never becomes a character.
    Check(a.stray == b.stray, "a UTF-16 file's odd last byte stays its last byte", detail);
    std::size_t prefix = 0;
    while (prefix < a.lines.size() && prefix < b.lines.size() && a.lines[prefix] == b.lines[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.lines.size() - prefix && suffix < b.lines.size() - prefix &&
           a.lines[a.lines.size() - 1 - suffix] == b.lines[b.lines.size() - 1 - suffix])
        ++suffix;
    const std::size_t oldMiddle = a.lines.size() - prefix - suffix;
    const std::size_t newMiddle = b.lines.size() - prefix - suffix;
    bool ok = false;
    if (oldMiddle == 0) {
        ok = newMiddle <= 2;
    } else if (oldMiddle == 1 && newMiddle == 1) {
        ok = true;  // the written line, changed in place
    } else if (oldMiddle == 1 && (newMiddle == 2 || newMiddle == 3)) {
        // The old last line without a line end, now with one, and the insertion after it.
        const std::string& old = a.lines[prefix];
        const std::string& now = b.lines[prefix];
        ok = prefix + 1 == a.lines.size() && !a.lastEnded && now.size() > old.size() &&
             now.compare(0, old.size(), old) == 0;
    }
    Check(ok, "bytes of lines other than the written one are kept", detail);
}

// Section and key names the file itself holds, as the syntax reads them (roughly: a name that
// is no name gives the default before and after alike).
struct Names {
    std::vector<std::string> sections{""};
    std::vector<std::pair<std::string, std::string>> keys;  // (section, key)
};

Names NamesIn(std::string_view text) {
    Names names;
    std::set<std::string> seen;
    std::string section;
    for (const std::string& raw : SplitLines(text).lines) {
        std::string_view line = Trim(raw);
        line = line.substr(0, line.find('\0'));
        if (!line.empty() && line.front() == '[' && line.rfind(']') != std::string_view::npos) {
            section = std::string(Trim(line.substr(1, line.rfind(']') - 1)));
            if (names.sections.size() < 12) names.sections.push_back(section);
            continue;
        }
        const std::string key(Trim(line.substr(0, line.find('='))));
        if (key.empty() || names.keys.size() >= 48) continue;
        if (seen.insert(section + '\n' + key).second) names.keys.emplace_back(section, key);
    }
    return names;
}

// A name fit to be written: the program writes fixed names, never ones with line breaks, "=",
// a leading "[" (the line would be a section) or NUL.
bool IsWritableName(std::string_view name, bool isKey) {
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    if (!isKey) return true;
    const std::string_view t = Trim(name);
    return !t.empty() && t.find('=') == std::string_view::npos && t.front() != '[';
}

std::string FlipCase(std::string s, std::uint8_t pattern) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (((pattern >> (i % 8)) & 1) == 0) continue;
        char& c = s[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return s;
}

// "" and a key spelt with U+FEFF first: on a file's first line its bytes are the UTF-8 mark's.
constexpr std::string_view kSections[] = {"HotKey", "System", "Design", "Function", "", " Design ", ""};
constexpr std::string_view kKeys[] = {"VKCode",     "Version",       "BackColor",   "DigitFontName",
                                      " Modifier ", "NoDirectEnter", "\xEF\xBB\xBFVKCode"};

}  // namespace
}  // namespace tarbelo::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarbelo;
    using namespace tarbelo::test;
    FuzzInput in(data, size);
    const std::uint8_t sectionChoice = in.Byte();
    const std::uint8_t keyChoice = in.Byte();
    const std::uint8_t casePattern = in.Byte();
    const std::uint8_t repeat = in.Byte();
    std::string value = ValidUtf8(in.Piece());
    // Long values reach the 1023-unit cut.
    if (repeat >= 0xF0 && !value.empty()) {
        const std::string unit = value;
        while (value.size() < 1100 * 4 && value.size() < unit.size() * (repeat - 0xEF) * 64) value += unit;
    }
    const std::string fileBytes = in.Rest();

    ScratchFile& scratch = Scratch();
    scratch.Clean();
    scratch.Write(fileBytes);

    // The names to read: those the file holds and some the program uses.
    const Names names = NamesIn(fileBytes);
    std::string section;
    if (sectionChoice & 0x80 && names.sections.size() > 1) {
        section = FlipCase(names.sections[1 + (sectionChoice & 0x7F) % (names.sections.size() - 1)], casePattern);
    } else {
        section = std::string(kSections[sectionChoice % std::size(kSections)]);
    }
    std::string key;
    if (keyChoice & 0x80 && !names.keys.empty()) {
        key = FlipCase(names.keys[(keyChoice & 0x7F) % names.keys.size()].second, casePattern >> 1);
    } else {
        key = std::string(kKeys[keyChoice % std::size(kKeys)]);
    }
    // Names cross the interface as UTF-8; the file's own may be anything.
    section = ValidUtf8(section);
    key = ValidUtf8(key);
    if (!IsWritableName(section, false) || !IsWritableName(key, true)) return 0;

    std::vector<std::pair<std::string, std::string>> others = names.keys;
    for (const std::string& s : names.sections) others.emplace_back(s, key);
    const auto isWritten = [&](const std::pair<std::string, std::string>& name) {
        return EqualNoCase(Trim(name.first), Trim(section)) && EqualNoCase(Trim(name.second), Trim(key));
    };
    std::vector<std::string> before;
    {
        const IniFile reader(scratch.Path());
        for (const auto& name : others) before.push_back(reader.ReadString(name.first, name.second, "\x01missing"));
    }

    IniFile writer(scratch.Path());
    try {
        writer.WriteString(section, key, value);
    } catch (const IniWriteError& e) {
        Fail("a write to a writable file succeeds", e.what());
    }
    const std::string afterBytes = scratch.Read();
    const std::string context = "section [" + Escaped(section) + "] key <" + Escaped(key) + "> value <" +
                                Escaped(value) + ">\nfile before: " + Escaped(fileBytes) +
                                "\nfile after:  " + Escaped(afterBytes);

    const std::string expected = ExpectedReadBack(value);
    const IniFile reader(scratch.Path());
    for (const IniFile* file : {static_cast<const IniFile*>(&writer), &reader}) {
        const std::string got = file->ReadString(section, key, "\x01missing");
        Check(got == expected, "a written value reads back as written",
              "expected <" + Escaped(expected) + "> got <" + Escaped(got) + ">\n" + context);
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (isWritten(others[i])) continue;
        const std::string got = reader.ReadString(others[i].first, others[i].second, "\x01missing");
        Check(got == before[i], "every other key reads as before the write",
              "[" + Escaped(others[i].first) + "] " + Escaped(others[i].second) + ": before <" + Escaped(before[i]) +
                  "> after <" + Escaped(got) + ">\n" + context);
    }
    CheckOtherLinesKept(fileBytes, afterBytes);
    return 0;
}
