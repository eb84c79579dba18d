/*
 * Gives each test a folder of its own under the system's temporary directory and removes it with
 * the object. Names go in and come out as UTF-8 and are converted at the path boundary. Put and
 * Get move raw bytes, while PutText, FileText and WithNativeLineEnds translate between a test's
 * UTF-8 text with plain newlines and the platform's encoding and line ends.
 */
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <type_traits>

#include "SystemFiles.h"
#include "Utf16.h"

namespace tarbelo::test {

// Windows paths hold UTF-16: the conversion is the program's own, not the library's.
std::filesystem::path PathFromUtf8(std::string_view utf8) {
    // This is no template, so both branches are compiled on every platform and sys::Widen must be
    // declared on each.
    if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>)
        return sys::Widen(utf8);
    else
        return std::string(utf8);
}

namespace {
// The type of path.native() picks the overload; the other one stays unused on that platform.
[[maybe_unused]] std::string Utf8Of(const std::wstring& native) { return sys::Narrow(native); }
[[maybe_unused]] std::string Utf8Of(const std::string& native) { return native; }
}  // namespace

std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8Of(path.native()); }

TempFolder::TempFolder() {
    // The counter separates folders made within one clock tick of the same process.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("tarbelo-ini-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Read-only leftovers of a test must not keep the folder alive.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(std::string_view name) const { return Utf8FromPath(path_ / PathFromUtf8(name)); }

void TempFolder::Put(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path_ / PathFromUtf8(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::PutText(std::string_view name, std::string_view utf8) const {
    Put(name, sys::EncodeFileText(utf8, sys::FileEncoding::Native).value());
}

std::string TempFolder::Get(std::string_view name) const {
    // A file that is missing or cannot be opened gives an empty string, not an error.
    std::ifstream in(path_ / PathFromUtf8(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(Utf8FromPath(entry.path().filename()));
    // Directory order is unspecified; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileText(std::string_view bytes) {
    // A byte order mark decides the encoding and is dropped; without one, as in an empty file, the
    // native encoding is assumed.
    if (bytes.substr(0, 2) == "\xFF\xFE") return sys::DecodeFileText(bytes.substr(2), sys::FileEncoding::Utf16LE);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    return sys::DecodeFileText(bytes, sys::FileEncoding::Native);
}

// Expects bare newlines; other characters, a carriage return included, are copied as they are.
std::string WithNativeLineEnds(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += sys::NativeLineEnd();
        else
            out += c;
    }
    return out;
}

}  // namespace tarbelo::test
