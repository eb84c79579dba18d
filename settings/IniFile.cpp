#include "IniFile.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "ExternalNames.h"
#include "SystemFiles.h"

namespace tarbelo {

namespace {

// The private-profile functions hand back at most this many UTF-16 units of a value.
constexpr std::size_t kMaxTextUnits = 1023;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

// The blanks of the profile functions: ASCII white space and the DOS end-of-file mark.
bool IsBlank(char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' '; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// The profile functions keep names and values as C strings.
std::string_view CutAtNul(std::string_view s) { return s.substr(0, s.find('\0')); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", "\r", or "" for a last line without one
};

// A CR LF pair, a lone CR and a lone LF each end a line, as for the profile functions.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t stop = text.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(text), ""});
            break;
        }
        const std::size_t endLength = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({std::string(text.substr(0, stop)), std::string(text.substr(stop, endLength))});
        text.remove_prefix(stop + endLength);
    }
    return lines;
}

enum class LineKind { Blank, Section, Entry };

struct LineInfo {
    LineKind kind = LineKind::Blank;
    std::string_view name;
    std::optional<std::string_view> value;  // none for an entry line without "="
};

LineInfo Classify(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.empty()) return {};
    if (t.front() == '[') {
        // Up to the last "]"; whatever follows it does not count. Without one the line is an entry.
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos)
            return {LineKind::Section, CutAtNul(Trim(t.substr(1, close - 1))), std::nullopt};
    }
    const std::size_t equals = t.find('=');
    if (equals == std::string_view::npos) return {LineKind::Entry, CutAtNul(t), std::nullopt};
    return {LineKind::Entry, CutAtNul(TrimRight(t.substr(0, equals))), CutAtNul(TrimLeft(t.substr(equals + 1)))};
}

struct Location {
    bool sectionFound = false;
    std::optional<std::size_t> keyLine;
    std::size_t insertAt = 0;  // where a new key of the section goes: after its last non-blank line
};

// Only the first section of the name is searched, and in it the first key of the name,
// whether or not that line has a value.
Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Location at;
    // Lines before the first section header belong to a section without a name.
    bool inside = section.empty();
    at.sectionFound = inside;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineInfo info = Classify(lines[i].text);
        if (info.kind == LineKind::Section) {
            if (inside) break;
            if (EqualNoCase(info.name, section)) {
                inside = at.sectionFound = true;
                at.insertAt = i + 1;
            }
        } else if (info.kind == LineKind::Entry && inside) {
            if (EqualNoCase(info.name, key)) {
                at.keyLine = i;
                break;
            }
            at.insertAt = i + 1;
        }
    }
    return at;
}

// Never splits a UTF-16 surrogate pair; bytes that are not UTF-8 count one unit each.
std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0 && lead < 0xF8) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        if (i + length > text.size()) length = 1;
        const std::size_t needed = length == 4 ? 2 : 1;
        if (units + needed > maxUnits) break;
        units += needed;
        i += length;
    }
    return std::string(text.substr(0, i));
}

// One pair of matching quotes around the value is dropped, as GetPrivateProfileString does.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

struct FileText {
    sys::FileEncoding encoding = sys::FileEncoding::Native;
    std::string text;
};

FileText DecodeFile(std::string_view bytes) {
    const auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith(kUtf8Bom))
        return {sys::FileEncoding::Utf8, sys::DecodeFileText(bytes.substr(kUtf8Bom.size()), sys::FileEncoding::Utf8)};
    if (startsWith(kUtf16LEBom))
        return {sys::FileEncoding::Utf16LE,
                sys::DecodeFileText(bytes.substr(kUtf16LEBom.size()), sys::FileEncoding::Utf16LE)};
    if (startsWith(kUtf16BEBom))
        return {sys::FileEncoding::Utf16BE,
                sys::DecodeFileText(bytes.substr(kUtf16BEBom.size()), sys::FileEncoding::Utf16BE)};
    return {sys::FileEncoding::Native, sys::DecodeFileText(bytes, sys::FileEncoding::Native)};
}

std::string_view BomOf(sys::FileEncoding encoding) {
    switch (encoding) {
        case sys::FileEncoding::Native: return {};
        case sys::FileEncoding::Utf8: return kUtf8Bom;
        case sys::FileEncoding::Utf16LE: return kUtf16LEBom;
        case sys::FileEncoding::Utf16BE: return kUtf16BEBom;
    }
    return {};
}

// A text that the ANSI code page cannot hold turns the whole file into UTF-16 with its mark,
// the form the profile functions themselves read as Unicode: nothing is lost or replaced by "?".
std::string EncodeFile(const FileText& file) {
    if (std::optional<std::string> bytes = sys::EncodeFileText(file.text, file.encoding))
        return std::string(BomOf(file.encoding)) + *bytes;
    return std::string(kUtf16LEBom) +
           sys::EncodeFileText(file.text, sys::FileEncoding::Utf16LE).value_or(std::string());
}

std::string FullPath(const std::string& path) {
    const std::u8string u8(path.begin(), path.end());
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(u8), error);
    if (error) return path;
    const std::u8string out = full.u8string();
    return std::string(out.begin(), out.end());
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    // "0x" is read as "$" only when digits may follow: "0x" alone is no number.
    std::string dollarForm;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        dollarForm = "$";
        dollarForm += text.substr(2);
        text = dollarForm;
    }
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;

    if (text.front() == '$') {
        text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
        std::uint32_t value = 0;
        for (const char c : text) {
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else return std::nullopt;
            if (value > 0x0FFFFFFFu) return std::nullopt;  // a ninth significant digit
            value = value * 16 + digit;
        }
        // 80000000 to FFFFFFFF are the negative numbers of the same 32 bits.
        return static_cast<std::int32_t>(value);
    }

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The magnitude stops at 2147483647 for both signs, so -2147483648 is out of range too.
        if (value > 2147483647) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::string IniWriteErrorText(std::string_view fullPath) {
    return std::string(fullPath) + names::text::kCannotWrite;
}

IniWriteError::IniWriteError(const std::string& fullPath)
    : std::runtime_error(IniWriteErrorText(fullPath)), fileName_(fullPath) {}

std::string IniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
    const std::optional<std::string> bytes = sys::ReadWholeFile(fileName_);
    if (!bytes) return std::string(defaultValue);
    const FileText file = DecodeFile(*bytes);
    const std::vector<Line> lines = SplitLines(file.text);
    const Location at = Find(lines, section, ident);
    if (!at.keyLine) return std::string(defaultValue);
    const LineInfo info = Classify(lines[*at.keyLine].text);
    if (!info.value) return std::string(defaultValue);
    return CutToUtf16Units(Unquote(*info.value), kMaxTextUnits);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t defaultValue) const {
    return ParseInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));

    // A file that exists but cannot be read is not replaced by one that lacks its contents.
    const std::optional<std::string> bytes = sys::ReadWholeFile(fileName_);
    if (!bytes) throw IniWriteError(FullPath(fileName_));
    FileText file = DecodeFile(*bytes);
    std::vector<Line> lines = SplitLines(file.text);

    std::string lineEnd(sys::NativeLineEnd());
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            lineEnd = line.end;
            break;
        }
    }

    const Location at = Find(lines, section, ident);
    if (at.keyLine) {
        // The key keeps its spelling in the file; the blanks around it go.
        Line& line = lines[*at.keyLine];
        line.text = std::string(Classify(line.text).name) + "=" + std::string(value);
    } else {
        std::vector<Line> added;
        if (!at.sectionFound) added.push_back({"[" + std::string(Trim(section)) + "]", lineEnd});
        added.push_back({std::string(Trim(ident)) + "=" + std::string(value), lineEnd});
        const std::size_t insertAt = at.sectionFound ? at.insertAt : lines.size();
        if (insertAt > 0 && lines[insertAt - 1].end.empty()) lines[insertAt - 1].end = lineEnd;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
    }

    file.text.clear();
    for (const Line& line : lines) file.text += line.text + line.end;
    if (!sys::ReplaceFileContents(fileName_, EncodeFile(file))) throw IniWriteError(FullPath(fileName_));
}

void IniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
    WriteString(section, ident, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

std::string IniFileName(std::string_view executablePath) {
    const std::size_t nameStart = sys::FolderOf(executablePath).size();
    const std::size_t dot = executablePath.rfind('.');
    const std::size_t stemEnd = dot != std::string_view::npos && dot >= nameStart ? dot : executablePath.size();
    return std::string(executablePath.substr(0, stemEnd)) + names::kIniExtension;
}

std::string IniFileName() { return IniFileName(sys::ExecutablePath()); }

}  // namespace tarbelo
