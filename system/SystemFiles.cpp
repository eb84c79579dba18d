/*
 * Path and folder helpers over std::filesystem that report failure through their results, using
 * error codes for the file system calls.
 */
#include "SystemFiles.h"

#include <filesystem>
#include <string>

namespace tarbelo::sys {

std::string FolderOf(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    // The char8_t string marks the bytes as UTF-8; a plain std::string would be read in the ANSI
    // code page on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::optional<std::uintmax_t> FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), error);
    if (!error) return size;
    // Looks at the link itself, so a symbolic link to a missing target counts as existing and
    // gives nothing, not 0.
    const auto status = std::filesystem::symlink_status(PathOf(path), error);
    if (status.type() == std::filesystem::file_type::not_found) return 0;
    return std::nullopt;
}

bool CreateFolders(const std::string& folder) {
    if (folder.empty()) return false;
    const std::filesystem::path path = PathOf(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // this check.
    return std::filesystem::is_directory(path, error);
}

}  // namespace tarbelo::sys
