// The about box without its windows: the version text, the size and close timer of each mode,
// and the click state of the two link fields. A front end builds the controls and reports the
// user's actions here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Dialogs.h"
#include "ExternalNames.h"
#include "PlatformTypes.h"
#include "TrayIcon.h"

namespace tarbelo {

// "1.02 " for 1022400: major.minor with two minor digits, then the stage's suffix. Stage 0..23:
// a Greek letter (α for 0 .. ω for 23) and the build in decimal; stage 24 and up: the character
// of " abcdefghijklmnopqrstuvwxyz" at the build (a space for 0, "a" .. "z" for 1 .. 26), and
// for builds 27 .. 99, past that table, "." and the build in decimal ("1.02.27").
std::string VersionText(std::int32_t versionNumber);

// The box's layout at 96 DPI, in client pixels.
namespace about_layout {
inline constexpr int kClientWidth = 425;
inline constexpr int kFullClientHeight = 279;
inline constexpr int kTopPanelHeight = 96;  // the client height in menu mode
inline constexpr int kHelpPanelHeight = 38;
inline constexpr Rect kIcon{10, 10, 42, 42};
inline constexpr Rect kLogo{262, 64, 294, 96};
inline constexpr Rect kOkButton{340, 10, 415, 32};
inline constexpr Rect kMailAddress{72, 56, 169, 68};
inline constexpr Rect kHomePage{72, 72, 238, 84};
inline constexpr Rect kMemo{0, kTopPanelHeight, kClientWidth, kFullClientHeight - kHelpPanelHeight};
inline constexpr Rect kCautionButton{68, kFullClientHeight - kHelpPanelHeight + 8, 221,
                                     kFullClientHeight - kHelpPanelHeight + 33};
inline constexpr Rect kHistoryButton{236, kFullClientHeight - kHelpPanelHeight + 8, 357,
                                     kFullClientHeight - kHelpPanelHeight + 33};
// Labels sized to their text: only the top-left corner is fixed.
inline constexpr Point kTitleLabel{64, 10};
inline constexpr Point kCopyrightLabel{64, 32};
inline constexpr Point kMailLabel{32, 56};
inline constexpr Point kUrlLabel{32, 72};
inline constexpr Point kInsideLabel{295, 72};
}  // namespace about_layout

// What a front end measured in the faces it draws the box with, in its pixels.
struct AboutMeasures {
    Size title, copyright, mailLabel, urlLabel, inside;  // the labels' texts
    int mailField = 0, homeField = 0;                    // the fields' texts with their inner margins
    int fieldLine = 0;                                   // a line of the fields' face
    int cautionButton = 0, historyButton = 0;            // the help buttons' captions
    int memoLine = 0;  // the memo's longest line with its margins, frame and scroll bar
    int memoText = 0;  // all the memo's lines with its margins and frame
};

// Where each part of the box goes, and its client size.
struct AboutPlaces {
    Rect icon, title, copyright, mailLabel, urlLabel, mail, home, logo, inside, ok, memo, caution, history;
    Size client;
};

// The design's places at dpi, moved and widened where the face in use needs more room than the
// design's (fallback faces, other DPIs): nothing is cut, nothing runs into its neighbour, and the
// box grows to hold it all. The memo and the help buttons count in the full view only; the memo
// is as wide as its longest line, whose end is where the text was written to end, and as high as
// all its lines.
AboutPlaces LayoutAboutBox(const AboutMeasures& measured, int dpi, bool fullView);

// A read-only field that opens its target when clicked. Its colour is the state of a click in
// progress: Idle (navy) or Pressed (red, a left press that may still become a click).
class LinkField {
public:
    enum class Colour { Idle, Pressed };

    // An empty target shows "未設定" and opens nothing; an address that is not name@host of the
    // characters the build allows is shown but opens nothing either.
    static LinkField Mail(const std::string& address);
    // Only http:// and https:// addresses are opened: anything else handed to the shell's
    // "open" could start a program.
    static LinkField HomePage(const std::string& url);

    const std::string& Text() const { return text_; }
    const std::string& Target() const { return target_; }
    Colour CurrentColour() const { return colour_; }

    void MouseDown(MouseButton button, Point at);
    // True: select the whole text (a drag cancels the click). A move to the point of the press
    // is no move: Windows sends one when the capture starts.
    bool MouseMove(bool leftHeld, Point at);
    // The target to open, when the press is still a click: the front end repaints the field in
    // the idle colour first, then opens it.
    std::optional<std::string> Click();
    void MouseUp();

private:
    LinkField(std::string text, std::string target);

    std::string text_;
    std::string target_;
    Colour colour_ = Colour::Idle;
    Point pressedAt_;
};

inline constexpr int kFirstRunCloseMs = 15000;

// One showing of the box: what it shows and when it closes by itself.
class AboutBox {
public:
    // closeIntervalMs applies to the first-run mode only (tests shorten it); menu mode never
    // closes by itself.
    explicit AboutBox(AboutMode mode, std::int32_t versionNumber = names::kProgramVersion,
                      int closeIntervalMs = kFirstRunCloseMs);

    AboutMode Mode() const { return mode_; }
    // The title label: "タルベロ Version " and the version text.
    std::string Title() const;
    bool FullView() const { return mode_ == AboutMode::FirstRun; }

    // The close timer. Shown arms it (first-run mode, positive interval) and says how long to
    // wait; nothing when it stays off. It goes off for good at its first tick, when the memo or
    // a link field takes the focus, or when a help button is pressed.
    std::optional<int> Shown();
    void FieldFocused();
    void HelpPressed();
    // True: the box closes now (with OK). A late tick after the timer went off closes nothing.
    bool Tick();
    bool TimerArmed() const { return timerArmed_; }

    // The contact links, from the build's settings unless set otherwise.
    void SetContacts(const std::string& email, const std::string& homePageUrl);
    LinkField& Mail() { return mail_; }
    LinkField& HomePage() { return homePage_; }

private:
    AboutMode mode_;
    std::int32_t versionNumber_;
    int closeIntervalMs_;
    bool timerArmed_ = false;
    LinkField mail_;
    LinkField homePage_;
};

}  // namespace tarbelo
