/*
 * Joins the display's texts with single spaces into one line; the returning overload passes a
 * fresh string to the filling one, which does the work.
 */
#include "SpokenDisplay.h"

#include <initializer_list>

namespace tarbelo {

std::string SpokenDisplay(std::string_view display, const InfoLines& info, std::string_view base) {
    std::string spoken;
    SpokenDisplay(display, info, base, spoken);
    return spoken;
}

void SpokenDisplay(std::string_view display, const InfoLines& info, std::string_view base, std::string& spoken) {
    // A whole number shows with a trailing point, which nobody reads out.
    if (display.size() > 1 && display.back() == '.') display.remove_suffix(1);
    // The views must not point into spoken, since clearing it would spoil them before they are
    // read.
    spoken.clear();
    for (const std::string_view part :
         {display, base, std::string_view(info.operatorSign), std::string_view(info.memorySign)}) {
        if (part.empty()) continue;
        if (!spoken.empty()) spoken += ' ';
        spoken += part;
    }
}

}  // namespace tarbelo
