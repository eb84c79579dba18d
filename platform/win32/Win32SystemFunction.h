// Functions of system libraries looked up when first needed: some are missing on older Windows
// versions, and a library that start-up does not need should not cost start-up time.
#pragma once

#include <windows.h>

namespace tarbelo {

// Nothing when the library or the function is missing. Only the system folder is searched, so a
// library of the same name beside the program is never loaded. Cast through void(*)(): the one
// function type that converts to any other without warning.
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (!handle) handle = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!handle) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

}  // namespace tarbelo
