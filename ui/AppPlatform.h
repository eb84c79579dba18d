// The process around the window: single instance, the window's creation and the message loop.
#pragma once

#include <string>

namespace tarbelo {

class AppPlatform {
public:
    virtual ~AppPlatform() = default;
    // Creates the named mutex in one step; false when another instance already holds it.
    virtual bool AcquireSingleInstance(const std::string& name) = 0;
    virtual void ReleaseSingleInstance() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Creates the hidden pop-up window and its controller, and starts the controller.
    virtual void CreateMainWindow() = 0;
    virtual int RunMessageLoop() = 0;
};

}  // namespace tarbelo
