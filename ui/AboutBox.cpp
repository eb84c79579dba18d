#include "AboutBox.h"

#include <cstdio>

namespace tarbelo {

namespace {

// UTF-8, two bytes each.
constexpr const char* kGreek[24] = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
                                    "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};
constexpr char kLetters[] = " abcdefghijklmnopqrstuvwxyz";
constexpr int kLetterCount = sizeof kLetters - 1;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The build's rule for the contact address, name@host of these characters only: anything else
// in a "mailto:" handed to the shell could carry headers or a body, or open something else.
bool IsPlainAddress(const std::string& address) {
    const std::size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        const bool name = IsAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
        const bool host = IsAsciiAlnum(c) || c == '.' || c == '-';
        if (i != at && !(i < at ? name : host)) return false;
    }
    return true;
}

}  // namespace

std::string VersionText(std::int32_t versionNumber) {
    // A negative number has no meaning as a version; its parts are taken as if it were 0
    // rather than indexing the tables with negative numbers.
    const std::int32_t v = versionNumber < 0 ? 0 : versionNumber;
    const int build = v % 100;
    const int stage = (v / 100) % 100;
    const int minor = (v / 10000) % 100;
    const int major = v / 1000000;
    char number[32];
    std::snprintf(number, sizeof number, "%d.%2.2d", major, minor);
    std::string text = number;
    if (stage < 24) {
        text += kGreek[stage];
        text += std::to_string(build);
    } else if (build < kLetterCount) {
        text += kLetters[build];
    } else {
        text += "." + std::to_string(build);
    }
    return text;
}

AboutBox::AboutBox(AboutMode mode, std::int32_t versionNumber, int closeIntervalMs)
    : mode_(mode),
      versionNumber_(versionNumber),
      closeIntervalMs_(closeIntervalMs),
      mail_(LinkField::Mail(names::kContactEmail)),
      homePage_(LinkField::HomePage(names::kHomePageUrl)) {}

void AboutBox::SetContacts(const std::string& email, const std::string& homePageUrl) {
    mail_ = LinkField::Mail(email);
    homePage_ = LinkField::HomePage(homePageUrl);
}

std::string AboutBox::Title() const { return names::text::about::kTitle + VersionText(versionNumber_); }

Size AboutBox::ClientSize() const {
    return {about_layout::kClientWidth, FullView() ? about_layout::kFullClientHeight : about_layout::kTopPanelHeight};
}

std::optional<int> AboutBox::Shown() {
    if (mode_ != AboutMode::FirstRun || closeIntervalMs_ <= 0) return std::nullopt;
    timerArmed_ = true;
    return closeIntervalMs_;
}

void AboutBox::FieldFocused() { timerArmed_ = false; }

void AboutBox::HelpPressed() { timerArmed_ = false; }

bool AboutBox::Tick() {
    if (!timerArmed_) return false;
    timerArmed_ = false;
    return true;
}

LinkField::LinkField(std::string text, std::string target) : text_(std::move(text)), target_(std::move(target)) {}

LinkField LinkField::Mail(const std::string& address) {
    if (address.empty()) return LinkField(names::text::about::kNotSet, "");
    return LinkField(address, IsPlainAddress(address) ? "mailto:" + address : "");
}

LinkField LinkField::HomePage(const std::string& url) {
    if (url.empty()) return LinkField(names::text::about::kNotSet, "");
    const bool web = StartsWith(url, "http://") || StartsWith(url, "https://");
    return LinkField(url, web ? url : "");
}

void LinkField::MouseDown(MouseButton button, Point at) {
    if (button != MouseButton::Left) return;
    colour_ = Colour::Pressed;
    pressedAt_ = at;
}

bool LinkField::MouseMove(bool leftHeld, Point at) {
    if (!leftHeld || (colour_ == Colour::Pressed && at == pressedAt_)) return false;
    colour_ = Colour::Idle;
    return true;
}

std::optional<std::string> LinkField::Click() {
    if (colour_ != Colour::Pressed) return std::nullopt;
    colour_ = Colour::Idle;
    if (target_.empty()) return std::nullopt;
    return target_;
}

void LinkField::MouseUp() { colour_ = Colour::Idle; }

}  // namespace tarbelo
