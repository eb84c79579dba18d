#include "Json.h"

namespace tarbelo::cli {

std::string JsonQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0x0F];
                } else {
                    out += c;
                }
        }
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

JsonObject& JsonObject::AddString(std::string_view key, std::string_view text) {
    return AddRaw(key, JsonQuoted(text));
}

JsonObject& JsonObject::AddBool(std::string_view key, bool value) {
    return AddRaw(key, value ? "true" : "false");
}

JsonObject& JsonObject::AddInt(std::string_view key, std::int64_t value) {
    return AddRaw(key, std::to_string(value));
}

JsonObject& JsonObject::AddNull(std::string_view key) { return AddRaw(key, "null"); }

std::string InvalidJson(std::string_view reason) {
    return JsonObject().AddString("invalid", reason).Text();
}

}  // namespace tarbelo::cli
