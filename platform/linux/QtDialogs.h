// The program's modal dialogs on Qt (the about box and the configuration dialog, one at a time)
// and the desktop's "open" for help pages and links.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

#include "AboutBox.h"
#include "Dialogs.h"
#include "Help.h"
#include "PopupView.h"
#include "WindowSystem.h"

namespace tarbelo {

// A tiling compositor (sway) tiles a toplevel window unless it has a parent or a fixed size: on
// Wayland a dialog or menu without a parent keeps the size its contents ask for, and so floats
// as it does elsewhere. One with a parent floats above it as it is.
void KeepOwnSize(QWidget& window);

class QtDialogs final : public Dialogs {
public:
    // system shows the help's messages; executablePath locates the help pages; errors takes
    // what a request of the user in a dialog throws (none: lost).
    QtDialogs(WindowSystem& system, std::string executablePath, ErrorReport* errors = nullptr);

    // Dialogs. A second ShowAboutBox while one is open brings that one to the front instead.
    void ShowAboutBox(AboutMode mode) override;
    void BringModalToFront() override;
    // The desktop's handler for a file (its browser for a page), a web or a "mailto:" address.
    // When none opens it, a message box says so and names the target, as the Windows shell
    // does: at once, or once the desktop's opener has given up.
    bool OpenDocument(const std::string& target) override;
    std::optional<ConfigValues> ShowConfigDialog(const ConfigValues& values) override;

    // The same box with its settings given (tests: a short close interval, contact addresses).
    void ShowAboutBox(AboutBox box);
    // Whether one of the program's dialogs or a message box is open; if so, it comes to the front.
    bool BringOpenBoxToFront();
    // The dialog that is open (tests, BringModalToFront); nullptr when none is.
    QDialog* OpenDialog() const { return open_; }

private:
    void OpenHelpTopic(HelpTopic topic) { OpenHelp(topic, executablePath_, *this, system_); }
    // Shown and brought to the front: the window manager keeps a new window of a program the
    // user did not click behind the application in front.
    int RunInFront(QDialog& dialog);
    void TellNothingOpens(const std::string& target);

    WindowSystem& system_;
    std::string executablePath_;
    ErrorReport* errors_;
    QPointer<QDialog> open_;
    // The openers' reports stop with this object.
    QObject openers_;
};

}  // namespace tarbelo
