#include "UnixPrograms.h"

#include <windows.h>

namespace tarbelo::e2e {

std::optional<int> RunUnixProgram(const std::vector<std::string>& argv) {
    using SpawnFn = LONG(WINAPI*)(char* const*, int);
    // Cast through void(*)(): the one function type that converts to any other without warning.
    static const auto spawn = reinterpret_cast<SpawnFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    if (!spawn || argv.empty()) return std::nullopt;
    std::vector<std::string> copies(argv);
    std::vector<char*> pointers;
    for (std::string& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return static_cast<int>(spawn(pointers.data(), 1));
}

}  // namespace tarbelo::e2e
