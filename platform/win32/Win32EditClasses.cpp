#include "Win32EditClasses.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

namespace tarbelo {

namespace {

bool SameWithoutCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

// The system's own edit controls, the toolkits' that subclass them (Delphi's VCL, Visual
// Basic 6) and Scintilla, which reads posted characters itself.
constexpr std::wstring_view kClassicEditClasses[] = {
    L"Edit",          L"RICHEDIT",  L"RichEdit20A", L"RichEdit20W", L"RICHEDIT50W", L"RICHEDIT60W",    L"RichEditD2D",
    L"RichEditD2DPT", L"Scintilla", L"TEdit",       L"TMemo",       L"TRichEdit",   L"ThunderTextBox", L"ThunderRT6TextBox",
};
// Windows Forms names its wrappers of the system's controls after them, with the application's
// own suffix: "WindowsForms10.EDIT.app.0.141b42a_r6_ad1".
constexpr std::wstring_view kClassicEditPrefixes[] = {L"WindowsForms10.EDIT.", L"WindowsForms10.RichEdit20"};

}  // namespace

bool IsClassicEditClass(std::wstring_view className) {
    return std::any_of(std::begin(kClassicEditClasses), std::end(kClassicEditClasses),
                       [&](std::wstring_view known) { return SameWithoutCase(className, known); }) ||
           std::any_of(std::begin(kClassicEditPrefixes), std::end(kClassicEditPrefixes), [&](std::wstring_view prefix) {
               return className.size() >= prefix.size() && SameWithoutCase(className.substr(0, prefix.size()), prefix);
           });
}

}  // namespace tarbelo
