// One-line JSON objects for the headless driver: keys in the order added, UTF-8 strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarbelo::cli {

// The text as a JSON string literal in UTF-8. Well-formed UTF-8 passes through as it is; the
// quote, the backslash and the control characters below 0x20 are escaped, and so is each byte
// that is no part of well-formed UTF-8, as \u00XX of its value.
std::string JsonQuoted(std::string_view text);
// The same appended to out.
void AppendJsonQuoted(std::string& out, std::string_view text);
// The literal's inside alone, appended to out: the pieces of one literal may be escaped in
// turn where each ends on a whole UTF-8 sequence.
void AppendJsonEscaped(std::string& out, std::string_view text);
// The most bytes the inside of a literal of n bytes takes: \u00XX for each.
constexpr std::size_t JsonEscapedBound(std::size_t n) { return 6 * n; }
// The inside written at to, which has JsonEscapedBound(text.size()) bytes of room; returns its end.
char* WriteJsonEscaped(char* to, std::string_view text);

// Builds {"key": value, ...} with the separators ": " and ", ".
class JsonObject {
public:
    JsonObject& AddString(std::string_view key, std::string_view text);
    JsonObject& AddBool(std::string_view key, bool value);
    JsonObject& AddInt(std::string_view key, std::int64_t value);
    JsonObject& AddNull(std::string_view key);
    // The object; it is finished by this and takes no more.
    std::string Text() && {
        body_ += '}';
        return std::move(body_);
    }
    std::string Text() const& { return body_ + "}"; }

private:
    // Starts the member: the separator, the quoted key and ": ".
    void AddKey(std::string_view key);
    std::string body_ = Started();
    static std::string Started() {
        std::string body;
        body.reserve(256);  // a driver's state line, in one allocation
        body += '{';
        return body;
    }
};

// {"invalid": "reason"}: what a malformed line prints.
std::string InvalidJson(std::string_view reason);

}  // namespace tarbelo::cli
