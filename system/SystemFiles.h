// File services the settings file needs from the platform: whole-file read, atomic replace,
// the file's text encodings, and where the executable lives. Paths and texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarbelo::sys {

// The file's bytes; empty when there is no such file; nothing when it exists but cannot be
// read, or is no regular file (a FIFO, a device: never waited for), as a writer must then
// leave it alone rather than replace what it could not see.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The file's size in bytes, without reading it; 0 when there is no such file; nothing when it
// exists but its size cannot be had (a folder, no access).
std::optional<std::uintmax_t> FileSize(const std::string& path);

// Writes bytes to "<path>.tmp" beside the file (beside the file a symbolic link names),
// flushes it and moves it over the file in one step, so that a crash or a full disk leaves
// either the old file or the new one. The name is fixed, as the program runs once per user: a
// save never needs two, and kills cannot pile them up. A stale one from a killed save is
// replaced. Another program holding the file open for a moment is waited out for up to a
// second. Fails (false) on a read-only file, an unwritable folder or any I/O error; the old
// file is then untouched and the new one removed. beforeReplace runs once the new file is
// complete and flushed; a test returns false from it to stand for a failure at the worst moment.
bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         const std::function<bool()>& beforeReplace = {});

// Removes the "<path>.tmp" that a save killed before its move left; start-up calls it.
void RemoveReplaceLeftover(const std::string& path);

// How a file's bytes, after any byte-order mark, are text. Native is the system's ANSI code
// page on Windows and UTF-8 elsewhere.
enum class FileEncoding : std::uint8_t { Native, Utf8, Utf16LE, Utf16BE };

std::string DecodeFileText(std::string_view bytes, FileEncoding encoding);
// Nothing when the encoding cannot hold the text (only Native on Windows can fail so).
std::optional<std::string> EncodeFileText(std::string_view utf8, FileEncoding encoding);

// The line end of a text file that the program starts: CR LF on Windows, LF elsewhere.
std::string_view NativeLineEnd();

// Full path of the running executable.
std::string ExecutablePath();

// The folder part of a path, with its last separator; "" for a bare name. Both "/" and "\\"
// end a folder name, whatever the build.
std::string FolderOf(std::string_view path);

// Whether the folder takes a new file now: one is made and removed again, so that permission
// bits, access lists, read-only media and locked folders all answer as a save would meet them.
bool CanCreateFilesIn(const std::string& folder);

// Makes the folder and the missing folders above it; true when it is there afterwards.
bool CreateFolders(const std::string& folder);

// The path made absolute against the working folder (on Windows also with . and .. resolved,
// as the system resolves them); the path itself when that fails.
std::string FullPath(const std::string& path);

// Where programs keep their users' own settings, with a separator at the end: %APPDATA%\ on
// Windows, $XDG_CONFIG_HOME/ (or ~/.config/) elsewhere; "" when there is none.
std::string UserSettingsRoot();

}  // namespace tarbelo::sys
