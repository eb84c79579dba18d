/*
 * Does the file services through wide Win32 calls: UTF-8 paths and texts become UTF-16 on the way
 * in, and results come back as UTF-8. A save keeps a strict order: the target's attributes are
 * checked, a temporary file beside it is written, flushed and closed, and only then moved over the
 * target, with a bounded wait while another program holds it. A failure while writing or moving
 * skips the later steps and removes the temporary file. No state is kept between calls; Windows
 * errors come back as false, nothing, an empty string or the path as given.
 */
#include "SystemFiles.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarbelo::sys {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (valid()) ::CloseHandle(h_);
    }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    // Needs a valid handle. The member is cleared first, so that the destructor does not close the
    // handle a second time; the result lets a save count a failed close.
    bool Close() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

std::wstring ToWide(std::string_view text, UINT codePage) {
    // The API takes a length of 0 as an error. Otherwise the first call measures and the second
    // fills.
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// Nothing when a character has no form in the code page; best-fit look-alikes do not count,
// they would silently change a font name.
std::optional<std::string> FromWide(std::wstring_view wide, UINT codePage) {
    if (wide.empty()) return std::string();
    // For CP_UTF8 the API refuses both the best-fit flag and a used-default pointer, so these go
    // only with other code pages.
    const bool strict = codePage != CP_UTF8;
    const DWORD flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = strict ? &usedDefault : nullptr;
    const int n = ::WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, usedDefaultOut);
    // The measuring call already reports a replaced character, so the second call need not ask
    // again.
    if (n <= 0 || usedDefault) return std::nullopt;
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                          nullptr);
    return text;
}

std::wstring WidePath(const std::string& path) { return ToWide(path, CP_UTF8); }

std::wstring SwapBytes(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(((c & 0xFF) << 8) | ((c >> 8) & 0xFF));
    return text;
}

// Windows keeps wchar_t low byte first, so these raw bytes are UTF-16LE: "A" gives 41 00.
std::string WideBytes(const std::wstring& wide) {
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

// An odd last byte becomes U+FFFD.
std::wstring WideFromBytes(std::string_view bytes, bool bigEndian) {
    std::wstring wide(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        wide[i] = static_cast<wchar_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    if (bytes.size() % 2 != 0) wide.push_back(L'\xFFFD');
    return wide;
}

std::wstring TemporaryPathOf(const std::wstring& target) { return target + L".tmp"; }

// A stale temporary file may carry the hidden or read-only mark copied from the settings file,
// which would make both CREATE_ALWAYS and DeleteFileW refuse it.
void RemoveFile(const std::wstring& path) {
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(path.c_str());
}

// Whether a move over target was refused because somebody holds the file open, rather than
// because this user may not replace it. Windows reports both as ERROR_ACCESS_DENIED, and Wine
// refuses the move whenever the file is open at all: a holder leaves the file deletable by us,
// or refuses the delete access as a sharing violation; a plain refusal refuses it as access.
bool HeldOpenByOthers(const std::wstring& target) {
    // Shares everything, so a sharing violation here means that another handle was opened without
    // FILE_SHARE_DELETE. Nothing is deleted: the access is only asked for.
    const HANDLE probe = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return true;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Indexers, virus scanners and backup tools open a freshly written file for a moment: such a
// holder is waited out for a bounded time before the save counts as failed. A refusal of
// access fails at once.
bool MoveOver(const std::wstring& source, const std::wstring& target) {
    // Milliseconds. Only the pauses are counted, not the time inside the calls: tries come at 0,
    // 20, ... 1000, so at most 51 tries with 50 pauses.
    constexpr DWORD kPause = 20, kPatience = 1000;
    for (DWORD waited = 0;; waited += kPause) {
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // Read before HeldOpenByOthers, whose own calls would overwrite it.
        const DWORD error = ::GetLastError();
        const bool held =
            error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && HeldOpenByOthers(target));
        if (!held || waited >= kPatience) return false;
        ::Sleep(kPause);
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FileHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        // A missing folder counts as a missing file. Any other refusal, such as a folder in the
        // file's place, gives nothing, so that the caller can tell it from an empty file.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::string();
        return std::nullopt;
    }
    std::string bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        // An error midway drops what was read, so half a file is never taken for the whole;
        // success with 0 bytes is the end.
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(buffer, n);
    }
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, const std::function<bool()>& beforeReplace) {
    const std::wstring target = WidePath(path);
    // Only a missing file lets a first save go on. A missing folder gives ERROR_PATH_NOT_FOUND and
    // fails here, so the folder must be made beforehand, as with CreateFolders.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }

    const std::wstring temp = TemporaryPathOf(target);
    // CREATE_NEW below fails while a file of that name exists.
    RemoveFile(temp);
    bool ok = false;
    {
        FileHandle file(
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            ok = true;
            std::string_view rest = bytes;
            while (ok && !rest.empty()) {
                DWORD written = 0;
                // WriteFile takes a 32-bit length, so the text goes in pieces of at most 1 MiB:
                // 2.5 MiB takes three writes if each is complete. A write of 0 bytes counts as a
                // failure, or the loop might not end.
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 20));
                ok = ::WriteFile(file.get(), rest.data(), chunk, &written, nullptr) && written > 0;
                rest.remove_prefix(written);
            }
            ok = ok && ::FlushFileBuffers(file.get());
            // Close stands first so that it runs after a failed write too. The handle shares
            // nothing, so the move would be refused while it is open.
            ok = file.Close() && ok;
        }
    }
    // A hidden or archived settings file stays so.
    if (ok && attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(temp.c_str(), attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                         FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    ok = ok && (!beforeReplace || beforeReplace());
    ok = ok && MoveOver(temp, target);
    if (!ok) RemoveFile(temp);
    return ok;
}

void RemoveReplaceLeftover(const std::string& path) { RemoveFile(TemporaryPathOf(WidePath(path))); }

std::string DecodeFileText(std::string_view bytes, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Native:
            // The code page's bytes reach UTF-8 by way of UTF-16; a failed conversion gives an
            // empty text, not an error.
            return FromWide(ToWide(bytes, CP_ACP), CP_UTF8).value_or(std::string());
        case FileEncoding::Utf8:
            return std::string(bytes);
        case FileEncoding::Utf16LE:
            return FromWide(WideFromBytes(bytes, false), CP_UTF8).value_or(std::string());
        case FileEncoding::Utf16BE:
            return FromWide(WideFromBytes(bytes, true), CP_UTF8).value_or(std::string());
    }
    return std::string(bytes);
}

std::optional<std::string> EncodeFileText(std::string_view utf8, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Native:
            // CP_ACP is another number than CP_UTF8 even where the system's code page is UTF-8;
            // FromWide would then pass its strict arguments and the call would fail.
            if (::GetACP() == CP_UTF8) return std::string(utf8);
            return FromWide(ToWide(utf8, CP_UTF8), CP_ACP);
        case FileEncoding::Utf8:
            return std::string(utf8);
        case FileEncoding::Utf16LE:
            return WideBytes(ToWide(utf8, CP_UTF8));
        case FileEncoding::Utf16BE:
            // WideBytes gives the low byte first, so the units are swapped before: U+3042 is
            // written as 30 42. No byte-order mark is added.
            return WideBytes(SwapBytes(ToWide(utf8, CP_UTF8)));
    }
    return std::nullopt;
}

std::string_view NativeLineEnd() { return "\r\n"; }

bool CanCreateFilesIn(const std::string& folder) {
    // Without this, back() would have no character to look at, and an empty name names no folder
    // to try.
    if (folder.empty()) return false;
    std::wstring probe = WidePath(folder);
    if (probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
    // Named for the process, and gone with its handle even when the process is killed.
    probe += L".tarbelo-probe-" + std::to_wstring(::GetCurrentProcessId());
    // CREATE_NEW leaves an existing file of that name alone and fails instead. The probe vanishes
    // when file is destroyed, after the answer is taken.
    const FileHandle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                        nullptr));
    return file.valid();
}

std::string UserSettingsRoot() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == 0)
        return {};
    std::string root = FromWide(path, CP_UTF8).value_or(std::string());
    if (!root.empty() && root.back() != '\\') root += '\\';
    return root;
}

std::string ExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A path that does not fit is cut and n equals the buffer's size, so only a smaller n is a
        // whole path; else the buffer doubles, 260 to 520 and on.
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return FromWide(std::wstring_view(buffer.data(), n), CP_UTF8).value_or(std::string());
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::uintmax_t> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
        return std::nullopt;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    // Widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and low 5 give
    // 4294967301.
    return (std::uintmax_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

bool CreateFolders(const std::string& folder) {
    if (folder.empty()) return false;
    const std::wstring path = WidePath(folder);
    // Each folder on the way, from the top; those that exist (a drive, a share) refuse quietly.
    for (std::size_t i = 1; i < path.size(); ++i) {
        // For "C:\a\b" this tries "C:" and "C:\a", and the call after the loop makes the last
        // folder. Results are ignored; the attributes read at the end decide.
        if (path[i] == L'\\' || path[i] == L'/') ::CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
    ::CreateDirectoryW(path.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullPath(const std::string& path) {
    const std::wstring wide = WidePath(path);
    // With no buffer the call returns the length including the final null, with one the length
    // without it: "C:\a.ini" gives 9, then 8. A second result of 9 or more means the path grew in
    // between, and the given path is returned.
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return path;
    full.resize(written);
    return FromWide(full, CP_UTF8).value_or(path);
}

}  // namespace tarbelo::sys
