// UTF-8 <-> UTF-16 (and the platform's wchar_t strings) in plain C++, the one conversion every
// layer uses. Never fails: malformed UTF-8 and unpaired surrogates come out as U+FFFD, so that
// a label, a message box or a test message still shows.
#pragma once

#include <string>
#include <string_view>

namespace tarbelo::sys {

// Each maximal ill-formed subsequence of the UTF-8 becomes one U+FFFD, as Unicode recommends
// (an overlong form, an encoded surrogate, a code point past U+10FFFF or a cut sequence).
std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

// wchar_t strings: UTF-16 where wchar_t has 16 bits (Windows' W API), UTF-32 elsewhere.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace tarbelo::sys
