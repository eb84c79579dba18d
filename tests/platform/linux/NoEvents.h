// A pop-up's events that go nowhere, for tests of the parts around a pop-up; a recorder
// overrides the ones it keeps.
#pragma once

#include <string>

#include "PopupView.h"

namespace tarbelo::test {

class NoEvents : public PopupEvents {
public:
    void OnHotKey() override {}
    void OnKeyDown(const KeyPress&) override {}
    void OnDeactivated() override {}
    void OnClose() override {}
    void OnDpiChanged() override {}
    void OnMenuCommand(MenuCommand) override {}
    void OnSecondStart() override {}
    void OnToggleRequest() override {}
    void ReportError(const std::string&) override {}
};

}  // namespace tarbelo::test
