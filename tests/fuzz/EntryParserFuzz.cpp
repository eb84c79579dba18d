// The paste and entry parser in every radix. Decimal results must equal, bit for bit, the
// C library's correctly rounded strtold in the "C" locale, while the process itself runs
// in a locale with a decimal comma; the integer radixes take 32-bit two's-complement patterns.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

#include "Calculator.h"
#include "Extended.h"
#include "FuzzInput.h"

namespace tarbelo::test {
namespace {

locale_t CLocale() {
    static const locale_t c = [] {
        // The engine must not depend on the process's locale: give it one with a decimal comma.
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "de_DE.utf8");
        return ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return c;
}

unsigned BaseOf(Radix radix) {
    switch (radix) {
        case Radix::Dec:
            return 10;
        case Radix::Hex:
            return 16;
        case Radix::Bin:
            return 2;
        case Radix::Oct:
            return 8;
    }
    return 10;
}

int DigitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

// A text the radix accepts: decimal digits with at most one point and at least one digit, or
// digits of the base alone.
bool WellFormed(const std::string& text, Radix radix) {
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (radix == Radix::Dec && c == '.' && !point) {
            point = true;
        } else if (DigitOf(c) < static_cast<int>(BaseOf(radix))) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The reference value of a well-formed text; none where the value does not fit.
std::optional<Extended> Reference(const std::string& text, Radix radix) {
    errno = 0;
    if (radix == Radix::Dec) {
        const Extended x = ::strtold_l(text.c_str(), nullptr, CLocale());
        if (std::isinf(x)) return std::nullopt;
        return x;
    }
    const unsigned long long v = ::strtoull_l(text.c_str(), nullptr, static_cast<int>(BaseOf(radix)), CLocale());
    if (errno == ERANGE || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<Extended>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

std::string Describe(Radix radix, const std::string& text, Extended got, std::optional<Extended> want) {
    return "radix " + std::to_string(static_cast<int>(radix)) + " text <" + Escaped(text) + "> got " + ToHex20(got) +
           " want " + (want ? ToHex20(*want) : std::string("a failure"));
}

// The entry text that typing the characters one by one leaves: letters count in either case,
// the first refused character ends the paste, digits beyond the radix's limit and a second
// point are dropped, a lone leading zero gives way and a leading point stands for "0.".
std::string TypedEntry(const std::string& text, Radix radix) {
    const std::size_t maxDigits = radix == Radix::Dec ? 14 : radix == Radix::Hex ? 8 : radix == Radix::Bin ? 16 : 11;
    std::string entry;
    std::size_t digits = 0;
    bool point = false;
    for (const char c : text) {
        const bool isPoint = radix == Radix::Dec && c == '.';
        if (!isPoint && DigitOf(c) >= static_cast<int>(BaseOf(radix))) break;
        if (isPoint ? (point || digits >= maxDigits) : digits >= maxDigits) continue;
        // A lone leading zero gives way to what follows; it does not count as a digit then.
        if (entry == "0") {
            entry.clear();
            digits = 0;
        }
        if (isPoint) {
            if (entry.empty()) {
                entry = "0";
                digits = 1;
            }
            entry += '.';
            point = true;
        } else {
            entry += c;
            ++digits;
        }
    }
    return entry;
}

}  // namespace
}  // namespace tarbelo::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarbelo;
    using namespace tarbelo::test;
    CLocale();
    EnsureExtendedPrecision();
    FuzzInput in(data, size);
    const std::uint8_t mode = in.Byte();
    const auto radix = static_cast<Radix>(mode & 3);
    const std::string text = in.Rest();

    // ParseEntry on the text as it is.
    {
        Calculator calc;
        const Extended got = calc.ParseEntry(radix, text);
        if (text.empty()) {
            Check(!calc.HasError() && BitsOf(got) == BitsOf(0.0L), "an empty entry is 0");
        } else if (!WellFormed(text, radix)) {
            Check(calc.HasError() && BitsOf(got) == BitsOf(0.0L), "a malformed entry fails and gives 0",
                  Describe(radix, text, got, std::nullopt));
        } else {
            const std::optional<Extended> want = Reference(text, radix);
            if (want) {
                Check(!calc.HasError() && BitsOf(got) == BitsOf(*want), "an entry converts as the reference does",
                      Describe(radix, text, got, want));
            } else {
                Check(calc.HasError(), "an entry beyond the range fails", Describe(radix, text, got, want));
            }
        }
    }

    // The same text pasted in the radix (an unknown radix leaves the calculator decimal).
    {
        Calculator calc;
        const auto chosen = (mode & 4) ? static_cast<Radix>(mode >> 3) : radix;
        calc.SetRadix(chosen);
        const Radix used = calc.CurrentRadix();
        Check(used == chosen || static_cast<unsigned>(chosen) > 3, "a known radix is taken");
        calc.InputText(text);
        const std::string entry = TypedEntry(text, used);
        const std::optional<Extended> want = entry.empty() ? std::optional<Extended>(0.0L) : Reference(entry, used);
        if (want) {
            Check(!calc.HasError() && BitsOf(calc.Input()) == BitsOf(*want), "a paste enters what it types",
                  "entry <" + Escaped(entry) + "> " + Describe(used, text, calc.Input(), want));
        } else {
            Check(calc.HasError(), "a paste beyond the range fails", Describe(used, text, calc.Input(), want));
        }
    }
    return 0;
}
