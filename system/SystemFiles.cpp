/*
 * Splits a path after its last separator, by one rule for every platform's build.
 */
#include "SystemFiles.h"

#include <string>

namespace tarbelo::sys {

std::string FolderOf(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

}  // namespace tarbelo::sys
