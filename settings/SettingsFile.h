// Which settings file a run uses: beside the executable where that folder can be written (the
// program carried on a stick keeps its settings with it), else the user's own file.
#pragma once

#include <functional>
#include <string>

namespace tarbelo {

// Asked once, at start-up. userFolder gives the front end's per-user folder with a separator at
// the end ("%APPDATA%\Tarbelo\", "$XDG_CONFIG_HOME/tarbelo/"), or "" when there is none; it is
// asked only when the executable's folder takes no new files, and the file's first save creates
// it. Without a per-user folder the file beside the executable stays, and its saves are refused
// as they would be anyway.
std::string ChooseSettingsFile(const std::string& executablePath, const std::function<std::string()>& userFolder,
                               const std::function<bool(const std::string& folder)>& canCreateFilesIn);

// The same with the system's file services.
std::string ChooseSettingsFile(const std::string& executablePath, const std::function<std::string()>& userFolder);

}  // namespace tarbelo
