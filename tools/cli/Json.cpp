#include "Json.h"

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

}  // namespace

// A byte that is not part of well-formed UTF-8 (the clipboard may hold any bytes) becomes
// \u00XX of its value, as if it were Latin-1, so that every line stays valid UTF-8 and JSON.
// The real character U+00XX comes out as its UTF-8 bytes, so the two differ in the raw line.
std::string JsonQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    const auto escape = [&](unsigned char byte) {
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    };
    while (!text.empty()) {
        const char c = text.front();
        const auto byte = static_cast<unsigned char>(c);
        std::size_t length = 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    escape(byte);
                } else if ((length = Utf8SequenceLength(text)) != 0) {
                    out += text.substr(0, length);
                } else {
                    escape(byte);
                    length = 1;
                }
        }
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

JsonObject& JsonObject::AddRaw(std::string_view key, std::string_view json) {
    if (body_.size() > 1) body_ += ", ";
    body_ += JsonQuoted(key);
    body_ += ": ";
    body_ += json;
    return *this;
}

JsonObject& JsonObject::AddString(std::string_view key, std::string_view text) { return AddRaw(key, JsonQuoted(text)); }

JsonObject& JsonObject::AddBool(std::string_view key, bool value) { return AddRaw(key, value ? "true" : "false"); }

JsonObject& JsonObject::AddInt(std::string_view key, std::int64_t value) { return AddRaw(key, std::to_string(value)); }

JsonObject& JsonObject::AddNull(std::string_view key) { return AddRaw(key, "null"); }

std::string InvalidJson(std::string_view reason) { return JsonObject().AddString("invalid", reason).Text(); }

}  // namespace tarbelo::cli
