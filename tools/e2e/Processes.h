// Processes: starting, waiting for and ending them, finding them by name, their memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Waits.h"

namespace tarbelo::e2e {

class Process {
public:
    Process() = default;
    // The working folder is the executable's.
    static std::optional<Process> Start(const std::wstring& exe, const std::wstring& arguments = {});
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return handle_; }
    bool Running() const;
    // The exit code, when the process ended within the timeout.
    std::optional<DWORD> WaitExit(Millis timeout) const;
    void Kill();
    // Lets the process go on after this object is gone.
    void Detach();

private:
    HANDLE handle_ = nullptr;
    DWORD pid_ = 0;
};

// Process ids whose executable file name is name (case-insensitive), e.g. L"tarbelo.exe".
std::vector<DWORD> ProcessesNamed(std::wstring_view name);

struct MemoryUse {
    std::uint64_t workingSet = 0;
    std::uint64_t peakWorkingSet = 0;
    std::uint64_t privateBytes = 0;
};
std::optional<MemoryUse> MemoryOf(DWORD pid);

}  // namespace tarbelo::e2e
