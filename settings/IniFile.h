// The settings file: a Windows-style INI file. An object stands for one operation (start-up's
// reading, one save): it reads the file once, at its first use, and works on those lines.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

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
// value is dropped. A write changes or adds one line; every other line keeps its bytes, even
// bytes that are no valid text. The file is in the ANSI code page on Windows (UTF-16 when it
// starts with that mark or when a text does not fit the code page) and in UTF-8 elsewhere.
//
// Reads see the file as it was at the object's first use, with the object's own writes: a
// change by another program in between is not seen, and is lost where the object saves.
class IniFile {
public:
    // Touches no file.
    explicit IniFile(std::string fileName);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    const std::string& FileName() const { return fileName_; }

    // At most 1023 UTF-16 units; a present key with an empty value gives "".
    std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const;
    // Decimal from -2147483648 to 2147483647, "$hex" or "0xhex" of up to eight significant
    // digits (80000000 to FFFFFFFF are the negative numbers); anything else gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t defaultValue) const;
    // Any number but 0 is true.
    bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;

    // Outside a Batch each write replaces the file in one step; throws IniWriteError when that
    // is refused, or when the file exists but could not be read. A value is cut at its first
    // line break, which would otherwise start a line of its own.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    // -2147483648 is written as $80000000: older versions read decimal only up to 2147483647.
    void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

    // Several writes as one: while a Batch lives, writes change only the object, and Commit()
    // replaces the file once with all of them, so that a kill or a refusal leaves either the
    // old file or the new one. A Batch that ends without Commit() (an exception on the way)
    // drops its writes and leaves the file as it was. A Batch inside another one commits or
    // drops with the outer one.
    class Batch {
    public:
        explicit Batch(IniFile& file);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();
        // Throws IniWriteError when the file refuses the save; the object then holds the file
        // as it was.
        void Commit();

    private:
        IniFile& file_;
        bool open_ = true;
    };

private:
    struct Contents;
    Contents& Loaded() const;
    // Replaces the file with the object's lines, or throws and goes back to the file's.
    void Save();
    void Discard();

    std::string fileName_;
    mutable std::unique_ptr<Contents> contents_;
    int batchDepth_ = 0;
    bool unsaved_ = false;
};

// The executable's path with the extension of its file name replaced by ".Ini"; a name
// without a dot gets ".Ini" appended. Both "/" and "\" end a folder name.
std::string IniFileName(std::string_view executablePath);
// The settings file beside the running executable.
std::string IniFileName();

}  // namespace tarbelo
