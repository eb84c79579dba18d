// One way into the program from Qt's signals, events and notifiers: a handler that throws is
// reported to one sink, and no exception unwinds through Qt's event loop (which ends the program).
#pragma once

#include <exception>
#include <utility>

#include "PopupView.h"

namespace tarbelo {

// Runs handler; what it throws goes to errors (lost while there is none yet).
template <typename Handler>
void RunGuarded(ErrorReport* errors, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        if (errors) errors->ReportError(e.what());
    } catch (...) {
        // Nothing of the program throws other kinds; there is no text to show for one.
    }
}

}  // namespace tarbelo
