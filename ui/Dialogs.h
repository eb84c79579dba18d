// The program's modal dialogs and the shell's "open", as the window logic asks for them. A front
// end implements this; each Show* returns when the dialog has closed.
#pragma once

#include <optional>
#include <string>

#include "ConfigDialog.h"

namespace tarbelo {

enum class AboutMode {
    Menu,      // the top panel only, until the user closes it
    FirstRun,  // the whole box, closing itself after a while unless the user turns to it
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void ShowAboutBox(AboutMode mode) = 0;
    // A modal dialog of the program is open: bring it to the front (a click on the tray icon).
    virtual void BringModalToFront() = 0;
    // The shell's "open" on a file, a web address or a "mailto:" address; false when refused.
    // When nothing opens it, the front end tells the user (the Windows shell does so itself).
    virtual bool OpenDocument(const std::string& target) = 0;
    // The configuration dialog, loaded with values (its behaviour is ConfigDialogPresenter's):
    // the values chosen on OK, none on Cancel.
    virtual std::optional<ConfigValues> ShowConfigDialog(const ConfigValues& values) = 0;
};

}  // namespace tarbelo
