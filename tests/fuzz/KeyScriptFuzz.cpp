// The headless driver on arbitrary lines: the key-script parser alone, then one session
// running every line. No fault; each answer is one line holding one valid JSON object, in
// UTF-8 whenever the lines were.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CliSession.h"
#include "Extended.h"
#include "FuzzInput.h"
#include "KeyScript.h"

namespace tarbelo::test {
namespace {

// Decodes one sequence per round: the lead byte gives the length, the following bytes add six bits
// each, and the finished code point is then checked for range. An empty string counts as valid.
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte choose the length: 0xE3 >> 4 is 14, so three bytes. A
        // stray continuation byte (0x80 to 0xBF) or 0xF8 and above matches no pattern and gives 0.
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The length test must come before the inner loop, which reads s[i + k] without a bound of
        // its own.
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // The bit pattern alone is not enough: C0 80 decodes to 0, which fits in one byte, so the
        // two-byte form is overlong. Surrogates and values above 0x10FFFF are refused too.
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// A strict JSON reader (RFC 8259) that only says whether the text is one object.
class JsonChecker {
public:
    explicit JsonChecker(std::string_view text) : s_(text) {}
    // Value accepts any JSON value, so the first character is tested here, and the text must be
    // used up afterwards: "{} {}" fails because the position stops at the second brace.
    bool IsObject() {
        Blank();
        if (Peek() != '{' || !Value(0)) return false;
        Blank();
        return i_ == s_.size();
    }

private:
    // The cast to unsigned char keeps bytes from 0x80 up positive, so that -1 can only mean the
    // end of the text.
    int Peek() const { return i_ < s_.size() ? static_cast<unsigned char>(s_[i_]) : -1; }
    void Blank() {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r') ++i_;
    }
    bool Literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    bool Value(int depth) {
        // Value and Container call each other, so this bounds the recursion. The outermost value
        // has depth 0; one at depth 65 makes the whole text fail.
        if (depth > 64) return false;
        Blank();
        switch (Peek()) {
            case '{':
                return Container(depth, '}', true);
            case '[':
                return Container(depth, ']', false);
            case '"':
                return String();
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                return Number();
        }
    }
    // Entered with the position on the opening bracket. The empty container is handled before the
    // loop, so after a comma another member is required: "[1,]" fails when Value meets the
    // bracket.
    bool Container(int depth, char close, bool object) {
        ++i_;
        Blank();
        if (Peek() == close) {
            ++i_;
            return true;
        }
        for (;;) {
            Blank();
            if (object) {
                if (Peek() != '"' || !String()) return false;
                Blank();
                if (Peek() != ':') return false;
                ++i_;
            }
            if (!Value(depth + 1)) return false;
            Blank();
            if (Peek() == ',') {
                ++i_;
                continue;
            }
            if (Peek() != close) return false;
            ++i_;
            return true;
        }
    }
    bool String() {
        ++i_;
        for (;;) {
            const int c = Peek();
            // Refuses the end of the text and raw control characters, a line feed included. Bytes
            // from 0x80 up pass, since IsUtf8 judges the encoding separately.
            if (c < 0 || c < 0x20) return false;
            ++i_;
            if (c == '"') return true;
            if (c != '\\') continue;
            // At the end of the text this is -1 and the step below moves past the end, which does
            // no harm because the escape is then refused and nothing more is read.
            const int e = Peek();
            ++i_;
            if (e == 'u') {
                for (int k = 0; k < 4; ++k, ++i_) {
                    const int h = Peek();
                    if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'))) return false;
                }
            } else if (std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) == std::string_view::npos || e < 0) {
                return false;
            }
        }
    }
    bool Digits() {
        const std::size_t start = i_;
        while (Peek() >= '0' && Peek() <= '9') ++i_;
        return i_ > start;
    }
    bool Number() {
        if (Peek() == '-') ++i_;
        // A leading zero stands alone: in "01" the number ends after the 0, and the caller fails
        // on the 1 left over.
        if (Peek() == '0') {
            ++i_;
        } else if (!Digits()) {
            return false;
        }
        if (Peek() == '.') {
            ++i_;
            if (!Digits()) return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++i_;
            if (Peek() == '+' || Peek() == '-') ++i_;
            if (!Digits()) return false;
        }
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// The views point into the caller's text, which must outlive them. At most 64 lines are taken, and
// a final line feed adds no empty line: "a\n" gives one line, "a\n\n" two.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < 64) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // as the driver reads
        lines.push_back(line);
        // Without this, npos + 1 would wrap to 0, nothing would be removed and the last line would
        // repeat until the limit.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace
}  // namespace tarbelo::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarbelo;
    using namespace tarbelo::test;
    EnsureExtendedPrecision();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = Lines(text);

    for (const std::string_view line : lines) {
        const KeyScript script = ParseKeyLine(line);
        if (script.invalid) {
            Check(script.presses.empty() && !script.invalid->empty(), "a malformed line presses nothing and says why",
                  Escaped(line));
        } else {
            // Every press comes from at least one character; only an empty line presses nothing.
            Check(script.presses.size() <= line.size() && (script.presses.empty() == line.empty()),
                  "a valid line presses one key per character or name", Escaped(line));
        }
    }

    // One session takes all lines in order, so state left by one line meets the next.
    cli::CliSession session;
    bool allUtf8 = true;  // a clipboard text stays in the answers of later lines
    for (const std::string_view line : lines) {
        // Once a line is not UTF-8 this stays false, so the encoding check is dropped for that
        // answer and all later ones, while the other two still apply.
        allUtf8 = allUtf8 && IsUtf8(line);
        const std::string out = session.RunLine(line);
        const std::string detail = "line <" + Escaped(line) + ">\nout  <" + Escaped(out) + ">";
        Check(out.find('\n') == std::string::npos && out.find('\r') == std::string::npos, "an answer is one line",
              detail);
        Check(JsonChecker(out).IsObject(), "an answer is one JSON object", detail);
        Check(!allUtf8 || IsUtf8(out), "UTF-8 lines get UTF-8 answers", detail);
    }
    return 0;
}
