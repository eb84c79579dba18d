// CliSession: the headless driver's pop-up window. The same engine and key map as the real
// window, with the target, the clipboard and the labels kept as plain values; one input line
// in, one JSON line out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/CalcUnit.h"
#include "ui/KeyMap.h"
#include "ui/UsKeyboard.h"

namespace tarbelo::cli {

enum class CliOption { NoDirectEnter, ValueRecycle, ShowMemorySign, Target };

class CliSession final : private KeyMapHost {
public:
    // As the program's first start: the settings file's defaults, a target window, a
    // clipboard without text, the window shown and its labels filled.
    CliSession();

    // A key line, a ':' command or an empty line (without its line end).
    std::string RunLine(std::string_view line);

    // What the ':' commands do.
    void SetOption(CliOption option, bool on);
    void SetClipboard(std::optional<std::string> text) { Clipboard_ = std::move(text); }
    void ResetCalculator();  // a new engine; the options stay
    std::string StateJson() const;

private:
    void UpdateDisplay() override;
    void DeliverText(const std::string& text) override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void Hide() override;

    std::unique_ptr<TCalculator> Calculator_;
    UsKeyboard Keys_;
    bool NoDirectEnter_ = true;
    bool ValueRecycle_ = true;
    bool ShowMemorySign_ = true;
    bool Target_ = true;
    std::optional<std::string> Clipboard_;
    bool Visible_ = true;
    std::string Typed_;  // delivered to the target during the current line
    std::string InfoLabel_;
    std::string BaseLabel_;
    std::string DigitLabel_;
};

}  // namespace tarbelo::cli
