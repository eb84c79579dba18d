// The help: HTML pages in a folder beside the executable, opened with the shell's "open".
#pragma once

#include <string>

#include "Dialogs.h"
#include "WindowSystem.h"

namespace tarbelo {

enum class HelpTopic { Contents, Caution, History, HotKey, Design, Function };

// "help\caution.html" beside "C:\Apps\tarbelo.exe", with the separator the executable's path
// uses; the contents page (index.html) for Contents.
std::string HelpPagePath(const std::string& executablePath, HelpTopic topic);

// Opens the topic's page. When the page is missing (no file, or an empty one), a message box
// with the application's title names the path looked for and nothing is opened. False when
// nothing was opened; the callers, like the links, tell the user nothing more.
bool OpenHelp(HelpTopic topic, const std::string& executablePath, Dialogs& dialogs, WindowSystem& system);

}  // namespace tarbelo
