/*
 * Keeps the start-up entry in step with a wanted on or off state. IsOn extracts the path from the
 * stored command line and compares it with executablePath_. Set asks IsOn first and writes or
 * removes only on a difference.
 */
#include "StartWithSystem.h"

#include <algorithm>
#include <utility>

namespace tarbelo {

namespace {

// Letters outside A to Z must match byte for byte.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string StartCommandLine(const std::string& executablePath) { return "\"" + executablePath + "\""; }

std::string ProgramOfCommandLine(const std::string& commandLine) {
    const std::string line = Trimmed(commandLine);
    if (line.empty() || line.front() != '"') return line;
    const auto close = line.find('"', 1);
    // Text after the closing quote is dropped; without one, the rest of the line counts as the
    // path.
    return line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

StartWithSystem::StartWithSystem(AutoStartEntry& entry, std::string executablePath)
    : entry_(entry), executablePath_(std::move(executablePath)) {}

bool StartWithSystem::IsOn() {
    const auto command = entry_.Read();
    if (!command) return false;
    const std::string program = ProgramOfCommandLine(*command);
    if (!entry_.PathsIgnoreCase()) return program == executablePath_;
    return std::equal(program.begin(), program.end(), executablePath_.begin(), executablePath_.end(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

bool StartWithSystem::Set(bool on) {
    const bool wasOn = IsOn();
    // An entry naming another program counts as off, so Set(false) leaves it in place and returns
    // true.
    if (on == wasOn) return true;
    return on ? entry_.Write(StartCommandLine(executablePath_)) : entry_.Remove();
}

}  // namespace tarbelo
