#include "AtspiCaret.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <string>

#include "TempFolder.h"
#include "X11TestSession.h"

namespace tarbelo {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of Rect,
// outside the unnamed one. Without it a failed comparison would print raw bytes.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.left << "," << r.top << " " << r.right << "," << r.bottom << ")";
}

namespace x11 {
namespace {

using namespace test;

class AtspiCaretTest : public testing::Test {
protected:
    void SetUp() override {
        TARBELO_REQUIRE_X();
        conn_ = XConnection::Open();
        ASSERT_TRUE(conn_);
        caret_ = AtspiCaret::Start();
        ASSERT_TRUE(caret_) << "no accessibility bus";
    }

    // The caret of pid once it differs from before (events pumped meanwhile).
    std::optional<Rect> CaretAfterChange(std::uint32_t pid, std::optional<Rect> before) {
        std::optional<Rect> now;
        WaitUntil(
            [&] {
                AtspiCaret::PumpEvents();
                now = caret_->CaretOf(pid);
                return now && now != before;
            },
            3s);
        return now;
    }

    std::unique_ptr<XConnection> conn_;
    std::unique_ptr<AtspiCaret> caret_;
};

// The editors whose carets are looked for, with accessibility on for Qt.
const std::vector<std::string> kEditors[] = {{"mousepad"}, {"featherpad"}};
// The variable is given to both editors; only Qt reads it.
const std::map<std::string, std::string> kQtAccessible = {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};

class AtspiCaretInEditor : public AtspiCaretTest, public testing::WithParamInterface<std::vector<std::string>> {
protected:
    void Open(const std::string& text) {
        folder_.Put("text.txt", text);
        std::vector<std::string> argv = GetParam();
        argv.push_back(folder_.File("text.txt"));
        app_ = std::make_unique<TestApp>(argv, kQtAccessible);
        pid_ = static_cast<std::uint32_t>(app_->Pid());
        window_ = ScreenRectOf(*conn_, app_->Window());
    }

    // The caret once it lies in the editor's window, differs from before and has stayed put for a
    // moment. A loaded editor may tell of a caret before it has learnt where the window manager put
    // its window, or before it has handled the key just typed; and editors scroll smoothly.
    std::optional<Rect> Settled(std::optional<Rect> before = std::nullopt) {
        std::optional<Rect> last;
        auto since = std::chrono::steady_clock::now();
        WaitUntil(
            [&] {
                AtspiCaret::PumpEvents();
                const std::optional<Rect> now = caret_->CaretOf(pid_);
                if (now != last) {
                    last = now;
                    since = std::chrono::steady_clock::now();
                }
                window_ = ScreenRectOf(*conn_, app_->Window());
                return last && last != before && InWindow(*last) &&
                       std::chrono::steady_clock::now() - since > 300ms;
            },
            10s);
        return last;
    }

    bool InWindow(const Rect& r) const {
        return r.left >= window_.left && r.right <= window_.right && r.top >= window_.top &&
               r.bottom <= window_.bottom;
    }
    bool InUpperHalf(const Rect& r) const {
        return r.top >= window_.top && r.bottom <= (window_.top + window_.bottom) / 2;
    }
    bool InLowerHalf(const Rect& r) const {
        return r.top >= (window_.top + window_.bottom) / 2 && r.bottom <= window_.bottom;
    }

    // Declared before the application, so the folder outlives it: members are destroyed in reverse
    // order.
    tarbelo::test::TempFolder folder_;
    std::unique_ptr<TestApp> app_;
    std::uint32_t pid_ = 0;
    Rect window_;
    FakeKeyboard keyboard_;
};

TEST_P(AtspiCaretInEditor, FollowsTheCaretLineByLineAndToTheEndOfTheText) {
    Open("first line\nsecond line\nthird");
    const std::optional<Rect> start = Settled();
    ASSERT_TRUE(start) << "no caret known for " << GetParam()[0];
    EXPECT_TRUE(InUpperHalf(*start)) << testing::PrintToString(start) << " in a window at " << window_.top;
    const int line = start->bottom - start->top;
    EXPECT_GT(line, 8);
    EXPECT_EQ(start->left, start->right);

    keyboard_.Tap(XK_Down);
    const std::optional<Rect> below = Settled(start);
    EXPECT_EQ(below, (Rect{start->left, start->top + line, start->left, start->bottom + line}));
    // The end of the text, where Qt gives no rectangle: after the last character of "third".
    keyboard_.Tap(XK_End, {XK_Control_L});
    const std::optional<Rect> end = Settled(below);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->top, start->top + 2 * line) << testing::PrintToString(end);
    EXPECT_GT(end->left, start->left + 20) << testing::PrintToString(end);
}

TEST_P(AtspiCaretInEditor, KnowsTheLineOfTheCaretInAScrolledDocument) {
    std::string text;
    for (int i = 0; i < 80; ++i) text += "line " + std::to_string(i) + "\n";
    Open(text);
    const std::optional<Rect> start = Settled();
    ASSERT_TRUE(start);
    // The empty line after the last line end, at the bottom of the view.
    keyboard_.Tap(XK_End, {XK_Control_L});
    const std::optional<Rect> last = Settled(start);
    ASSERT_TRUE(last);
    EXPECT_TRUE(InLowerHalf(*last)) << testing::PrintToString(last) << " in a window from " << window_.top << " to "
                                    << window_.bottom;
    for (int i = 0; i < 3; ++i) keyboard_.Tap(XK_Up);
    const int line = last->bottom - last->top;
    EXPECT_EQ(Settled(last), (Rect{last->left, last->top - 3 * line, last->left, last->bottom - 3 * line}));
}

// Known without asking once read, then from the editor's caret events alone; a new focused
// object starts unknown.
TEST_P(AtspiCaretInEditor, KnowsTheCaretOffsetAsLastReadOrToldWithoutAsking) {
    Open("abc");
    std::optional<int> read;
    ASSERT_TRUE(WaitUntil(
        [&] {
            AtspiCaret::PumpEvents();
            return (read = caret_->CaretOffsetOf(pid_)).has_value();
        },
        10s))
        << "no caret known for " << GetParam()[0];
    EXPECT_EQ(caret_->KnownCaretOffsetOf(pid_), read);
    EXPECT_EQ(caret_->KnownCaretOffsetOf(pid_ + 1), std::nullopt);
    // Moved, not typed: an editor with unsaved text outlives the test, asking to save it.
    keyboard_.Tap(XK_Home);
    keyboard_.Tap(XK_Right);
    keyboard_.Tap(XK_Right);
    EXPECT_TRUE(WaitUntil(
        [&] {
            AtspiCaret::PumpEvents();
            return caret_->KnownCaretOffsetOf(pid_) == 2;
        },
        5s))
        << "known " << caret_->KnownCaretOffsetOf(pid_).value_or(-1);
    EXPECT_EQ(caret_->CaretOffsetOf(pid_), 2);
}

TEST_P(AtspiCaretInEditor, AnEmptyDocumentHasItsCaretAtTheTopLeftOfTheText) {
    Open("");
    const std::optional<Rect> caret = Settled();
    ASSERT_TRUE(caret) << "no caret known for " << GetParam()[0];
    EXPECT_TRUE(InUpperHalf(*caret)) << testing::PrintToString(caret) << " in a window at " << window_.top;
    EXPECT_GE(caret->left, window_.left);
    EXPECT_LT(caret->left, (window_.left + window_.right) / 2) << testing::PrintToString(caret);
    // The first character typed moves it right along the same line.
    keyboard_.Tap(XK_w);
    const std::optional<Rect> after = Settled(caret);
    ASSERT_TRUE(after);
    EXPECT_GT(after->left, caret->left) << testing::PrintToString(after);
    EXPECT_LE(std::abs(after->top - caret->top), 8) << testing::PrintToString(after);
}

// The editor's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(GtkAndQt, AtspiCaretInEditor, testing::ValuesIn(kEditors),
                         [](const auto& info) { return info.param[0]; });

// KDE's editor (Qt 5): its view widgets around the text report the focus too, and its
// characters have no height (at a line's end a negative size). Focused before the start, so
// that the first look-up walks the tree.
TEST_F(AtspiCaretTest, FindsTheCaretOfKdesEditorWhoseCharactersHaveNoHeight) {
    caret_.reset();
    tarbelo::test::TempFolder folder;
    folder.Put("text.txt", "first line\nsecond line\n");
    TestApp editor({"kwrite", folder.File("text.txt")}, kQtAccessible);
    ASSERT_FALSE(HasFailure());
    const auto pid = static_cast<std::uint32_t>(editor.Pid());
    const Rect window = ScreenRectOf(*conn_, editor.Window());
    caret_ = AtspiCaret::Start();
    std::optional<Rect> start;
    ASSERT_TRUE(WaitUntil([&] { return (start = caret_->CaretOf(pid)).has_value(); })) << "no caret known";
    EXPECT_GT(start->top, window.top);
    EXPECT_LT(start->top, (window.top + window.bottom) / 2) << testing::PrintToString(start);
    EXPECT_LT(start->left, (window.left + window.right) / 2) << testing::PrintToString(start);

    FakeKeyboard keyboard;
    keyboard.Tap(XK_Down);
    const std::optional<Rect> below = CaretAfterChange(pid, start);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->left, start->left);
    EXPECT_GT(below->top, start->top + 8) << testing::PrintToString(below);
    // The end of "second line", past its last character.
    keyboard.Tap(XK_End);
    const std::optional<Rect> end = CaretAfterChange(pid, below);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->top, below->top);
    EXPECT_GT(end->left, below->left + 40) << testing::PrintToString(end);
}

// Told to the session while the object lives; what was there before comes back.
TEST_F(AtspiCaretTest, TheSessionHearsOfAnAssistiveClientForTheProgramsRun) {
    const std::optional<bool> before = AccessibilityPresence::IsOn();
    ASSERT_TRUE(before) << "the accessibility bus's launcher does not answer";
    ASSERT_FALSE(*before) << "a fresh session has none";
    {
        auto presence = AccessibilityPresence::TurnOn();
        ASSERT_TRUE(presence);
        EXPECT_EQ(AccessibilityPresence::IsOn(), true);
    }
    EXPECT_EQ(AccessibilityPresence::IsOn(), false);

    // Already on (a screen magnifier's): left on.
    auto magnifier = AccessibilityPresence::TurnOn();
    { auto presence = AccessibilityPresence::TurnOn(); }
    EXPECT_EQ(AccessibilityPresence::IsOn(), true);
    magnifier.reset();
    EXPECT_EQ(AccessibilityPresence::IsOn(), false);
}

// As a screen reader says it runs: through the launcher's property, which a watch started
// before hears of.
void SetScreenReaderEnabled(bool on) {
    const std::string command = std::string("dbus-send --session --print-reply=literal --dest=org.a11y.Bus "
                                            "/org/a11y/bus org.freedesktop.DBus.Properties.Set "
                                            "string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:") +
                                (on ? "true" : "false") + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST_F(AtspiCaretTest, AScreenReaderIsSeenToStartAndEndWhileTheProgramRuns) {
    auto watch = ScreenReaderWatch::Start();
    ASSERT_TRUE(watch) << "the accessibility bus's launcher does not answer";
    EXPECT_FALSE(watch->On());
    for (const bool on : {true, false}) {
        SetScreenReaderEnabled(on);
        EXPECT_TRUE(WaitUntil(
            [&] {
                AtspiCaret::PumpEvents();
                return watch->On() == on;
            },
            3s))
            << "ScreenReaderEnabled " << on;
    }
    // Running already when the program starts.
    SetScreenReaderEnabled(true);
    EXPECT_TRUE(ScreenReaderWatch::Start()->On());
    SetScreenReaderEnabled(false);
}

TEST_F(AtspiCaretTest, FindsTheCaretOfAnEditorFocusedBeforeTheStartWithoutAnyEvent) {
    // The fixture has already started one; it is dropped so that the new one starts only after the
    // editor has the focus.
    caret_.reset();
    tarbelo::test::TempFolder folder;
    folder.Put("text.txt", "36");
    TestApp editor({"mousepad", folder.File("text.txt")});
    ASSERT_FALSE(HasFailure());
    // Until its accessible tree is there, the editor answers nothing.
    auto caret = AtspiCaret::Start();
    // No events are pumped in this wait, so the caret must be found by asking and not from a focus
    // event.
    EXPECT_TRUE(WaitUntil([&] { return caret->CaretOf(static_cast<std::uint32_t>(editor.Pid())).has_value(); }));
}

TEST_F(AtspiCaretTest, KnowsNoCaretForAnotherProcessOrAWindowWithoutAccessibility) {
    tarbelo::test::TempFolder folder;
    folder.Put("text.txt", "36");
    TestApp editor({"mousepad", folder.File("text.txt")});
    const auto editorPid = static_cast<std::uint32_t>(editor.Pid());
    ASSERT_TRUE(WaitUntil([&] {
        AtspiCaret::PumpEvents();
        return caret_->CaretOf(editorPid).has_value();
    }));
    EXPECT_EQ(caret_->FocusedProcess(), editorPid);
    // A neighbouring pid and 0 must both miss, although an editor's caret is known at this moment:
    // the answer is bound to the process asked for.
    EXPECT_EQ(caret_->CaretOf(editorPid + 1), std::nullopt);
    EXPECT_EQ(caret_->CaretOf(0), std::nullopt);

    // xterm in front exposes nothing: its pid never matches the editor's object kept.
    TestApp terminal({"xterm"});
    AtspiCaret::PumpEvents();
    EXPECT_EQ(caret_->CaretOf(static_cast<std::uint32_t>(terminal.Pid())), std::nullopt);
}

}  // namespace
}  // namespace x11
}  // namespace tarbelo
