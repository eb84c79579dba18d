// Fuzz input taken apart from the front: small choices first, so that the bytes a mutation
// most often touches (the tail) are the text or file under test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarbelo::test {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    bool Empty() const { return rest_.empty(); }
    // 0 once the input is used up, so every input is a complete case.
    std::uint8_t Byte() {
        if (rest_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    bool Bool() { return (Byte() & 1) != 0; }
    std::uint32_t Uint32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return v;
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(Uint32()); }
    // Mostly small values near the interesting edges, sometimes any 32-bit value.
    std::int32_t Coordinate() {
        const std::uint8_t kind = Byte();
        switch (kind % 4) {
            case 0:
                return static_cast<std::int8_t>(Byte()) * 16;
            case 1: {
                const int high = Byte();  // one statement each: the order of reading is fixed
                return static_cast<std::int16_t>((high << 8) | Byte());
            }
            case 2:
                return (kind & 4) ? INT32_MAX - Byte() : INT32_MIN + Byte();
            default:
                return Int32();
        }
    }
    // A length-prefixed piece: one byte of length (0..255).
    std::string Piece() {
        const std::size_t wanted = Byte();  // before the size: Byte() shortens the rest
        const std::size_t n = std::min(wanted, rest_.size());
        std::string s(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return s;
    }
    std::string Rest() {
        std::string s(rest_);
        rest_ = {};
        return s;
    }

private:
    std::string_view rest_;
};

// A broken invariant: say which and crash, so libFuzzer keeps the input and a replay fails.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) Fail(what, detail);
}

// Bytes as C-style escapes, for failure reports.
inline std::string Escaped(std::string_view s, std::size_t max = 400) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < max; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    if (s.size() > max) out += "...(" + std::to_string(s.size()) + " bytes)";
    return out;
}

}  // namespace tarbelo::test
