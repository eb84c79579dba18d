// What the configuration dialog does with each request, on a recording view.
#include "ConfigDialogPresenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DefaultFonts.h"
#include "ExternalNames.h"
#include "FakePlatform.h"

namespace tarbelo {
namespace {

// Measures "M" as its font's size in points, so that a new font shows in the layout.
class RecordingView final : public ConfigDialogView {
public:
    // These fields stand for the controls: the setters write them, the presenter reads them back,
    // and a test overwrites them to act as the user.
    HotKey hotKey;
    ConfigChecks checks;
    // Not page 0, so the page shown on opening is a real change.
    ConfigPage page = ConfigPage::Function;
    Size frame{396, 105};
    // What the dialogs answer. An empty value stands for a dialog closed without a choice.
    std::optional<Font> fontAnswer;
    std::optional<Color> colorAnswer;
    std::optional<HotKey> captureAnswer;
    bool noHotKeyAnswer = false;
    // Calls that change, open or ask something are logged in order. Reading a control or measuring
    // the preview leaves no entry, so the expected lists hold just the actions.
    std::vector<std::string> calls;
    std::optional<PreviewLayout> shown;

    void SetHotKey(const HotKey& key) override {
        // The log has the key code without the modifiers; tests that care about those compare
        // hotKey itself.
        calls.push_back("hot key " + std::to_string(KeyCode(key.key)));
        hotKey = key;
    }
    HotKey ShownHotKey() override { return hotKey; }
    void SetChecks(const ConfigChecks& set) override {
        calls.push_back("checks");
        checks = set;
    }
    ConfigChecks ShownChecks() override { return checks; }
    void ShowPage(ConfigPage shownPage) override {
        calls.push_back("page " + std::to_string(static_cast<int>(shownPage)));
        page = shownPage;
    }
    ConfigPage ShownPage() override { return page; }
    void SetPreviewFonts(const Font& info, const Font& digit, const Font& base) override {
        calls.push_back("fonts " + std::to_string(info.size) + " " + std::to_string(digit.size) + " " +
                        std::to_string(base.size));
        // Info, digit, base is the order in the log as well as in this array, which PreviewM()
        // indexes by label.
        sizes_[0] = info.size;
        sizes_[1] = digit.size;
        sizes_[2] = base.size;
    }
    Size PreviewM(LabelId label) override {
        const int points = sizes_[static_cast<int>(label)];
        // Width and height differ so that swapping them would show: 12 points measure 12 by 24.
        return Size{points, 2 * points};
    }
    Size PreviewFrame() override { return frame; }
    void RefreshPreview(const PreviewLayout& layout) override {
        calls.push_back("refresh");
        shown = layout;
    }
    std::optional<Font> PickFont(const Font& font) override {
        // The size logged is that of the font offered to the user, which shows whether the dialog
        // starts from the current one.
        calls.push_back("choose font " + std::to_string(font.size));
        return fontAnswer;
    }
    std::optional<Color> PickColor(Color color) override {
        calls.push_back("choose colour " + test::ColorText(color));
        return colorAnswer;
    }
    std::optional<HotKey> CaptureHotKey() override {
        calls.push_back("capture");
        return captureAnswer;
    }
    void RefuseHotKey(const std::string& message) override { calls.push_back("refuse " + message); }
    bool ConfirmNoHotKey(const std::string& message) override {
        // The known question gets a short name in the log; any other wording would appear in full
        // and fail the comparison.
        calls.push_back(message == names::config::kNoHotKeyQuestion ? "ask no hot key" : "ask " + message);
        return noHotKeyAnswer;
    }
    void OpenHelp(HelpTopic topic) override { calls.push_back("help " + std::to_string(static_cast<int>(topic))); }
    void Close() override { calls.push_back("close"); }

private:
    int sizes_[3] = {};
};

ConfigValues Sample() {
    ConfigValues values;
    values.hotKey = HotKey{Key::Q, {.alt = true}};
    values.valueRecycle = false;
    values.delivery = DeliveryOption::Posted;
    // Three different sizes, so that a font given to the wrong label shows in the log and in the
    // layout.
    values.digitFont.size = 12;
    values.infoFont.size = 5;
    values.baseFont.size = 8;
    values.backColor = Rgb{0, 255, 0};
    return values;
}

class ConfigDialogPresenterTest : public ::testing::Test {
protected:
    void Open() {
        // Drops what opening itself logged, so a test's list starts with its own first request.
        presenter.Open();
        view.calls.clear();
    }

    RecordingView view;
    // Stays as it was while the presenter edits, so a test can compare a result with the starting
    // point.
    const ConfigValues values = Sample();
    // Members are built in the order they are declared, so the view and the values must stand
    // above the presenter that takes them.
    ConfigDialogPresenter presenter{view, values};
};

TEST_F(ConfigDialogPresenterTest, OpeningLoadsTheControlsTheFirstPageAndThePreview) {
    presenter.Open();
    // Q has key code 81, and page 0 is the hot-key page. The fonts must go to the view before the
    // refresh, because the layout is computed from what the view measures with them.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"hot key 81", "checks", "page 0", "fonts 5 12 8", "refresh"}));
    EXPECT_EQ(view.checks, (ConfigChecks{false, true, true, false, DeliveryOption::Posted}));
    // Worked out from the sample's sizes 5, 12 and 8 by the view's rule of width times two for the
    // height.
    const LabelMSizes m{{5, 10}, {12, 24}, {8, 16}};
    EXPECT_EQ(view.shown, AdjustPreview(m, view.frame));
    EXPECT_EQ(presenter.Preview(), AdjustPreview(m, view.frame));
}

// The hot key and the check boxes live in the controls until OK reads them, while a chosen font
// goes into the presenter's values at once. The result has to join the two.
TEST_F(ConfigDialogPresenterTest, OkReadsTheEditedControlsBackAndCancelKeepsEverything) {
    Open();
    view.hotKey = HotKey{Key::F2, {.ctrl = true}};  // as the user left the controls
    view.checks = ConfigChecks{true, false, false, true, DeliveryOption::Keyboard};
    view.fontAnswer = values.digitFont;
    view.fontAnswer->size = 20;
    presenter.OnButton(ConfigButton::DigitFont);
    presenter.OnButton(ConfigButton::Ok);
    ASSERT_TRUE(presenter.Closed());
    // Starting from the sample means that whatever is not changed below, such as the background
    // colour, must come through OK untouched.
    ConfigValues expected = values;
    expected.hotKey = HotKey{Key::F2, {.ctrl = true}};
    expected.valueRecycle = true;
    expected.noDirectEnter = false;
    expected.showMemorySign = false;
    expected.startWithSystem = true;
    expected.delivery = DeliveryOption::Keyboard;
    expected.digitFont.size = 20;
    EXPECT_EQ(presenter.Result(), expected);
    EXPECT_EQ(view.calls.back(), "close");

    // The first presenter is closed and ignores further requests, so Cancel needs a view and a
    // presenter of its own.
    RecordingView other;
    ConfigDialogPresenter cancelled(other, values);
    cancelled.Open();
    other.fontAnswer = expected.digitFont;
    cancelled.OnButton(ConfigButton::DigitFont);
    cancelled.OnButton(ConfigButton::Cancel);
    EXPECT_TRUE(cancelled.Closed());
    // Empty although a font was chosen before: the values edited so far are not handed out.
    EXPECT_EQ(cancelled.Result(), std::nullopt);
    cancelled.OnButton(ConfigButton::Help);  // nothing once closed
    EXPECT_EQ(other.calls.back(), "close");
}

TEST_F(ConfigDialogPresenterTest, OkWithAKeyEveryProgramNeedsRefusesItAndStaysOpenOnTheHotKeyPage) {
    Open();
    // Shift+A is how a capital A is typed, so Shift does not count as a modifier that frees the
    // key.
    view.hotKey = HotKey{Key::A, {.shift = true}};
    presenter.OnButton(ConfigButton::Ok);
    EXPECT_FALSE(presenter.Closed());
    EXPECT_EQ(presenter.Result(), std::nullopt);
    // The page is turned before the message, so the field in question is in view when the user
    // reads it. No "close" follows.
    EXPECT_EQ(view.calls, (std::vector<std::string>{
                              "page 0",
                              "refuse このキーをホットキーにすると、ほかのプログラムでこのキーが使えなくなります。\r\n"
                              "Ctrl か Alt と組み合わせてください。"}));
    // Adding Ctrl is enough, and the same dialog then accepts OK: a refusal leaves nothing behind
    // that blocks it.
    view.hotKey = HotKey{Key::A, {.shift = true, .ctrl = true}};
    presenter.OnButton(ConfigButton::Ok);
    ASSERT_TRUE(presenter.Result());
    EXPECT_EQ(presenter.Result()->hotKey, view.hotKey);
}

// Ctrl+Tab from the hot-key field: the control took Ctrl as the start of a new hot key.
TEST_F(ConfigDialogPresenterTest, APageKeyOrLeavingTheFieldWithModifiersAloneKeepsTheKeyItHad) {
    Open();
    view.page = ConfigPage::HotKey;
    view.hotKey = HotKey{Key::None, {.ctrl = true}};
    presenter.OnNextPage(false);
    // The field is settled first, which puts Alt+Q back, and only then does the page turn.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"hot key 81", "page 1"}));
    EXPECT_EQ(view.hotKey, values.hotKey);

    view.hotKey = HotKey{Key::F2, {.ctrl = true}};  // typed into the field
    // A complete key becomes the one to fall back on, so the later lone Shift brings back Ctrl+F2
    // and not the Alt+Q the dialog opened with.
    presenter.OnHotKeyFieldEdited();
    view.hotKey = HotKey{Key::None, {.shift = true}};  // then Shift alone, and Tab on
    presenter.OnHotKeyFieldEdited();
    EXPECT_EQ(view.hotKey, (HotKey{Key::F2, {.ctrl = true}}));
    // No edit is reported this time, so OK has to settle the field by itself before it reads the
    // key.
    view.hotKey = HotKey{Key::None, {.alt = true}};  // Alt alone, then OK
    presenter.OnButton(ConfigButton::Ok);
    ASSERT_TRUE(presenter.Result());
    EXPECT_EQ(presenter.Result()->hotKey, (HotKey{Key::F2, {.ctrl = true}}));
}

TEST_F(ConfigDialogPresenterTest, OkWithNoHotKeyAsksAndNoGoesBackToTheField) {
    Open();
    view.hotKey = HotKey{};  // emptied with Backspace
    // With neither key nor modifiers the field counts as emptied on purpose, so the old key is not
    // put back as it is for a lone modifier.
    presenter.OnHotKeyFieldEdited();
    presenter.OnButton(ConfigButton::Ok);
    EXPECT_FALSE(presenter.Closed());
    // The view answers no by default: the question comes with the hot-key page in view, and the
    // dialog stays open.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"page 0", "ask no hot key"}));
    view.noHotKeyAnswer = true;
    presenter.OnButton(ConfigButton::Ok);
    ASSERT_TRUE(presenter.Result());
    EXPECT_EQ(presenter.Result()->hotKey, HotKey{});
}

TEST_F(ConfigDialogPresenterTest, TheHotKeyButtonsChangeOnlyTheControl) {
    Open();
    presenter.OnButton(ConfigButton::DefaultHotKey);
    EXPECT_EQ(view.hotKey, (HotKey{Key::Space, {.shift = true, .ctrl = true}}));
    view.captureAnswer = HotKey{Key::F9, {.alt = true}};
    presenter.OnButton(ConfigButton::CaptureHotKey);
    EXPECT_EQ(view.hotKey, (HotKey{Key::F9, {.alt = true}}));
    view.captureAnswer.reset();  // the capture dialog closed without a key
    presenter.OnButton(ConfigButton::CaptureHotKey);
    // 32 is Space and 120 is F9. The second capture has no "hot key" entry after it, since a
    // cancelled capture must not write to the field.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"hot key 32", "capture", "hot key 120", "capture"}));
    EXPECT_EQ(presenter.Values().hotKey, values.hotKey);  // until OK
}

TEST_F(ConfigDialogPresenterTest, HelpOpensThePageOfTheShownPageAndCtrlTabTurnsThePagesRound) {
    const struct {
        ConfigPage page;
        HelpTopic topic;
    } cases[] = {{ConfigPage::HotKey, HelpTopic::HotKey},
                 {ConfigPage::Design, HelpTopic::Design},
                 {ConfigPage::Function, HelpTopic::Function}};
    for (const auto& c : cases) {
        view.page = c.page;
        view.calls.clear();
        // The topic follows the page the view shows at this moment, so a page changed by the user
        // counts without the presenter being told.
        presenter.OnButton(ConfigButton::Help);
        EXPECT_EQ(view.calls, std::vector<std::string>{"help " + std::to_string(static_cast<int>(c.topic))});
    }
    view.page = ConfigPage::Function;
    // The argument means backwards. The round is hot key, design, function, so going on from the
    // function page wraps to the hot-key page, and going back from there wraps the other way.
    presenter.OnNextPage(false);
    EXPECT_EQ(view.page, ConfigPage::HotKey);
    presenter.OnNextPage(true);
    EXPECT_EQ(view.page, ConfigPage::Function);
    presenter.OnNextPage(true);
    EXPECT_EQ(view.page, ConfigPage::Design);
}

TEST_F(ConfigDialogPresenterTest, AChosenFontRebuildsThePreviewAChosenColourOnlyRedrawsIt) {
    Open();
    view.fontAnswer = values.baseFont;
    view.fontAnswer->size = 30;
    presenter.OnButton(ConfigButton::BaseFont);
    // The dialog is offered the current size of 8. All three fonts are then set again and the
    // preview is measured anew, as a new size moves the labels.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"choose font 8", "fonts 5 12 30", "refresh"}));
    EXPECT_EQ(presenter.Values().baseFont.size, 30);

    view.calls.clear();
    // A cancelled font dialog leaves just its own entry: no fonts are set and nothing is redrawn.
    view.fontAnswer.reset();
    presenter.OnButton(ConfigButton::InfoFont);
    view.colorAnswer = Rgb{0x56, 0x34, 0x12};
    presenter.OnButton(ConfigButton::BackColor);
    // The colour offered is the sample's green. A colour changes no measurement, so a refresh
    // follows without a "fonts" entry.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"choose font 5", "choose colour #00FF00", "refresh"}));
    EXPECT_EQ(presenter.Values().backColor, (Rgb{0x56, 0x34, 0x12}));
    EXPECT_EQ(presenter.Values().infoFont.size, 5);
}

TEST_F(ConfigDialogPresenterTest, TheDesignDefaultsResetFontsAndColourAndRebuildThePreview) {
    Open();
    presenter.OnButton(ConfigButton::DefaultDesign);
    EXPECT_EQ(presenter.Values().digitFont, DefaultDigitFont());
    EXPECT_EQ(presenter.Values().backColor, kInfoBackground);
    // The button covers the design alone: the hot key and the check boxes keep the sample's
    // values.
    EXPECT_EQ(presenter.Values().hotKey, values.hotKey);
    EXPECT_EQ(presenter.Values().valueRecycle, values.valueRecycle);
    // Two calls in all, the refresh last. The first is not compared, so the test does not depend
    // on the default sizes.
    ASSERT_EQ(view.calls.size(), 2u);
    EXPECT_EQ(view.calls.back(), "refresh");
}

TEST_F(ConfigDialogPresenterTest, APreviewClickChoosesWhatItHitsWhenPressedAndReleasedOnIt) {
    Open();
    const PopupPanels parts = PopupPanelRects(presenter.Preview().panel, presenter.Preview().layout);
    // Subtracting 1 from the bottom picks the upper of two middle rows: a label from 0 to 24 gives
    // row 11.
    const auto centre = [](const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom - 1) / 2}; };
    const Point digit = centre(parts.label[1]);
    const Point base = centre(parts.label[2]);
    // One pixel inside the panel's corner, where no label lies, so the click means the background.
    const Point back{presenter.Preview().panel.left + 1, presenter.Preview().panel.top + 1};
    presenter.OnPreviewClick(digit, digit);
    presenter.OnPreviewClick(base, base);
    presenter.OnPreviewClick(back, back);
    // Both points are on labels, but on different ones, so neither font dialog may open.
    presenter.OnPreviewClick(digit, base);               // dragged off: nothing
    presenter.OnPreviewClick(Point{0, 0}, Point{0, 0});  // the frame around the preview
    // No answers were set, so each dialog counts as cancelled and the list has no "fonts" or
    // "refresh" between the choices.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"choose font 12", "choose font 8", "choose colour #00FF00"}));
}

}  // namespace
}  // namespace tarbelo
