#include "SettingsFile.h"

#include "ExternalNames.h"
#include "IniFile.h"
#include "SystemFiles.h"

namespace tarbelo {

std::string ChooseSettingsFile(const std::string& executablePath, const std::function<std::string()>& userFolder,
                               const std::function<bool(const std::string& folder)>& isPortableCopy) {
    std::string beside = IniFileName(executablePath);
    std::string folder = sys::FolderOf(beside);
    if (folder.empty()) folder = ".";
    if (isPortableCopy(folder)) return beside;
    const std::string own = userFolder ? userFolder() : std::string();
    if (own.empty()) return beside;
    return own + names::kUserSettingsFile;
}

std::string ChooseSettingsFile(const std::string& executablePath, const std::function<std::string()>& userFolder) {
    return ChooseSettingsFile(executablePath, userFolder, sys::CanCreateFilesIn);
}

}  // namespace tarbelo
