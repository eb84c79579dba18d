// The headless driver's ':' commands (:set, :clip, :clip-none, :reset, :format, :parse).
#pragma once

#include <string>
#include <string_view>

namespace tarbelo::cli {

class CliSession;

// Runs one command line (starting with ':') and returns its JSON line: the state, the
// command's own result, or {"invalid": ...} with nothing changed.
std::string RunCommand(CliSession& session, std::string_view line);

}  // namespace tarbelo::cli
