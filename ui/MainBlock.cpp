#include <string>

#include "ui/MainUnit.h"

namespace tarbelo {

namespace {

// The mutex is held from the check until the message loop has ended, also when start-up throws.
class SingleInstanceHold {
public:
    explicit SingleInstanceHold(AppPlatform& app) : App_(app) {}
    ~SingleInstanceHold() { App_.ReleaseSingleInstance(); }
    SingleInstanceHold(const SingleInstanceHold&) = delete;
    SingleInstanceHold& operator=(const SingleInstanceHold&) = delete;

private:
    AppPlatform& App_;
};

}  // namespace

std::string HelpFilePath(const std::string& executablePath) {
    const auto separator = executablePath.find_last_of("\\/");
    const std::string folder =
        separator == std::string::npos ? std::string() : executablePath.substr(0, separator + 1);
    return folder + kHelpFileName;
}

int RunMainBlock(AppPlatform& app, const std::string& executablePath) {
    // Created in one step: a check followed by a creation would let two instances slip through.
    if (!app.AcquireSingleInstance(kMutexName)) return 0;
    const SingleInstanceHold hold(app);

    app.SetTitle(kApplicationTitle);
    app.SetHelpFile(HelpFilePath(executablePath));
    app.CreateMainForm();
    return app.RunMessageLoop();
}

}  // namespace tarbelo
