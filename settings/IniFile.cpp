#include "IniFile.h"

#include <algorithm>
#include <climits>
#include <optional>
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

// Never splits a UTF-16 surrogate pair; bytes that are not UTF-8 count one unit each.
std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0 && lead < 0xF8)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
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
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return std::nullopt;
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
        if (value > 2147483648) return std::nullopt;
    }
    // Older versions refused -2147483648 but wrote it (as the system colour $80000000 read):
    // such files mean that value.
    if (negative) value = -value;
    if (value > 2147483647) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

enum class LineEnd : std::uint8_t { None, CrLf, Lf, Cr };

std::string_view EndText(LineEnd end) {
    switch (end) {
        case LineEnd::None:
            return {};
        case LineEnd::CrLf:
            return "\r\n";
        case LineEnd::Lf:
            return "\n";
        case LineEnd::Cr:
            return "\r";
    }
    return {};
}

bool IsWide(sys::FileEncoding encoding) {
    return encoding == sys::FileEncoding::Utf16LE || encoding == sys::FileEncoding::Utf16BE;
}

// Line ends are ASCII, one code unit per character in every encoding of the file.
void AppendEncoded(std::string& out, std::string_view ascii, sys::FileEncoding encoding) {
    for (const char c : ascii) {
        if (encoding == sys::FileEncoding::Utf16BE) out += '\0';
        out += c;
        if (encoding == sys::FileEncoding::Utf16LE) out += '\0';
    }
}

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

struct Line {
    std::size_t textStart = 0;  // in Contents::BufferOf(line)
    std::size_t textSize = 0;
    std::size_t nameStart = 0;  // in Contents::BufferOf(line)
    std::size_t nameSize = 0;
    std::size_t rawStart = 0;  // in Contents::bytes, without the line end
    std::size_t rawSize = 0;
    LineEnd end = LineEnd::None;
    LineKind kind = LineKind::Blank;
    bool written = false;  // the text is no longer what the raw bytes hold
};

struct Location {
    bool sectionFound = false;
    std::optional<std::size_t> keyLine;
    std::size_t insertAt = 0;  // where a new key of the section goes: after its last non-blank line
};

}  // namespace

// The file as read, split into lines and decoded once, with the object's writes. Lines keep
// their place in the bytes read, so that an unchanged line is saved byte for byte.
struct IniFile::Contents {
    bool readable = true;
    std::string bytes;
    sys::FileEncoding encoding = sys::FileEncoding::Native;
    std::size_t markSize = 0;
    // A UTF-16 file's odd last byte is no character: it belongs to no line and stays the
    // file's last byte, so that lines added before it keep every unit in place.
    std::size_t strayTail = 0;
    // The texts written, and the decoded lines unless they are their bytes (ASCII above all):
    // a large file is then held once.
    std::string text;
    bool textIsBytes = true;
    std::vector<Line> lines;

    static Contents Parse(std::string fileBytes);

    const std::string& BufferOf(const Line& line) const { return line.written || !textIsBytes ? text : bytes; }
    std::string_view TextOf(const Line& line) const {
        return std::string_view(BufferOf(line)).substr(line.textStart, line.textSize);
    }
    std::string_view NameOf(const Line& line) const {
        return std::string_view(BufferOf(line)).substr(line.nameStart, line.nameSize);
    }
    void Classify(Line& line) const {
        const LineInfo info = tarbelo::Classify(TextOf(line));
        line.kind = info.kind;
        line.nameStart =
            info.kind == LineKind::Blank ? 0 : static_cast<std::size_t>(info.name.data() - BufferOf(line).data());
        line.nameSize = info.name.size();
    }
    Line NewLine(std::string_view lineText, LineEnd end) {
        Line line;
        line.textStart = text.size();
        text += lineText;
        line.textSize = lineText.size();
        line.end = end;
        line.written = true;
        Classify(line);
        return line;
    }
    void SetText(Line& line, std::string_view lineText) {
        const LineEnd end = line.end;
        line = NewLine(lineText, end);
    }
    Location Find(std::string_view section, std::string_view key) const;
    std::string Encode() const;
};

IniFile::Contents IniFile::Contents::Parse(std::string fileBytes) {
    Contents c;
    c.bytes = std::move(fileBytes);
    std::string_view all(c.bytes);
    const auto startsWith = [&](std::string_view mark) { return all.substr(0, mark.size()) == mark; };
    if (startsWith(kUtf8Bom))
        c.encoding = sys::FileEncoding::Utf8, c.markSize = kUtf8Bom.size();
    else if (startsWith(kUtf16LEBom))
        c.encoding = sys::FileEncoding::Utf16LE, c.markSize = kUtf16LEBom.size();
    else if (startsWith(kUtf16BEBom))
        c.encoding = sys::FileEncoding::Utf16BE, c.markSize = kUtf16BEBom.size();
    const bool wide = IsWide(c.encoding);
    if (wide && all.size() % 2 != 0) {
        c.strayTail = 1;
        all.remove_suffix(1);
    }
    const std::size_t unit = wide ? 2 : 1;
    const auto charAt = [&](std::size_t i) -> char {
        if (!wide) return all[i];
        const char high = c.encoding == sys::FileEncoding::Utf16LE ? all[i + 1] : all[i];
        return high == '\0' ? (c.encoding == sys::FileEncoding::Utf16LE ? all[i] : all[i + 1]) : 'x';
    };
    c.lines.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    const auto ownText = [&](std::size_t upTo) {
        // The lines so far keep their places: they are their bytes.
        c.text.reserve(all.size());
        c.text.assign(all.substr(0, upTo));
        c.textIsBytes = false;
    };
    if (wide) ownText(0);

    // A CR LF pair, a lone CR and a lone LF each end a line, as for the profile functions.
    std::size_t pos = c.markSize;
    while (pos < all.size()) {
        std::size_t stop = pos;
        if (!wide) {
            stop = std::min(all.find_first_of("\r\n", pos), all.size());
        } else {
            while (stop < all.size() && charAt(stop) != '\r' && charAt(stop) != '\n') stop += 2;
        }
        Line line;
        line.rawStart = pos;
        line.rawSize = stop - pos;
        std::size_t next = stop;
        if (stop < all.size()) {
            if (charAt(stop) == '\n') {
                line.end = LineEnd::Lf;
            } else if (stop + 2 * unit <= all.size() && charAt(stop + unit) == '\n') {
                line.end = LineEnd::CrLf;
            } else {
                line.end = LineEnd::Cr;
            }
            next = stop + EndText(line.end).size() * unit;
        }
        const std::string_view raw = all.substr(line.rawStart, line.rawSize);
        std::optional<std::string> decoded;
        if (wide || !IsAscii(raw)) {
            decoded = sys::DecodeFileText(raw, c.encoding);
            if (*decoded == raw) decoded.reset();
        }
        if (decoded && c.textIsBytes) ownText(pos);
        if (c.textIsBytes) {
            line.textStart = line.rawStart;
            line.textSize = line.rawSize;
        } else {
            line.textStart = c.text.size();
            c.text += decoded ? *decoded : raw;
            line.textSize = c.text.size() - line.textStart;
        }
        c.Classify(line);
        c.lines.push_back(line);
        pos = next;
    }
    return c;
}

// Only the first section of the name is searched, and in it the first key of the name,
// whether or not that line has a value.
Location IniFile::Contents::Find(std::string_view section, std::string_view key) const {
    section = Trim(section);
    key = Trim(key);
    Location at;
    // Lines before the first section header belong to a section without a name.
    bool inside = section.empty();
    at.sectionFound = inside;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            if (inside) break;
            if (EqualNoCase(NameOf(line), section)) {
                inside = at.sectionFound = true;
                at.insertAt = i + 1;
            }
        } else if (line.kind == LineKind::Entry && inside) {
            if (EqualNoCase(NameOf(line), key)) {
                at.keyLine = i;
                break;
            }
            at.insertAt = i + 1;
        }
    }
    return at;
}

// A text that the ANSI code page cannot hold turns the whole file into UTF-16 with its mark,
// the form the profile functions themselves read as Unicode: nothing is lost or replaced by "?".
std::string IniFile::Contents::Encode() const {
    std::string out(bytes.substr(0, markSize));
    out.reserve(bytes.size() + 1024);
    bool fits = true;
    for (const Line& line : lines) {
        if (!line.written) {
            out.append(bytes, line.rawStart, line.rawSize);
        } else if (const std::optional<std::string> encoded = sys::EncodeFileText(TextOf(line), encoding)) {
            out += *encoded;
        } else {
            fits = false;
            break;
        }
        AppendEncoded(out, EndText(line.end), encoding);
    }
    out.append(bytes, bytes.size() - strayTail, strayTail);
    if (fits) return out;

    std::string all;
    for (const Line& line : lines) {
        all += TextOf(line);
        all += EndText(line.end);
    }
    return std::string(kUtf16LEBom) + sys::EncodeFileText(all, sys::FileEncoding::Utf16LE).value_or(std::string());
}

std::string IniWriteErrorText(std::string_view fullPath) { return std::string(fullPath) + names::text::kCannotWrite; }

IniWriteError::IniWriteError(const std::string& fullPath)
    : std::runtime_error(IniWriteErrorText(fullPath)), fileName_(fullPath) {}

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

IniFile::Contents& IniFile::Loaded() const {
    if (!contents_) {
        std::optional<std::string> bytes = sys::ReadWholeFile(fileName_);
        contents_ = std::make_unique<Contents>(Contents::Parse(bytes ? std::move(*bytes) : std::string()));
        contents_->readable = bytes.has_value();
    }
    return *contents_;
}

std::string IniFile::ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const {
    const Contents& file = Loaded();
    const Location at = file.Find(section, ident);
    if (!at.keyLine) return std::string(defaultValue);
    const LineInfo info = Classify(file.TextOf(file.lines[*at.keyLine]));
    if (!info.value) return std::string(defaultValue);
    return CutToUtf16Units(Unquote(*info.value), kMaxTextUnits);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view ident, std::int32_t defaultValue) const {
    return ParseInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));

    // A file that exists but cannot be read is not replaced by one that lacks its contents.
    Contents& file = Loaded();
    if (!file.readable) throw IniWriteError(sys::FullPath(fileName_));

    LineEnd lineEnd = sys::NativeLineEnd() == "\r\n" ? LineEnd::CrLf : LineEnd::Lf;
    for (const Line& line : file.lines) {
        if (line.end != LineEnd::None) {
            lineEnd = line.end;
            break;
        }
    }

    const Location at = file.Find(section, ident);
    if (at.keyLine) {
        // The key keeps its spelling in the file; the blanks around it go.
        Line& line = file.lines[*at.keyLine];
        file.SetText(line, std::string(file.NameOf(line)) + "=" + std::string(value));
    } else {
        std::vector<Line> added;
        if (!at.sectionFound) added.push_back(file.NewLine("[" + std::string(Trim(section)) + "]", lineEnd));
        added.push_back(file.NewLine(std::string(Trim(ident)) + "=" + std::string(value), lineEnd));
        const std::size_t insertAt = at.sectionFound ? at.insertAt : file.lines.size();
        if (insertAt > 0 && file.lines[insertAt - 1].end == LineEnd::None) {
            file.lines[insertAt - 1].end = lineEnd;
        }
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
    }
    // A first line of a file without a mark that starts with the UTF-8 mark's bytes (a key of
    // the unnamed section spelt with U+FEFF first) would be read as the mark: a blank before it
    // keeps the name, as blanks before names do not count.
    Line& first = file.lines.front();
    if (first.written && file.markSize == 0 && file.TextOf(first).substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        file.SetText(first, " " + std::string(file.TextOf(first)));
    }

    unsaved_ = true;
    if (batchDepth_ == 0) Save();
}

void IniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
    WriteString(section, ident, value == INT32_MIN ? std::string("$80000000") : std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void IniFile::Save() {
    if (!unsaved_) return;
    unsaved_ = false;
    // The user's own settings folder is made with the first save into it.
    const std::string folder = sys::FolderOf(fileName_);
    if (!folder.empty()) sys::CreateFolders(folder);
    const bool saved = sys::ReplaceFileContents(fileName_, contents_->Encode());
    // The next use reads what the file now holds, new or old.
    contents_.reset();
    if (!saved) throw IniWriteError(sys::FullPath(fileName_));
}

void IniFile::Discard() {
    unsaved_ = false;
    contents_.reset();
}

IniFile::Batch::Batch(IniFile& file) : file_(file) { ++file_.batchDepth_; }

IniFile::Batch::~Batch() {
    if (!open_) return;
    if (--file_.batchDepth_ == 0) file_.Discard();
}

void IniFile::Batch::Commit() {
    if (!open_) return;
    open_ = false;
    if (--file_.batchDepth_ == 0) file_.Save();
}

std::string IniFileName(std::string_view executablePath) {
    const std::size_t nameStart = sys::FolderOf(executablePath).size();
    const std::size_t dot = executablePath.rfind('.');
    const std::size_t stemEnd = dot != std::string_view::npos && dot >= nameStart ? dot : executablePath.size();
    return std::string(executablePath.substr(0, stemEnd)) + names::kIniExtension;
}

std::string IniFileName() { return IniFileName(sys::ExecutablePath()); }

}  // namespace tarbelo
