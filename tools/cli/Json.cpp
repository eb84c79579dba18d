#include "Json.h"

#include <array>
#include <cstring>

namespace tarbelo::cli {

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, or 0: no overlong forms,
// no surrogates, nothing beyond U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead == 0xE0)
        length = 3, low = 0xA0;
    else if (lead == 0xED)
        length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF)
        length = 3;
    else if (lead == 0xF0)
        length = 4, low = 0x90;
    else if (lead == 0xF4)
        length = 4, high = 0x8F;
    else if (lead >= 0xF1 && lead <= 0xF3)
        length = 4;
    else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// Bytes that go into a string literal as they are: printable ASCII other than the quote and
// the backslash. The rest are escaped or checked as UTF-8.
constexpr std::array<bool, 256> MakePlainBytes() {
    std::array<bool, 256> plain{};
    for (int b = 0x20; b < 0x7F; ++b) plain[static_cast<std::size_t>(b)] = b != '"' && b != '\\';
    return plain;
}
constexpr std::array<bool, 256> kPlainBytes = MakePlainBytes();

}  // namespace

// A byte that is not part of well-formed UTF-8 (the clipboard may hold any bytes) becomes
// \u00XX of its value, as if it were Latin-1, so that every line stays valid UTF-8 and JSON.
// The real character U+00XX comes out as its UTF-8 bytes, so the two differ in the raw line.
std::string JsonQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendJsonQuoted(out, text);
    return out;
}

void AppendJsonQuoted(std::string& out, std::string_view text) {
    out += '"';
    AppendJsonEscaped(out, text);
    out += '"';
}

void AppendJsonEscaped(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + JsonEscapedBound(text.size()));
    char* const end = WriteJsonEscaped(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* WriteJsonEscaped(char* to, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto put = [&to](std::string_view s) {
        std::memcpy(to, s.data(), s.size());
        to += s.size();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // The common case, a byte at a time.
        if (kPlainBytes[byte]) {
            *to++ = c;
            ++i;
            continue;
        }
        std::size_t length = 1;
        switch (c) {
            case '"':
                put("\\\"");
                break;
            case '\\':
                put("\\\\");
                break;
            case '\b':
                put("\\b");
                break;
            case '\f':
                put("\\f");
                break;
            case '\n':
                put("\\n");
                break;
            case '\r':
                put("\\r");
                break;
            case '\t':
                put("\\t");
                break;
            default:
                length = byte < 0x20 ? 0 : Utf8SequenceLength(text.substr(i));
                if (length != 0) {
                    put(text.substr(i, length));
                } else {
                    const char escaped[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F]};
                    put(std::string_view(escaped, sizeof escaped));
                    length = 1;
                }
        }
        i += length;
    }
    return to;
}

void JsonObject::AddKey(std::string_view key) {
    if (body_.size() > 1) body_ += ", ";
    AppendJsonQuoted(body_, key);
    body_ += ": ";
}

JsonObject& JsonObject::AddString(std::string_view key, std::string_view text) {
    AddKey(key);
    AppendJsonQuoted(body_, text);
    return *this;
}

JsonObject& JsonObject::AddBool(std::string_view key, bool value) {
    AddKey(key);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::AddInt(std::string_view key, std::int64_t value) {
    AddKey(key);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::AddNull(std::string_view key) {
    AddKey(key);
    body_ += "null";
    return *this;
}

std::string InvalidJson(std::string_view reason) {
    JsonObject json;
    json.AddString("invalid", reason);
    return std::move(json).Text();
}

}  // namespace tarbelo::cli
