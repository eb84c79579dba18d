// CliSession: the headless driver's pop-up window. The program's own window logic
// (PopupController) on a platform of plain values; one input line in, one JSON line out.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HeadlessPlatform.h"
#include "KeyScript.h"
#include "PopupController.h"
#include "UsKeyboard.h"

namespace tarbelo::cli {

enum class CliOption { NoDirectEnter, ValueRecycle, ShowMemorySign, Target };

class CliSession final {
public:
    // As the program's first start: the settings file's defaults, a target window, a
    // clipboard without text, the window shown and its labels filled.
    CliSession();

    // A key line, a ':' command or an empty line (without its line end).
    std::string RunLine(std::string_view line);
    // The same answer appended to out, which a caller may keep from line to line.
    void RunLine(std::string_view line, std::string& out);

    // What the ':' commands do.
    void SetOption(CliOption option, bool on);
    void SetClipboard(std::optional<std::string> text) { platform_.SetClipboard(std::move(text)); }
    void ResetCalculator();  // a new engine; the options stay
    std::string StateJson() const;
    void AppendStateJson(std::string& out) const;

private:
    // Every line starts as after a hot-key press over the editor: the window shown, nothing typed.
    void PopUp();
    // The US layout's press for a stroke, looked up once per key and modifiers.
    const KeyPress& Press(const KeyStroke& stroke);

    HeadlessPlatform platform_;
    NullSettingsStore store_;
    std::unique_ptr<PopupController> controller_;
    Settings settings_;
    bool target_ = true;
    std::string typed_;
    static constexpr std::size_t kPressCodes = 256;
    std::array<std::optional<KeyPress>, kPressCodes * 4> presses_{};
    KeyPress other_;
    // A line's strokes and presses, their room kept.
    KeyScript script_;
    std::vector<KeyPress> pressed_;
    mutable std::string scratch_;  // where the state line is written
};

}  // namespace tarbelo::cli
