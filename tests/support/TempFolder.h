// A fresh folder per test for settings files, removed afterwards; paths are UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarbelo::test {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // Full UTF-8 path of a file in the folder.
    std::string File(std::string_view name) const;
    void Put(std::string_view name, std::string_view bytes) const;
    // The UTF-8 text in the encoding that settings files have on this platform.
    void PutText(std::string_view name, std::string_view utf8) const;
    // The file's bytes; "" when it is missing.
    std::string Get(std::string_view name) const;
    // Names of everything in the folder, sorted: shows leftovers of a failed save.
    std::vector<std::string> Names() const;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The settings file's text whatever its encoding: mark, then UTF-16 or the platform's own.
std::string FileText(std::string_view bytes);

// Text with each "\n" made the line end that new settings files get on this platform.
std::string WithNativeLineEnds(std::string_view text);

}  // namespace tarbelo::test
