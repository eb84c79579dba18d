// Which settings file a run uses: beside the executable for a portable copy (one carried on a
// stick keeps its settings with it), else the user's own file.
#pragma once

#include <functional>
#include <string>

namespace tarbelo {

// Asked once, at start-up. isPortableCopy answers for the executable's folder (with its
// separator at the end) whether the program runs as a portable copy there: each system has its
// rule. userFolder gives the front end's per-user folder with a separator at the end
// ("%APPDATA%\Tarbelo\", "$XDG_CONFIG_HOME/tarbelo/"), or "" when there is none; it is asked
// only for a copy that is not portable, and the file's first save creates it. Without a
// per-user folder the file beside the executable stays, and its saves are refused as they
// would be anyway.
std::string ChooseSettingsFile(const std::string& executablePath, const std::function<std::string()>& userFolder,
                               const std::function<bool(const std::string& folder)>& isPortableCopy);

// The same where a copy is portable wherever its folder takes new files (Windows: an installed
// program lies in Program Files, which does not).
std::string ChooseSettingsFile(const std::string& executablePath, const std::function<std::string()>& userFolder);

}  // namespace tarbelo
