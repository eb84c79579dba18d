// A text field that records what the calculator does to it, in place of an input context.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ImeCalculator.h"

namespace tarbelo::test {

class RecordingField final : public InputField {
public:
    void Commit(std::string_view utf8) override { committed += utf8; }
    void ShowPanel(const PanelLines& lines) override {
        panel = lines;
        shown = true;
    }
    void HidePanel() override { shown = false; }
    std::optional<std::string> ClipboardText() override { return clipboard; }
    bool SetClipboardText(const std::string& text) override {
        if (!ownsClipboard) return false;
        clipboard = text;
        return true;
    }

    std::string committed;
    PanelLines panel;
    bool shown = false;
    std::optional<std::string> clipboard;
    // Whether the field's display lets the input method own its clipboard.
    bool ownsClipboard = false;
};

}  // namespace tarbelo::test
