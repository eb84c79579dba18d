#include "Help.h"

#include "ExternalNames.h"
#include "SystemFiles.h"

namespace tarbelo {

namespace {

const char* PageName(HelpTopic topic) {
    switch (topic) {
        case HelpTopic::Caution:
            return names::help::kCaution;
        case HelpTopic::History:
            return names::help::kHistory;
        case HelpTopic::HotKey:
            return names::help::kHotKey;
        case HelpTopic::Design:
            return names::help::kDesign;
        case HelpTopic::Function:
            return names::help::kFunction;
        case HelpTopic::Contents:
            break;
    }
    return nullptr;
}

}  // namespace

std::string HelpPagePath(const std::string& executablePath, HelpTopic topic) {
    const std::string folder = sys::FolderOf(executablePath);
    // The executable's own separator, so that the path shown in a message reads naturally.
    const char separator = folder.empty() ? '/' : folder.back();
    std::string path = folder + names::kHelpFolder + separator;
    if (const char* page = PageName(topic)) {
        path += page;
        path += names::kHelpPageExtension;
    } else {
        path += names::kHelpContentsPage;
    }
    return path;
}

bool OpenHelp(HelpTopic topic, const std::string& executablePath, Dialogs& dialogs, WindowSystem& system) {
    const std::string path = HelpPagePath(executablePath, topic);
    // No size: something that is no file (a folder, a FIFO that would keep a browser waiting),
    // or out of reach; no browser could show it either.
    const std::optional<std::uintmax_t> size = sys::FileSize(path);
    if (!size || *size == 0) {
        system.ShowMessage(std::string(names::text::kHelpPageMissing) + "\n" + path, names::kApplicationTitle,
                           MessageKind::Error);
        return false;
    }
    return dialogs.OpenDocument(path);
}

}  // namespace tarbelo
