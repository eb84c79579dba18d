// The about box's model: the version text, the two modes, the close timer and the link fields.
#include "AboutBox.h"

#include <gtest/gtest.h>

#include <string>

namespace tarbelo {
namespace {

// The packed number gives the build and the stage two decimal digits each, the minor number two
// more, and the major number what is left. Stages 0 to 23 pick a Greek letter, α to ω, with the
// build after it in decimal, even when it is 0. From stage 24 on the stage itself no longer shows:
// build 0 gives a space, builds 1 to 26 give a letter from a to z, and a larger build gives a dot
// and its number.
TEST(AboutBoxVersionText, FollowsTheSuffixRulesOfEachStage) {
    struct Case {
        int major, minor, stage, build;
        const char* text;
    };
    const Case cases[] = {
        {1, 2, 24, 0, "1.02 "},
        {1, 2, 1, 3, "1.02β3"},
        {1, 2, 0, 0, "1.02α0"},
        {1, 2, 23, 0, "1.02ω0"},
        {1, 2, 24, 1, "1.02a"},
        {1, 2, 24, 26, "1.02z"},
        {3, 5, 99, 0, "3.05 "},
        {1, 2, 57, 2, "1.02b"},
        {1, 2, 22, 99, "1.02ψ99"},
        {12, 34, 24, 5, "12.34e"},
        // Past the end of the letter table: the build in decimal after a dot.
        {1, 2, 24, 27, "1.02.27"},
        {1, 2, 99, 99, "1.02.99"},
        {0, 0, 0, 0, "0.00α0"},
    };
    for (const Case& c : cases) {
        // The row 12, 34, 24, 5 makes 12342405, which must read back as "12.34e". A minor, stage
        // or build above 99 would spill into the digits to its left, so the rows stay within two
        // digits.
        const std::int32_t v = c.major * 1000000 + c.minor * 10000 + c.stage * 100 + c.build;
        EXPECT_EQ(VersionText(v), c.text) << v;
    }
    // The number is written out here, so this check does not lean on the packing formula above.
    EXPECT_EQ(VersionText(1022400), "1.02 ");
    EXPECT_EQ(VersionText(-5), "0.00α0");  // no meaning as a version; no stray table index
}

TEST(AboutBox, MenuModeShowsTheTopPanelAndNeverClosesByItself) {
    AboutBox box(AboutMode::Menu);
    // No version is passed, so this also pins the constructor's default. The space at the end is
    // the suffix for build 0, not a stray character.
    EXPECT_EQ(box.Title(), "タルベロ Version 1.02 ");
    EXPECT_FALSE(box.FullView());
    // Shown() answers with the delay for the timer to start; nullopt means that there is none to
    // start, and a tick must then close nothing.
    EXPECT_EQ(box.Shown(), std::nullopt);
    EXPECT_FALSE(box.TimerArmed());
    EXPECT_FALSE(box.Tick());
}

// Texts as short as the design's face makes them.
AboutMeasures DesignTexts() {
    AboutMeasures m;
    m.title = m.copyright = {150, 13};
    m.mailLabel = m.urlLabel = {30, 13};
    m.inside = {100, 13};
    m.mailField = m.homeField = 40;
    m.fieldLine = 12;
    m.cautionButton = m.historyButton = 80;
    return m;
}

TEST(AboutBoxLayout, TextsThatFitKeepTheDesignAndTheViewDecidesTheHeight) {
    namespace l = about_layout;
    const AboutPlaces full = LayoutAboutBox(DesignTexts(), 96, true);
    EXPECT_EQ(full.client, (Size{425, 279}));
    EXPECT_EQ(full.ok, l::kOkButton);
    EXPECT_EQ(full.logo, l::kLogo);
    EXPECT_EQ(full.mail, l::kMailAddress);
    EXPECT_EQ(full.home, l::kHomePage);
    EXPECT_EQ(full.memo, l::kMemo);
    EXPECT_EQ(full.caution, l::kCautionButton);
    EXPECT_EQ(full.history, l::kHistoryButton);
    // The label starts one pixel right of the logo, whose right edge is 294, and takes its
    // measured size: 295 + 100 = 395 and 72 + 13 = 85.
    EXPECT_EQ(full.inside, (Rect{295, 72, 395, 85}));
    // The short view ends at 96, the line where the memo starts, so the memo and the help buttons
    // fall outside the client area.
    EXPECT_EQ(LayoutAboutBox(DesignTexts(), 96, false).client, (Size{425, 96}));
    // At twice the DPI, twice the design.
    const AboutPlaces doubled = LayoutAboutBox(DesignTexts(), 192, true);
    // The measures are the same pixels as at 96 DPI, so they take up half as much of the doubled
    // room and widen nothing.
    EXPECT_EQ(doubled.client, (Size{850, 558}));
    EXPECT_EQ(doubled.ok, (Rect{680, 20, 830, 64}));
}

// The expected widths follow from the chain of parts. A label of 200 runs from 295 to 495, and a
// margin of 4 gives 499. The long home page moves the logo to 380, so the label runs from 413 to
// 513 and the box becomes 517 wide. The long title leaves the logo where it was and widens the box
// to 453.
TEST(AboutBoxLayout, ALongerTextWidensWhatHoldsItAndTheBoxKeepsOkAtItsMargin) {
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so a row can carry its
        // own change to the measures.
        void (*lengthen)(AboutMeasures&);
        int width;
        Rect logo;
    } cases[] = {
        {"the logo's label", [](AboutMeasures& m) { m.inside.cx = 200; }, 499, {262, 64, 294, 96}},
        // The field reaches the logo, which moves right with its label.
        {"the home page", [](AboutMeasures& m) { m.homeField = 300; }, 517, {380, 64, 412, 96}},
        {"the title", [](AboutMeasures& m) { m.title.cx = 300; }, 453, {262, 64, 294, 96}},
        // The fields start after the longer label, and push the logo on.
        {"the URL label", [](AboutMeasures& m) { m.urlLabel.cx = 100; }, 443, {306, 64, 338, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row keeps the changes from adding up.
        AboutMeasures m = DesignTexts();
        c.lengthen(m);
        const AboutPlaces p = LayoutAboutBox(m, 96, false);
        EXPECT_EQ(p.client.cx, c.width);
        // OK keeps its width of 75 and its margin of 10: in a box 499 wide it spans 414 to 489.
        EXPECT_EQ(p.ok, (Rect{c.width - 85, 10, c.width - 10, 32}));
        EXPECT_EQ(p.logo, c.logo);
        // These relations hold whichever text grew: the label stays next to the logo, and gaps of
        // at least 4 keep the texts apart from the fields, the logo and the box's edge.
        EXPECT_EQ(p.inside.left, p.logo.right + 1);
        EXPECT_GE(p.mail.left, p.urlLabel.right + 4);
        EXPECT_LE(p.inside.right + 4, p.client.cx);
        EXPECT_LE(p.home.right + 4, p.logo.left);
    }
}

TEST(AboutBoxLayout, WideHelpCaptionsWidenTheFullViewOnlyAndTheMemoSpansThem) {
    AboutMeasures m = DesignTexts();
    m.cautionButton = 200;
    m.historyButton = 150;
    const AboutPlaces full = LayoutAboutBox(m, 96, true);
    // A button is its caption plus 16: 68 + 200 + 16 = 284. The second starts 15 further on, at
    // 299, and ends at 299 + 150 + 16 = 465. The margin of 68 is repeated on the right, which
    // gives the width of 533.
    EXPECT_EQ(full.caution, (Rect{68, 249, 284, 274}));
    EXPECT_EQ(full.history, (Rect{299, 249, 465, 274}));
    EXPECT_EQ(full.client, (Size{533, 279}));
    EXPECT_EQ(full.memo.right, 533);
    EXPECT_EQ(LayoutAboutBox(m, 96, false).client, (Size{425, 96}));
    // The memo's longest line does the same.
    m = DesignTexts();
    m.memoLine = 610;
    // The longest line sets the width as it stands, with no margin added.
    EXPECT_EQ(LayoutAboutBox(m, 96, true).client, (Size{610, 279}));
    EXPECT_EQ(LayoutAboutBox(m, 96, true).memo.right, 610);
    EXPECT_EQ(LayoutAboutBox(m, 96, false).client, (Size{425, 96}));
    // A field's face taller than the design's pushes the memo down.
    m.fieldLine = 20;
    const AboutPlaces tall = LayoutAboutBox(m, 96, true);
    // With lines of 20 the field ends 4 above 96, the memo's place in the design, so the memo has
    // not moved yet. With lines of 30 it goes down by 10.
    EXPECT_EQ(tall.home.bottom, 92);
    EXPECT_EQ(tall.memo.top, 96);
    m.fieldLine = 30;
    EXPECT_EQ(LayoutAboutBox(m, 96, true).memo.top, 106);
}

TEST(AboutBoxLayout, AMemoFaceWithTallerLinesLengthensTheMemoAndMovesTheButtonsDown) {
    AboutMeasures m = DesignTexts();
    m.memoText = 183;  // the design's memo is 145 high
    // The text needs 183 - 145 = 38 more than the design gives, so the buttons move from 249 to
    // 287 and the client height grows from 279 to 317.
    const AboutPlaces full = LayoutAboutBox(m, 96, true);
    EXPECT_EQ(full.memo, (Rect{0, 96, 425, 279}));
    EXPECT_EQ(full.caution, (Rect{68, 287, 221, 312}));
    EXPECT_EQ(full.history, (Rect{236, 287, 357, 312}));
    EXPECT_EQ(full.client, (Size{425, 317}));
    EXPECT_EQ(LayoutAboutBox(m, 96, false).client, (Size{425, 96}));
    // The design's memo is a minimum: a shorter text does not shrink it.
    m.memoText = 100;
    EXPECT_EQ(LayoutAboutBox(m, 96, true).memo, about_layout::kMemo);
}

TEST(AboutBox, FirstRunClosesAfterFifteenSecondsAtTheFirstTickOnly) {
    AboutBox box(AboutMode::FirstRun);
    EXPECT_TRUE(box.FullView());
    EXPECT_EQ(box.Shown(), 15000);
    EXPECT_TRUE(box.TimerArmed());
    // True asks the caller to close the box. The same tick disarms the timer, so a second one
    // finds nothing to do.
    EXPECT_TRUE(box.Tick());
    EXPECT_FALSE(box.TimerArmed());
    EXPECT_FALSE(box.Tick());
}

TEST(AboutBox, FocusInAFieldOrAHelpButtonStopsTheTimerForGood) {
    for (int way = 0; way < 2; ++way) {
        // The third argument replaces the default delay and must come back from Shown() unchanged.
        AboutBox box(AboutMode::FirstRun, 1022400, 200);
        ASSERT_EQ(box.Shown(), 200);
        if (way == 0)
            box.FieldFocused();
        else
            box.HelpPressed();
        EXPECT_FALSE(box.TimerArmed());
        EXPECT_FALSE(box.Tick()) << way;  // a tick already queued closes nothing
    }
    // A delay of 0 turns the timer off even in the first-run mode.
    AboutBox off(AboutMode::FirstRun, 1022400, 0);
    EXPECT_EQ(off.Shown(), std::nullopt);
}

TEST(LinkField, AddressesAndTargets) {
    const LinkField mail = LinkField::Mail("someone@example.org");
    EXPECT_EQ(mail.Text(), "someone@example.org");
    EXPECT_EQ(mail.Target(), "mailto:someone@example.org");
    const LinkField page = LinkField::HomePage("https://example.org/tarbelo/");
    EXPECT_EQ(page.Text(), "https://example.org/tarbelo/");
    EXPECT_EQ(page.Target(), "https://example.org/tarbelo/");

    // An unset link still shows a text, "not set" in Japanese. Its empty target is what says that
    // there is nothing to open.
    for (const LinkField& none : {LinkField::Mail(""), LinkField::HomePage("")}) {
        EXPECT_EQ(none.Text(), "未設定");
        EXPECT_EQ(none.Target(), "");
    }
    // Shown, but never handed to the shell: it could start a program.
    const LinkField program = LinkField::HomePage("C:\\Windows\\notepad.exe");
    EXPECT_EQ(program.Text(), "C:\\Windows\\notepad.exe");
    EXPECT_EQ(program.Target(), "");
}

// A link needs exactly one @ with text on both sides, made of ASCII letters, digits and a few
// marks. A question mark would start mailto header fields such as a subject, so it is refused
// along with spaces and quotes. The text is shown as given either way.
TEST(LinkField, OnlyAPlainAddressBecomesAMailLink) {
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"a.b_c%d+e-f@mail-1.example.org", true},
        {"someone@example.org?subject=x&body=y", false},
        {"someone@example.org\" \"C:\\x.exe", false},
        {"some one@example.org", false},
        {"someone", false},
        {"@example.org", false},
        {"someone@", false},
        {"a@b@c", false},
        {"ユーザー@example.org", false},
    };
    for (const auto& c : cases) {
        const LinkField mail = LinkField::Mail(c.address);
        EXPECT_EQ(mail.Text(), c.address);
        EXPECT_EQ(mail.Target(), c.opens ? std::string("mailto:") + c.address : "") << c.address;
    }
}

TEST(LinkField, ALeftClickOpensAndLeavesItIdle) {
    LinkField link = LinkField::HomePage("http://example.org/");
    link.MouseDown(MouseButton::Left, {5, 5});
    EXPECT_EQ(link.CurrentColour(), LinkField::Colour::Pressed);
    EXPECT_FALSE(link.MouseMove(true, {5, 5}));  // the move Windows sends as the capture starts
    EXPECT_EQ(link.CurrentColour(), LinkField::Colour::Pressed);
    // Click() comes before MouseUp() here. It hands out the target and ends the press in one step,
    // so the release that follows must find the link idle and leave it so.
    EXPECT_EQ(link.Click(), "http://example.org/");
    EXPECT_EQ(link.CurrentColour(), LinkField::Colour::Idle);
    link.MouseUp();
    EXPECT_EQ(link.CurrentColour(), LinkField::Colour::Idle);
    EXPECT_EQ(link.Click(), std::nullopt);  // a second click without a press opens nothing
}

TEST(LinkField, ADragOrAnotherButtonOpensNothing) {
    LinkField drag = LinkField::Mail("someone@example.org");
    drag.MouseDown(MouseButton::Left, {5, 5});
    // Moving 4 pixels with the button held turns the press into a drag, and true tells the caller
    // to treat it as one.
    EXPECT_TRUE(drag.MouseMove(true, {9, 5}));  // select all
    EXPECT_EQ(drag.CurrentColour(), LinkField::Colour::Idle);
    // Coming back to the starting point does not revive the click: once a drag, the press stays
    // one until the release.
    EXPECT_TRUE(drag.MouseMove(true, {5, 5}));
    EXPECT_EQ(drag.Click(), std::nullopt);
    drag.MouseUp();

    LinkField hover = LinkField::Mail("someone@example.org");
    hover.MouseDown(MouseButton::Left, {5, 5});
    EXPECT_FALSE(hover.MouseMove(false, {9, 5}));  // no button held: no drag
    EXPECT_EQ(hover.CurrentColour(), LinkField::Colour::Pressed);

    for (MouseButton other : {MouseButton::Right, MouseButton::Middle}) {
        LinkField link = LinkField::Mail("someone@example.org");
        // A press of another button never counts as the start of a click, so neither the colour
        // nor Click() reacts to it.
        link.MouseDown(other, {5, 5});
        EXPECT_EQ(link.CurrentColour(), LinkField::Colour::Idle);
        EXPECT_EQ(link.Click(), std::nullopt);
    }
    // A right press during a left press changes nothing; any release ends it.
    LinkField both = LinkField::Mail("someone@example.org");
    both.MouseDown(MouseButton::Left, {5, 5});
    both.MouseDown(MouseButton::Right, {5, 5});
    EXPECT_EQ(both.CurrentColour(), LinkField::Colour::Pressed);
    both.MouseUp();
    EXPECT_EQ(both.CurrentColour(), LinkField::Colour::Idle);
    EXPECT_EQ(both.Click(), std::nullopt);

    LinkField unset = LinkField::Mail("");
    unset.MouseDown(MouseButton::Left, {5, 5});
    // The click still ends the press, although there is no target to hand out.
    EXPECT_EQ(unset.Click(), std::nullopt);
    EXPECT_EQ(unset.CurrentColour(), LinkField::Colour::Idle);
}

}  // namespace
}  // namespace tarbelo
