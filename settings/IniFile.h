// The settings file: a Windows-style INI file, read and written key by key, never cached.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace tarbelo {

// "<full path> に書き込めません": the text of a refused write, without the full stop that the
// application's error report adds.
std::string IniWriteErrorText(std::string_view fullPath);

// A write that the platform refused; what() is IniWriteErrorText of the file's full path.
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::string& fullPath);
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

// The syntax is that of the Windows private-profile functions, so that files they wrote read
// the same: names match without regard to ASCII case, blanks around names and values do not
// count, the first of two equal sections or keys wins, one pair of matching quotes around a
// value is dropped. A write changes or adds one line and keeps every other line as it was.
// The file is in the ANSI code page on Windows (UTF-16 when it starts with that mark or when
// a text does not fit the code page) and in UTF-8 elsewhere.
class IniFile {
public:
    // Touches no file.
    explicit IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }

    // At most 1023 UTF-16 units; a present key with an empty value gives "".
    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view defaultValue) const;
    // Decimal, "$hex" or "0xhex"; anything else, or out of range, gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view ident,
                             std::int32_t defaultValue) const;
    // Any number but 0 is true.
    bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;

    // Each write replaces the file in one step; throws IniWriteError when that is refused.
    // A value is cut at its first line break, which would otherwise start a line of its own.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

private:
    std::string fileName_;
};

// The executable's path with the extension of its file name replaced by ".Ini"; a name
// without a dot gets ".Ini" appended. Both "/" and "\" end a folder name.
std::string IniFileName(std::string_view executablePath);
// The settings file beside the running executable.
std::string IniFileName();

}  // namespace tarbelo
