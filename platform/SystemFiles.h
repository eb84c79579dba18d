// File services the settings file needs from the platform: whole-file read, atomic replace,
// the file's text encoding, and where the executable lives. Paths and texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarbelo::sys {

// The file's bytes, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes bytes to a file beside path and moves it over path in one step, flushed first.
// Fails (false) on a read-only file, an unwritable folder or any I/O error; the old file
// is then untouched.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Settings files keep the system's ANSI code page on Windows and UTF-8 elsewhere.
std::string FileTextToUtf8(std::string_view fileText);
std::string Utf8ToFileText(std::string_view utf8);

// Full path of the running executable.
std::string ExecutablePath();

}  // namespace tarbelo::sys
