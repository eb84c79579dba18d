// The about box on Qt: labels, link fields and the memo placed by LayoutAboutBox from the texts as
// this desktop's faces draw them; the decisions are AboutBox's.
#pragma once

#include <functional>
#include <string>

#include "AboutBox.h"
#include "Help.h"

class QDialog;

namespace tarbelo {

struct AboutBoxActions {
    std::function<void(const std::string& target)> openTarget;  // a link's "mailto:" or web address
    std::function<void(HelpTopic topic)> openHelp;
    // Shows the box made, modally, and returns once it has closed.
    std::function<void(QDialog& box)> run;
};

// Returns once the box has closed: OK, Esc, the close box or the close timer.
void ShowQtAboutBox(AboutBox box, const AboutBoxActions& actions);

}  // namespace tarbelo
