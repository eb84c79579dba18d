#include "Application.h"

#include <chrono>
#include <optional>
#include <string>

#include "ExternalNames.h"

namespace tarbelo {

// The pop-up exists before the controller it reports to: its events wait here until the
// controller is made, and go nowhere once it is gone.
class Application::EventsRelay final : public PopupEvents {
public:
    void SetTarget(PopupEvents* target) { target_ = target; }

    void OnHotKey() override {
        if (target_) target_->OnHotKey();
    }
    void OnKeyDown(const KeyPress& press) override {
        if (target_) target_->OnKeyDown(press);
    }
    void OnDeactivated() override {
        if (target_) target_->OnDeactivated();
    }
    void OnClose() override {
        if (target_) target_->OnClose();
    }
    void OnDpiChanged() override {
        if (target_) target_->OnDpiChanged();
    }
    void OnMenuCommand(MenuCommand command) override {
        if (target_) target_->OnMenuCommand(command);
    }
    void OnSecondStart() override {
        if (target_) target_->OnSecondStart();
    }
    void OnToggleRequest() override {
        if (target_) target_->OnToggleRequest();
    }
    void ReportError(const std::string& text) override {
        if (target_) target_->ReportError(text);
    }

private:
    PopupEvents* target_ = nullptr;
};

Application::Application(FrontEnd& frontEnd)
    : relay_(std::make_unique<EventsRelay>()),
      store_(frontEnd.MakeSettingsStore()),
      menus_(frontEnd.MakeMenus()),
      tray_(frontEnd.MakeTrayShell(trayIcons_, *relay_)),
      popup_(frontEnd.MakePopup(names::kApplicationTitle, *relay_)),
      system_(frontEnd.MakeWindowSystem()),
      dialogs_(frontEnd.MakeDialogs()),
      autoStart_(frontEnd.MakeAutoStartEntry()),
      startWithSystem_(autoStart_ ? std::make_unique<StartWithSystem>(*autoStart_, frontEnd.ExecutablePath())
                                  : nullptr),
      controller_(
          std::make_unique<PopupController>(PopupPlatform{*system_, *popup_, *tray_, trayIcons_, *menus_, *dialogs_},
                                            *store_, frontEnd.ExecutablePath())) {
    controller_->SetStartWithSystem(startWithSystem_.get());
    relay_->SetTarget(controller_.get());
}

Application::~Application() {
    // The window is told nothing more once the logic is gone.
    relay_->SetTarget(nullptr);
}

void Application::Start() { controller_->Start(); }

namespace {

// The instance is held from the check until the message loop has ended, also when start-up
// throws.
class SingleInstanceHold {
public:
    explicit SingleInstanceHold(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    ~SingleInstanceHold() { frontEnd_.ReleaseSingleInstance(); }
    SingleInstanceHold(const SingleInstanceHold&) = delete;
    SingleInstanceHold& operator=(const SingleInstanceHold&) = delete;

private:
    FrontEnd& frontEnd_;
};

using namespace std::chrono_literals;

// How long a start waits for an instance that holds the name but answers nothing.
constexpr auto kWaitStep = 100ms;
constexpr int kWaitSteps = 20;

// Another instance holds the name. A running one shows its pop-up and this start ends; one that
// is ending answers nothing and lets the name go soon, and then this start runs (as it does
// when one still starting answers a little later). Empty when it runs, else the exit code.
std::optional<int> SecondStart(FrontEnd& frontEnd) {
    for (int step = 0;; ++step) {
        if (frontEnd.AskRunningInstanceToShow()) return 0;
        if (step == kWaitSteps) return 1;
        frontEnd.Wait(kWaitStep);
        if (frontEnd.AcquireSingleInstance(names::kMutexName)) return std::nullopt;
    }
}

}  // namespace

int RunApplication(FrontEnd& frontEnd) {
    // Taken in one step: a check followed by a creation would let two instances slip through.
    if (!frontEnd.AcquireSingleInstance(names::kMutexName)) {
        if (const auto code = SecondStart(frontEnd)) return *code;
    }
    const SingleInstanceHold hold(frontEnd);
    Application application(frontEnd);
    application.Start();
    return frontEnd.RunMessageLoop();
}

}  // namespace tarbelo
