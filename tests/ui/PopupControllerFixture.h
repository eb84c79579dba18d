// A pop-up window's logic on the recording fake, with a settings file in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ExternalNames.h"
#include "FakePlatform.h"
#include "PopupController.h"
#include "TempFolder.h"

namespace tarbelo::test {

// The [System] section of a settings file this version of the program has run with before: its
// start-up writes no version and shows no first-run about box.
inline const std::string kSeenVersion = "[System]\nVersion=" + std::to_string(names::kProgramVersion) + "\n";

class PopupControllerTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path iniPath = folder.Path() / "tarbelo.Ini";
    FakePlatform platform;
    IniSettingsStore store{iniPath.string()};
    PopupController controller{platform.Platform(), store};

    void WriteSettings(const std::string& text) { WriteTextFile(iniPath, text); }

    // Start-up as the program runs it, then a clean log for what the test does next.
    void Start() {
        controller.Start();
        platform.calls.clear();
    }

    void Press(Key key, bool ctrl = false) { controller.OnKeyDown(FakeKeyPress(key, ctrl)); }
    void Type(const std::string& keysToPress) {
        for (const char c : keysToPress) {
            switch (c) {
                case '+':
                    Press(Key::Add);
                    break;
                case '/':
                    Press(Key::Divide);
                    break;
                case '\r':
                    Press(Key::Return);
                    break;
                default:
                    Press(static_cast<Key>(c));
                    break;
            }
        }
    }
};

}  // namespace tarbelo::test
