#include "Win32RunKey.h"

#include <windows.h>

#include <vector>

#include "Win32Strings.h"

namespace tarbelo {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

Win32RunKey::Win32RunKey(std::string valueName) : valueName_(Widen(valueName)) {}

std::optional<std::string> Win32RunKey::Read() {
    // A REG_EXPAND_SZ value is read expanded, as the shell reads it at log-on: asking for REG_SZ
    // takes it too (asking for REG_EXPAND_SZ without RRF_NOEXPAND is refused).
    DWORD size = 0;
    const DWORD kinds = RRF_RT_REG_SZ;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, valueName_.c_str(), kinds, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, valueName_.c_str(), kinds, nullptr, value.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return Narrow(value.data());
}

bool Win32RunKey::Write(const std::string& commandLine) {
    const std::wstring value = Widen(commandLine);
    HKEY key = nullptr;
    // The key is there on every Windows, but may be missing from a new profile or Wine prefix.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        RegSetValueExW(key, valueName_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool Win32RunKey::Remove() {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, valueName_.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace tarbelo
