// The program's main block: one instance, the window, the message loop.
#pragma once

#include <string>

#include "AppPlatform.h"

namespace tarbelo {

// The help file beside the executable; both separators count, whatever the build.
std::string HelpFilePath(const std::string& executablePath);

// Returns the process exit code (0 for a second instance, which does nothing).
int RunApplication(AppPlatform& app, const std::string& executablePath);

}  // namespace tarbelo
