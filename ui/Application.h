// The program's main block: one instance, the window, the message loop.
#pragma once

#include <string>

#include "AppPlatform.h"

namespace tarbelo {

// Returns the process exit code (0 for a second instance, which does nothing).
int RunApplication(AppPlatform& app);

}  // namespace tarbelo
