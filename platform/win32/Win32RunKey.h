// The program's value under HKCU\Software\Microsoft\Windows\CurrentVersion\Run: what starts it
// when the user logs on to Windows.
#pragma once

#include <optional>
#include <string>

#include "StartWithSystem.h"

namespace tarbelo {

class Win32RunKey final : public AutoStartEntry {
public:
    // The value of that name (names::kStartWithSystemEntry for the program; tests take another).
    explicit Win32RunKey(std::string valueName);

    std::optional<std::string> Read() override;
    bool Write(const std::string& commandLine) override;
    bool Remove() override;
    bool PathsIgnoreCase() const override { return true; }

private:
    std::wstring valueName_;
};

}  // namespace tarbelo
