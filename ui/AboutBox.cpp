#include "AboutBox.h"

#include <algorithm>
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

namespace {

// As Windows' MulDiv(pixels, dpi, 96): to the nearest, halves away from zero.
int AtDpi(int pixels, int dpi) {
    const long long scaled = static_cast<long long>(pixels) * dpi;
    return static_cast<int>((scaled >= 0 ? scaled + 48 : scaled - 48) / 96);
}

}  // namespace

AboutPlaces LayoutAboutBox(const AboutMeasures& m, int dpi, bool fullView) {
    namespace l = about_layout;
    const auto scaled = [dpi](int pixels) { return AtDpi(pixels, dpi); };
    const auto design = [&](const Rect& r) { return Rect{scaled(r.left), scaled(r.top), scaled(r.right), scaled(r.bottom)}; };
    const auto labelAt = [&](Point at, Size size) {
        return Rect{scaled(at.x), scaled(at.y), scaled(at.x) + size.cx, scaled(at.y) + size.cy};
    };
    AboutPlaces p;
    const int gap = scaled(4);
    p.icon = design(l::kIcon);
    p.title = labelAt(l::kTitleLabel, m.title);
    p.copyright = labelAt(l::kCopyrightLabel, m.copyright);
    p.mailLabel = labelAt(l::kMailLabel, m.mailLabel);
    p.urlLabel = labelAt(l::kUrlLabel, m.urlLabel);

    // The fields start after the longer label, as wide as the design or their text, as high as a
    // line of their face.
    const int fieldLeft = std::max(scaled(l::kMailAddress.left), std::max(p.mailLabel.right, p.urlLabel.right) + gap);
    const auto field = [&](const Rect& place, int text) {
        Rect r = design(place);
        const int width = std::max(r.right - r.left, text + gap);
        r.left = fieldLeft;
        r.right = r.left + width;
        r.bottom = std::max(r.bottom, r.top + m.fieldLine);
        return r;
    };
    p.mail = field(l::kMailAddress, m.mailField);
    p.home = field(l::kHomePage, m.homeField);

    // The logo and its label keep their place unless the home page field reaches them.
    p.logo = design(l::kLogo);
    const int shift = std::max(0, p.home.right + gap - p.logo.left);
    p.logo.left += shift;
    p.logo.right += shift;
    const int insideLeft = p.logo.right + scaled(l::kInsideLabel.x - l::kLogo.right);
    p.inside = {insideLeft, scaled(l::kInsideLabel.y), insideLeft + m.inside.cx, scaled(l::kInsideLabel.y) + m.inside.cy};

    // OK keeps its distance from the right edge; the labels left of it must not reach it.
    const Rect okDesign = design(l::kOkButton);
    const int okWidth = okDesign.right - okDesign.left;
    const int okMargin = scaled(l::kClientWidth - l::kOkButton.right);
    const int width = std::max({scaled(l::kClientWidth), p.inside.right + gap, p.mail.right + gap,
                                std::max(p.title.right, p.copyright.right) + gap + okWidth + okMargin});
    p.ok = {width - okMargin - okWidth, okDesign.top, width - okMargin, okDesign.bottom};

    const int top = std::max({scaled(l::kTopPanelHeight), p.home.bottom + gap, p.inside.bottom + gap, p.logo.bottom});
    const Rect memoDesign = design(l::kMemo);
    p.memo = {0, top, width, top + std::max(memoDesign.bottom - memoDesign.top, fullView ? m.memoText : 0)};

    // The help buttons below the memo, each as wide as the design or its caption.
    const auto button = [&](const Rect& place, int left, int caption) {
        const Rect r = design(place);
        const int down = p.memo.bottom - memoDesign.bottom;
        return Rect{left, r.top + down, left + std::max(r.right - r.left, caption + scaled(16)), r.bottom + down};
    };
    p.caution = button(l::kCautionButton, scaled(l::kCautionButton.left), m.cautionButton);
    const int historyLeft =
        std::max(scaled(l::kHistoryButton.left), p.caution.right + scaled(l::kHistoryButton.left - l::kCautionButton.right));
    p.history = button(l::kHistoryButton, historyLeft, m.historyButton);
    const int fullWidth = std::max({width, p.history.right + scaled(l::kClientWidth - l::kHistoryButton.right), m.memoLine});
    // Only the whole box shows the buttons; the memo spans what they need.
    if (fullView) p.memo.right = fullWidth;
    p.client = fullView ? Size{fullWidth, p.memo.bottom + scaled(l::kHelpPanelHeight)} : Size{width, top};
    return p;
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
