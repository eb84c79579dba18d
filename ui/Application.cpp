#include <string>

#include "Application.h"
#include "ExternalNames.h"

namespace tarbelo {

namespace {

// The mutex is held from the check until the message loop has ended, also when start-up throws.
class SingleInstanceHold {
public:
    explicit SingleInstanceHold(AppPlatform& app) : app_(app) {}
    ~SingleInstanceHold() { app_.ReleaseSingleInstance(); }
    SingleInstanceHold(const SingleInstanceHold&) = delete;
    SingleInstanceHold& operator=(const SingleInstanceHold&) = delete;

private:
    AppPlatform& app_;
};

}  // namespace

int RunApplication(AppPlatform& app) {
    // Created in one step: a check followed by a creation would let two instances slip through.
    if (!app.AcquireSingleInstance(names::kMutexName)) return 0;
    const SingleInstanceHold hold(app);

    app.SetTitle(names::kApplicationTitle);
    app.CreateMainWindow();
    return app.RunMessageLoop();
}

}  // namespace tarbelo
