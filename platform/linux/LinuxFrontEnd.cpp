#include "LinuxFrontEnd.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "AtspiCaret.h"
#include "IniFile.h"
#include "InputMethodCalculator.h"
#include "InstanceLock.h"
#include "LinuxWindowSystem.h"
#include "WaylandSession.h"
#include "WaylandWindowSystem.h"
#include "QtDialogs.h"
#include "QtGuard.h"
#include "QtMenus.h"
#include "QtPopupWindow.h"
#include "QtTrayShell.h"
#include "QtX11.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "SettingsStore.h"
#include "SystemFiles.h"
#include "X11Desktop.h"
#include "XConnection.h"

namespace tarbelo {

namespace {

// A window manager gives a shown window the focus within milliseconds; a refusal costs this.
constexpr auto kShowFocusTimeout = std::chrono::milliseconds(200);
// How long a later start waits for the running instance to answer, as on Windows.
constexpr auto kSecondStartWait = std::chrono::seconds(2);

// A folder or file the single instance could not use, for the user.
std::string Described(const x11::InstanceLock::Refusal& refusal) {
    if (refusal.error == 0) return names::text::kInstanceFolderShared + refusal.path;
    return refusal.path + " (" + std::strerror(refusal.error) + ")";
}

}  // namespace

LinuxFrontEnd::LinuxFrontEnd(std::string executablePath, x11::Services services, Request request)
    : executablePath_(std::move(executablePath)), services_(services), request_(request) {
    if (services_ != x11::Services::X11) return;
    conn_ = x11::XConnection::Open();
    if (!conn_) throw std::runtime_error("No X server: DISPLAY names none that answers.");
    desktop_ = std::make_unique<x11::X11Desktop>(*conn_);
    // Tracked from start-up, so that the caret is known at the first hot key.
    caret_ = x11::AtspiCaret::Start();
}

LinuxFrontEnd::~LinuxFrontEnd() = default;

bool LinuxFrontEnd::AcquireSingleInstance(const std::string&) {
    // One instance per user and display: a second X session of the user runs its own.
    if (!lockFolder_ && lockName_.empty()) {
        std::vector<x11::InstanceLock::Refusal> refused;
        lockFolder_ = x11::InstanceLock::RuntimeFolder(&refused);
        lockName_ = services_ == x11::Services::X11 ? x11::InstanceLock::NameForDisplay(std::getenv("DISPLAY"))
                                                    : wayland::LockNameForCompositor(std::getenv("WAYLAND_DISPLAY"));
        // Nowhere safe for a lock: this instance runs without one rather than not at all.
        if (!lockFolder_) {
            std::string text = names::text::kInstanceUnlocked;
            for (const auto& refusal : refused) text += "\n" + Described(refusal);
            ShowMessageBox(text, names::kApplicationTitle, MessageKind::Error, {});
        }
    }
    if (!lockFolder_) return true;
    x11::InstanceLock::Result result = x11::InstanceLock::Acquire(*lockFolder_, lockName_);
    switch (result.status) {
        case x11::InstanceLock::Status::AlreadyRunning:
            return false;
        case x11::InstanceLock::Status::Failed:
            ShowMessageBox(names::text::kInstanceUnlocked + Described(*result.refusal), names::kApplicationTitle,
                           MessageKind::Error, {});
            return true;
        case x11::InstanceLock::Status::First:
            break;
    }
    instance_ = std::move(result.lock);
    // Held without a socket: later starts find the lock and say this one does not answer.
    if (result.refusal) {
        ShowMessageBox(names::text::kInstanceUnreachable + Described(*result.refusal), names::kApplicationTitle,
                       MessageKind::Error, {});
    }
    if (instance_->FileDescriptor() < 0) return true;
    instanceNotifier_ = std::make_unique<QSocketNotifier>(instance_->FileDescriptor(), QSocketNotifier::Read);
    QObject::connect(instanceNotifier_.get(), &QSocketNotifier::activated, instanceNotifier_.get(),
                     [this] { ShowRequested(); });
    return true;
}

void LinuxFrontEnd::ReleaseSingleInstance() {
    instanceNotifier_.reset();
    instance_.reset();
}

bool LinuxFrontEnd::AskRunningInstanceToShow() {
    if (!lockFolder_) return false;
    // The asking and the waiting in between share one time limit from the first question on.
    const auto now = std::chrono::steady_clock::now();
    if (!askDeadline_) askDeadline_ = now + kSecondStartWait;
    if (now < *askDeadline_ &&
        x11::InstanceLock::AskRunningToShow(*lockFolder_, lockName_, *askDeadline_,
                                            request_ == Request::Toggle ? x11::InstanceLock::Request::Toggle
                                                                        : x11::InstanceLock::Request::Show) ==
            x11::InstanceLock::Answer::Shown) {
        return true;
    }
    if (std::chrono::steady_clock::now() >= *askDeadline_ && !toldNoAnswer_) {
        toldNoAnswer_ = true;
        ShowMessageBox(names::text::kInstanceNotAnswering, names::kApplicationTitle, MessageKind::Error, {});
    }
    return false;
}

void LinuxFrontEnd::Wait(std::chrono::milliseconds time) {
    // Never past the time limit, and up to it exactly: the next question then finds it over.
    if (askDeadline_ && std::chrono::steady_clock::now() + time >= *askDeadline_) {
        std::this_thread::sleep_until(*askDeadline_);
        return;
    }
    std::this_thread::sleep_for(time);
}

void LinuxFrontEnd::ShowRequested() {
    for (const x11::InstanceLock::Request request : instance_->TakeRequests()) {
        if (!events_) break;
        RunGuarded(events_, [this, request] {
            if (request == x11::InstanceLock::Request::Toggle) {
                events_->OnToggleRequest();
            } else {
                events_->OnSecondStart();
            }
        });
    }
}

std::unique_ptr<SettingsStore> LinuxFrontEnd::MakeSettingsStore() {
    std::string path = ChooseSettingsFile(executablePath_, &UserSettingsFolder, &IsPortableCopyFolder);
    // For the program's run, as long as the instance: browsers and Qt 6 applications tell their
    // caret only while the session has an assistive client.
    const Settings settings = ReadSettings(IniFile(path));
    if (settings.accessibility) accessibility_ = x11::AccessibilityPresence::TurnOn();
    // On Linux the option is the file's alone, read at start: the portal is asked once for the run.
    typingRequested_ = settings.delivery == DeliveryOption::Keyboard;
    return std::make_unique<IniSettingsStore>(std::move(path));
}

std::unique_ptr<MenuSystem> LinuxFrontEnd::MakeMenus() {
    auto menus = std::make_unique<QtMenus>();
    menus_ = menus.get();
    return menus;
}

std::unique_ptr<TrayShell> LinuxFrontEnd::MakeTrayShell(TrayIconRegistry& icons, ErrorReport& errors) {
    auto tray = std::make_unique<QtTrayShell>(icons, &errors);
    // Said where the user looks for the program, before its icon is added.
    if (wayland::InputMethodCalculatorRuns(QDBusConnection::sessionBus()))
        tray->SetTipNote(names::text::kInputMethodCalculator);
    if (!desktop_) tray->LetHostShowMenu(menus_->HostedTrayMenu());
    return tray;
}

std::unique_ptr<PopupView> LinuxFrontEnd::MakePopup(const std::string& title, PopupEvents& events) {
    auto popup = std::make_unique<QtPopupWindow>(title, *menus_, events);
    popup_ = popup.get();
    events_ = &events;
    screenReader_ = x11::ScreenReaderWatch::Start();
    popup->SetKeysFirstCheck([this] { return !screenReader_ || !screenReader_->On(); });
    menus_->SetCommandHandler(
        [&events](MenuCommand command) { RunGuarded(&events, [&] { events.OnMenuCommand(command); }); });
    // A Wayland compositor places, raises and focuses the window itself.
    if (!desktop_) return popup;
    popup->SetShowHooks(
        [this](WindowRef window) {
            desktop_->MarkPopUp(static_cast<xcb_window_t>(window), ToolkitConnection());
        },
        [this](WindowRef window) {
            // Qt's own request may be refused as focus stealing; a pager's is not. Sent after the
            // map on Qt's connection, and waited for, so that the window has the focus once shown
            // and a late report of an earlier loss of focus can be told from a new one
            // (SetFocusCheck).
            const auto own = static_cast<xcb_window_t>(window);
            desktop_->RequestActivation(own, ToolkitConnection());
            desktop_->WaitForFocus(own, kShowFocusTimeout);
        });
    popup->SetFocusCheck([this](WindowRef window) {
        const auto own = static_cast<xcb_window_t>(window);
        return desktop_->ActiveWindow() == own || desktop_->HasInputFocus(own);
    });
    return popup;
}

std::unique_ptr<WindowSystem> LinuxFrontEnd::MakeWindowSystem() {
    PopupEvents* events = events_;
    std::unique_ptr<WindowSystem> system;
    if (desktop_) {
        system = std::make_unique<LinuxWindowSystem>(*conn_, *desktop_, caret_.get(),
                                                     [events] { RunGuarded(events, [events] { events->OnHotKey(); }); });
    } else {
        system = std::make_unique<WaylandWindowSystem>(*popup_, *events_, typingRequested_);
    }
    system_ = system.get();
    return system;
}

std::unique_ptr<Dialogs> LinuxFrontEnd::MakeDialogs() {
    auto dialogs = std::make_unique<QtDialogs>(*system_, executablePath_, events_);
    menus_->SetBoxOpenCheck([own = dialogs.get()] { return own->BringOpenBoxToFront(); });
    return dialogs;
}

std::unique_ptr<AutoStartEntry> LinuxFrontEnd::MakeAutoStartEntry() {
    return std::make_unique<XdgAutoStartEntry>(sys::UserSettingsRoot());
}

namespace {

int endRequests[2] = {-1, -1};

void RequestEnd(int) {
    const char end = 1;
    (void)!::write(endRequests[1], &end, 1);
}

}  // namespace

int LinuxFrontEnd::RunMessageLoop() {
    // Ended by the session (SIGTERM at log-out, SIGHUP, Ctrl+C): the loop returns as after Exit,
    // so that what the program changed in the session is put back.
    std::unique_ptr<QSocketNotifier> ending;
    if (endRequests[0] < 0 && ::pipe2(endRequests, O_CLOEXEC | O_NONBLOCK) == 0) {
        ending = std::make_unique<QSocketNotifier>(endRequests[0], QSocketNotifier::Read);
        QObject::connect(ending.get(), &QSocketNotifier::activated, ending.get(), [] { QApplication::quit(); });
        struct sigaction action {};
        action.sa_handler = &RequestEnd;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
    }
    // The desktop shortcut started the program: it opens the pop-up once running, as it would
    // have asked a running instance to.
    if (request_ == Request::Toggle && events_) {
        QTimer::singleShot(0, [this] { RunGuarded(events_, [this] { events_->OnToggleRequest(); }); });
    }
    // Blocks in poll: while hidden the process wakes for nothing.
    return QApplication::exec();
}

}  // namespace tarbelo
