/*
 * Starts, watches and ends processes through Win32 and looks up processes by executable name or
 * id. A Process owns one process handle: a move hands it over and leaves the source empty, and
 * destruction closes it without ending the process. Running, WaitExit and Kill ask the handle, not
 * the id, so they stay tied to the process that was started. The two free functions use no Process
 * and close the handles they open themselves.
 */
#include "Processes.h"

#include <tlhelp32.h>
#include <psapi.h>

#include <utility>

#include "SystemFiles.h"
#include "Utf16.h"

namespace tarbelo::e2e {

std::optional<Process> Process::Start(const std::wstring& exe, const std::wstring& arguments) {
    // The quotes keep a path with spaces together as the program's first argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    const std::wstring folder = sys::Widen(sys::FolderOf(sys::Narrow(exe)));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, hence the mutable buffer. A null folder lets
    // the new process inherit the caller's current directory.
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return std::nullopt;
    CloseHandle(pi.hThread);
    Process process;
    process.handle_ = pi.hProcess;
    process.pid_ = pi.dwProcessId;
    return process;
}

Process::~Process() {
    if (handle_) CloseHandle(handle_);
}

// The emptied source has no handle left, so its destructor does not close the one moved here.
Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        if (handle_) CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

bool Process::Running() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::WaitExit(Millis timeout) const {
    if (!handle_) return std::nullopt;
    // Polls with a zero wait instead of blocking on the handle, so that WaitUntil can serve this
    // thread's messages in between.
    if (!WaitUntil([this] { return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }, timeout)) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(handle_, &code);
    return code;
}

void Process::Kill() {
    if (Running()) {
        TerminateProcess(handle_, 1);
        // TerminateProcess returns before the process is gone, so give it up to 5 seconds to end.
        WaitForSingleObject(handle_, 5000);
    }
}

void Process::Detach() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
    pid_ = 0;
}

std::vector<DWORD> ProcessesNamed(std::wstring_view name) {
    std::vector<DWORD> pids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return pids;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is filled in first.
    entry.dwSize = sizeof entry;
    const std::wstring wanted(name);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, wanted.c_str()) == 0) pids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return pids;
}

std::optional<MemoryUse> MemoryOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return std::nullopt;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    std::optional<MemoryUse> use;
    // The larger structure begins with the plain one's fields; the size passed asks for
    // PrivateUsage as well.
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        use = MemoryUse{counters.WorkingSetSize, counters.PeakWorkingSetSize, counters.PrivateUsage};
    CloseHandle(process);
    return use;
}

}  // namespace tarbelo::e2e
