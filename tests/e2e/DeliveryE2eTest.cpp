// End-to-end cases of delivery beyond notepad: windows of tarbelo-e2e-target that take only
// keyboard input, tell their caret only through MSAA or have none, a RichEdit that keeps its
// posted characters, and the Delivery option forcing either path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eFixture.h"

namespace tarbelo::e2e {
namespace {

constexpr UINT kIgnoredMessage = WM_APP + 1;  // the target's count of posted characters it ignored
// Where the target draws its text and caret, in its client area.
constexpr POINT kTextOrigin{10, 20};
constexpr int kCharWidth = 8;

// One way of running the target program: mode is its command-line argument, className the window
// class StartTarget then looks for, and systemCaret tells TargetInFront whether there is a caret
// to wait for.
struct TargetKind {
    const wchar_t* mode;
    const wchar_t* className;
    bool systemCaret;
};
constexpr TargetKind kKeyboardOnly{L"keyboard", L"TarbeloKeyboardTarget", true};
constexpr TargetKind kAccessibleCaret{L"accessible", L"TarbeloAccessibleCaretTarget", false};
constexpr TargetKind kCaretless{L"caretless", L"TarbeloCaretlessTarget", false};
// False here only spares TargetInFront the wait for a caret. The RichEdit case waits for the focus
// and caret of the inner control by itself.
constexpr TargetKind kRichEdit{L"richedit", L"TarbeloRichEditTarget", false};

std::string Quoted(std::wstring_view text) { return "\"" + sys::Narrow(text) + "\""; }

class TargetDelivery : public PopupTest {
protected:
    void TearDown() override {
        // The base class closes tarbelo.exe first, while the window it last worked with still
        // exists; the target is ended only afterwards.
        PopupTest::TearDown();
        target_.Kill();
    }

    // Starts a target window and brings it to the front with the focus, as a user clicking
    // into it would.
    testing::AssertionResult StartTarget(const TargetKind& kind) {
        auto started = Process::Start(Options().targetExe, kind.mode);
        if (!started)
            return testing::AssertionFailure() << "tarbelo-e2e-target did not start, error " << GetLastError();
        target_ = std::move(*started);
        systemCaret_ = kind.systemCaret;
        if (!WaitUntil([&] { return (window_ = FindWindowW(kind.className, nullptr)) != nullptr; }, 10s))
            return testing::AssertionFailure() << "tarbelo-e2e-target " << sys::Narrow(kind.mode) << " made no window";
        return TargetInFront();
    }
    // With its caret too, where it has one: the caret is made after the focus moved.
    testing::AssertionResult TargetInFront() {
        const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
        if (BringToFront(window_) && WaitUntil(
                                         [&] {
                                             const auto focus = FocusOfThread(thread);
                                             return focus && focus->focus &&
                                                    (focus->focus == window_ || IsChild(window_, focus->focus)) &&
                                                    (!systemCaret_ || focus->caret);
                                         },
                                         3s))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the target did not come to the front with the focus; foreground " << DescribeWindow(Foreground());
    }
    // The hot key over the target: the pop-up in front with the focus, the target deactivated.
    testing::AssertionResult ShowPopupOverTarget() {
        if (auto front = TargetInFront(); !front) return front;
        if (!SendHotKey()) return testing::AssertionFailure() << "the hot key could not be sent";
        return WaitPopupInFront();
    }
    testing::AssertionResult WaitPopupInFront(Millis timeout = 5s) {
        const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
        const bool shown = WaitUntil(
            [&] {
                DWORD_PTR result = 0;
                if (!PopupHasFocus(Popup()) ||
                    !SendMessageTimeoutW(Popup(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) ||
                    !SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result))
                    return false;
                const auto focus = FocusOfThread(thread);
                return (!focus || focus->active != window_) && PopupHasFocus(Popup());
            },
            timeout);
        if (shown) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "pop-up expected in front with the focus; pop-up " << DescribeWindow(Popup()) << "; foreground "
               << DescribeWindow(Foreground());
    }
    std::wstring TargetText() const { return TextOf(window_); }
    testing::AssertionResult WaitTargetText(std::wstring_view expected, Millis timeout = 3s) {
        std::wstring seen;
        if (WaitUntil([&] { return (seen = TargetText()) == expected; }, timeout)) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the target expected to show " << Quoted(expected) << ", shows " << Quoted(seen);
    }
    LRESULT Ignored() const {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window_, kIgnoredMessage, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
        return static_cast<LRESULT>(ignored);
    }
    // The target's text origin after n characters, in screen pixels.
    POINT TextPoint(int characters) const {
        POINT p{kTextOrigin.x + kCharWidth * characters, kTextOrigin.y};
        ClientToScreen(window_, &p);
        return p;
    }
    testing::AssertionResult PopupBottomLeftAt(POINT expected) {
        const auto shown = WindowRect(Popup());
        if (!shown) return testing::AssertionFailure() << "the pop-up has no rectangle";
        if (shown->left == expected.x && shown->bottom == expected.y) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the pop-up's bottom left expected at " << Describe(expected)
                                           << ", the pop-up is at " << Describe(*shown);
    }
    // tarbelo.exe anew with these lines added to the settings file.
    testing::AssertionResult RestartWith(std::string_view settings) {
        if (auto stopped = StopTarbelo(tarbelo_, nullptr); !stopped) return stopped;
        if (!WriteSettingsFile("[System]\nVersion=" + std::to_string(kProgramVersion) + "\n" + std::string(settings)))
            return testing::AssertionFailure() << "the settings file could not be written";
        return StartTarbelo(tarbelo_);
    }

    Process target_;
    HWND window_ = nullptr;
    bool systemCaret_ = false;
};

TEST_F(TargetDelivery, AWindowThatTakesOnlyKeyboardInputGetsTheResultAndThePopupComesBackAtItsCaret) {
    ASSERT_TRUE(StartTarget(kKeyboardOnly));
    // A marker: if the result travelled by way of the clipboard, this text would be gone at the
    // end.
    ASSERT_TRUE(PutOnClipboard("before"));
    ASSERT_TRUE(ShowPopupOverTarget());
    EXPECT_TRUE(PopupBottomLeftAt(TextPoint(0))) << "the pop-up sits on the system caret";
    // The steps build on each other, and text is the target's whole content after each: "36", then
    // 2 appended gives "362", then Space appends "2," and gives "3622,".
    const struct {
        const char* keys;
        const wchar_t* text;
        const char* why;
    } steps[] = {
        {"12*3{Enter}{Enter}", L"36", "a second Enter types the result"},
        {"1+1{Enter}{Enter}", L"362", "the user goes on calculating, and the next result follows"},
        {"{Space}", L"3622,", "Space types the result and a comma through the keyboard too"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + ": " + step.why);
        ASSERT_TRUE(Type(step.keys));
        EXPECT_TRUE(WaitTargetText(step.text));
        EXPECT_TRUE(WaitPopupInFront()) << "the pop-up must be in front again for the next calculation";
        // The caret moves with the text: "36" puts it 16 pixels right of the origin, "3622," with
        // five characters 40 pixels.
        EXPECT_TRUE(PopupBottomLeftAt(TextPoint(static_cast<int>(std::wstring_view(step.text).size()))))
            << "the pop-up comes back at the caret behind the text";
    }
    EXPECT_EQ(Ignored(), 0) << "nothing was posted to it";
    EXPECT_EQ(ClipboardText().value_or(L""), L"before") << "the clipboard is left alone";
    RequestScreenshot("keyboard-target");
}

// A RichEdit is a classic edit control: posted characters, the pop-up never leaving the front,
// as with notepad's Edit.
TEST_F(TargetDelivery, ARichEditKeepsGettingPostedCharactersWithThePopupInFront) {
    ASSERT_TRUE(StartTarget(kRichEdit));
    HWND edit = FindWindowExW(window_, nullptr, L"RichEdit20W", nullptr);
    ASSERT_TRUE(edit);
    const DWORD thread = GetWindowThreadProcessId(edit, nullptr);
    // StartTarget is content with the focus anywhere inside the window; this case needs it on the
    // RichEdit itself, with the caret made.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto focus = FocusOfThread(thread);
            return focus && focus->focus == edit && focus->caret;
        },
        3s))
        << "the RichEdit has no focus and caret";
    ASSERT_TRUE(SendHotKey());
    ASSERT_TRUE(WaitPopupInFront());
    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    // Latches: once a poll finds the pop-up without the focus, left stays true, even if the pop-up
    // is back by the time the text arrives.
    bool left = false;
    std::wstring seen;
    EXPECT_TRUE(WaitUntil(
        [&] {
            left = left || !PopupHasFocus(Popup());
            return (seen = TextOf(edit)) == L"36";
        },
        3s))
        << "the RichEdit shows " << Quoted(seen);
    EXPECT_FALSE(left) << "the pop-up stays in front for posted characters";
    // Notepad is still running behind the target and must not have received any of the characters.
    EXPECT_TRUE(NotepadTextStays(L""));
}

TEST_F(TargetDelivery, TheOptionForcesPostedCharactersOrKeyboardInput) {
    // Posted characters, the old way: the keyboard-only window drops them.
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=1\n"));
    ASSERT_TRUE(StartTarget(kKeyboardOnly));
    ASSERT_TRUE(ShowPopupOverTarget());
    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    // The result 36 is two characters, so the target counts two that it ignored and its text stays
    // empty.
    EXPECT_TRUE(WaitUntil([&] { return Ignored() == 2; }, 3s)) << "two posted characters, seen " << Ignored();
    EXPECT_EQ(TargetText(), L"");
    EXPECT_TRUE(PopupHasFocus(Popup())) << "posting leaves the pop-up in front";

    // Keyboard input even for notepad's Edit, which would take posted characters.
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=2\n"));
    ASSERT_TRUE(ShowPopup());
    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    EXPECT_TRUE(WaitNotepadText(L"36"));
    EXPECT_TRUE(WaitPopupShownWithFocus()) << "back in front after typing";
    ASSERT_TRUE(Type("{Space}"));
    // Space types the result still in the pop-up once more, with a comma: "36" and "36," make
    // "3636,".
    EXPECT_TRUE(WaitNotepadText(L"3636,"));
}

TEST_F(TargetDelivery, APopupOverAWindowWithoutASystemCaretSitsAtItsAccessibleCaretOrInsideIt) {
    ASSERT_TRUE(StartTarget(kAccessibleCaret));
    ASSERT_TRUE(ShowPopupOverTarget());
    EXPECT_TRUE(PopupBottomLeftAt(TextPoint(0))) << "the caret that OBJID_CARET reports";
    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    EXPECT_TRUE(WaitTargetText(L"36"));
    EXPECT_TRUE(WaitPopupInFront());
    EXPECT_TRUE(PopupBottomLeftAt(TextPoint(2)));
    ASSERT_TRUE(StopTarbelo(tarbelo_, nullptr));
    target_.Kill();

    ASSERT_TRUE(StartTarbelo(tarbelo_));
    ASSERT_TRUE(StartTarget(kCaretless));
    POINT client{0, 0};
    ASSERT_TRUE(ClientToScreen(window_, &client));
    ASSERT_TRUE(ShowPopupOverTarget());
    const auto shown = WindowRect(Popup());
    ASSERT_TRUE(shown);
    EXPECT_EQ(Describe(POINT{shown->left, shown->top}), Describe(client))
        << "the pop-up lies inside the window where its text is, not on its title bar";
    RequestScreenshot("caretless-target");
}

// A minimised window that stays in front tells its caret and its window at -32000: the pop-up
// goes to the pointer instead of the screen's corner, and its keyboard input, which would reach
// no control, goes to the clipboard with a word to the user.
TEST_F(TargetDelivery, AMinimisedTargetInFrontGetsThePopupAtThePointerAndTheResultOnTheClipboard) {
    ASSERT_TRUE(StartTarget(kKeyboardOnly));
    ASSERT_TRUE(PutOnClipboard("before"));
    ShowWindow(window_, SW_SHOWMINIMIZED);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(window_) && Foreground() == window_; }, 3s))
        << "the target minimised in front; foreground " << DescribeWindow(Foreground());
    // The pointer as the user left it, away from the tray: moved on the X display, which the
    // desktop's cursor follows.
    const auto moved = RunUnixProgram({"xdotool", "mousemove", "640", "400"});
    ASSERT_TRUE(moved && *moved == 0) << "xdotool could not move the pointer";
    ASSERT_TRUE(WaitUntil([] {
        POINT at{};
        return GetCursorPos(&at) && at.x == 640 && at.y == 400;
    }, 3s));
    ASSERT_TRUE(SendHotKey());
    ASSERT_TRUE(WaitUntil([&] { return PopupHasFocus(Popup()); }, 5s)) << DescribeWindow(Popup());
    const auto shown = WindowRect(Popup());
    ASSERT_TRUE(shown);
    EXPECT_EQ(Describe(POINT{shown->left, shown->bottom}), Describe(POINT{640, 400}))
        << "the pop-up's bottom left at the pointer";

    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    EXPECT_TRUE(WaitClipboard(L"36"));
    std::vector<DialogInfo> boxes;
    EXPECT_TRUE(WaitUntil([&] { return !(boxes = VisibleDialogs(TarbeloPid())).empty(); }, 3s))
        << "the user is told where the result went";
    RequestScreenshot("minimised-target");
    for (const DialogInfo& box : boxes) PressDialogButton(box.hwnd, IDOK);
    EXPECT_EQ(TargetText(), L"");
}

}  // namespace
}  // namespace tarbelo::e2e
