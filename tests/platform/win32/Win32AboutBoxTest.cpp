// The about box as a real modal dialog: its controls, sizes, tab order, links, help buttons
// and close timer. Each test runs the box's own modal loop and drives it from a thread timer
// that that loop dispatches.
#include "Win32AboutBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Win32DesktopFixture.h"
#include "Win32Dpi.h"
#include "Win32Strings.h"

namespace tarbelo {
namespace {

namespace id = about_control;

// Steps run one per tick while the box is open; a box still open long after the last step
// is closed with Esc and counted as hung.
struct Script {
    // Called from the timer callback inside the box's modal loop, in order, with the box's handle.
    std::vector<std::function<void(HWND)>> steps;
    // Null until the box reports its window; ticks before that use up no step.
    HWND box = nullptr;
    std::size_t next = 0;
    // Counts only ticks after the last step, so the empty steps Wait adds do not bring the hang
    // limit nearer.
    int idleTicks = 0;
    bool hung = false;
};
// A timer callback gets no pointer of the caller's, so the running test's script is reached
// through this. Set before the timer starts and cleared after it is killed.
Script* gScript = nullptr;
constexpr UINT kTickMs = 50;
constexpr int kHungTicks = 100;  // 5 s

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *gScript;
    if (!s.box) return;
    if (s.next < s.steps.size()) {
        // next moves on before the step runs, so a tick dispatched from inside a step takes the
        // following one instead of repeating it.
        s.steps[s.next++](s.box);
    } else if (++s.idleTicks == kHungTicks) {
        s.hung = true;
        // Posted, not sent, so the callback returns before the box handles it. The test for
        // equality above makes this happen once per script.
        PostMessageW(s.box, WM_COMMAND, IDCANCEL, 0);
    }
}

// Steps that only let time pass.
void Wait(Script& s, int ms) {
    // One empty step per whole tick: 300 ms gives 6 steps, 800 ms gives 16, and less than 50 ms
    // gives none.
    for (int i = 0; i < ms / static_cast<int>(kTickMs); ++i) s.steps.emplace_back([](HWND) {});
}

std::string Text(HWND window) {
    // Holds 511 characters and the terminator; longer text is cut, which still serves a check of
    // how the text begins. The zeroed buffer gives an empty string when nothing is read.
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return Narrow(text);
}

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Design pixels are at 96 DPI. MulDiv rounds to the nearest: 425 at 144 DPI is 637.5 and becomes
// 638.
int Scaled(HWND box, int pixels) { return MulDiv(pixels, static_cast<int>(WindowDpi(box)), 96); }

// The text colour the box gives a control, as it paints it.
COLORREF TextColour(HWND box, int control) {
    // Sends the box the message a control sends before painting, with a memory DC in place of the
    // screen's, then reads back the colour the handler set. A new DC has black text, so a handler
    // that sets nothing matches neither kNavy nor kRed.
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(box, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, control)));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

class Win32AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body but not TearDown, which therefore checks timer_
        // before killing it.
        if (!test::HasDisplay()) GTEST_SKIP() << "no display for windows";
        gScript = &script_;
        // Without a window the timer belongs to the thread and SetTimer picks the id, which has to
        // be kept for KillTimer. Ticks arrive only while some loop on this thread dispatches
        // messages, here the one the box runs.
        timer_ = SetTimer(nullptr, 0, kTickMs, &RunStep);
        actions_.windowChanged = [this](HWND box) {
            // The null sent at closing is recorded in windows_ but does not replace the handle in
            // the script.
            if (box) script_.box = box;
            windows_.push_back(box);
        };
        actions_.openTarget = [this](const std::string& target) { opened_.push_back(target); };
        actions_.openHelp = [this](HelpTopic topic) {
            // Help topics go into the same list as link targets, so one comparison covers
            // everything the box opened, in order.
            opened_.push_back(topic == HelpTopic::Caution   ? "help caution"
                              : topic == HelpTopic::History ? "help history"
                                                            : "help other");
        };
    }
    void TearDown() override {
        if (timer_) KillTimer(nullptr, timer_);
        gScript = nullptr;
    }

    // Shows the box until it closes; the time it was open in milliseconds.
    ULONGLONG Show(AboutBox box) {
        box.SetContacts("someone@example.org", "https://example.org/tarbelo/");
        const ULONGLONG start = GetTickCount64();
        // Does not return until the box has closed, so all steps must be queued before Show is
        // called.
        EXPECT_TRUE(ShowWin32AboutBox(GetModuleHandleW(nullptr), nullptr, std::move(box), actions_));
        const ULONGLONG elapsed = GetTickCount64() - start;
        EXPECT_FALSE(script_.hung) << "the box did not close";
        // One call with the handle at opening and one with null at closing. The check for an empty
        // list below is needed because EXPECT does not stop the test and back() on an empty vector
        // is undefined.
        EXPECT_EQ(windows_.size(), 2u);
        if (!windows_.empty()) {
            EXPECT_EQ(windows_.back(), nullptr);
        }
        return elapsed;
    }

    // gScript holds this member's address, so a test may assign a new Script to it but must not
    // swap in another object.
    Script script_;
    UINT_PTR timer_ = 0;
    AboutBoxActions actions_;
    std::vector<HWND> windows_;
    std::vector<std::string> opened_;
};

TEST_F(Win32AboutBoxTest, MenuModeIsTheTopPanelOnlyAndOkClosesIt) {
    script_.steps.emplace_back([](HWND box) {
        EXPECT_EQ(Text(box), "タルベロについて");
        EXPECT_EQ(Text(GetDlgItem(box, id::kTitle)), "タルベロ Version 1.02 ");
        EXPECT_EQ(Text(GetDlgItem(box, id::kMailAddress)), "someone@example.org");
        EXPECT_EQ(Text(GetDlgItem(box, id::kHomePage)), "https://example.org/tarbelo/");
        EXPECT_EQ(Text(GetDlgItem(box, id::kOk)), "OK");
        // The design's size, or larger where the face in use needs it.
        const SIZE client = ClientSize(box);
        EXPECT_GE(client.cx, Scaled(box, 425));
        EXPECT_GE(client.cy, Scaled(box, 96));
        // The whole box is at least 279 design pixels high, so a limit of 150 tells the two
        // layouts apart while leaving room for a taller face.
        EXPECT_LT(client.cy, Scaled(box, 150)) << "the top panel only";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, id::kMemo)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, id::kCaution)));
        EXPECT_EQ(GetFocus(), GetDlgItem(box, id::kOk));
        // The high word of the answer holds a flag saying that a default button exists; only the
        // low word is the id.
        EXPECT_EQ(LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0)), IDOK);
        // Tab: OK, the two links, and round again; the hidden memo and buttons are skipped.
        HWND mail = GetNextDlgTabItem(box, GetDlgItem(box, id::kOk), FALSE);
        HWND home = GetNextDlgTabItem(box, mail, FALSE);
        EXPECT_EQ(GetDlgCtrlID(mail), id::kMailAddress);
        EXPECT_EQ(GetDlgCtrlID(home), id::kHomePage);
        EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(box, home, FALSE)), IDOK);
        // Centred on the monitor's work area.
        RECT frame{};
        GetWindowRect(box, &frame);
        MONITORINFO info{};
        // GetMonitorInfoW fails unless the size is filled in first.
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &info);
        // Sums of opposite edges are twice the centre, which avoids halving. A box 425 wide on a
        // work area from 0 to 1920 starts at 747 and ends at 1172: 1919 against 1920, within the 2
        // allowed for rounding.
        EXPECT_NEAR(frame.left + frame.right, info.rcWork.left + info.rcWork.right, 2);
        EXPECT_NEAR(frame.top + frame.bottom, info.rcWork.top + info.rcWork.bottom, 2);
    });
    Wait(script_, 300);  // menu mode never closes by itself
    script_.steps.emplace_back([](HWND box) {
        EXPECT_TRUE(IsWindowVisible(box));
        SendMessageW(GetDlgItem(box, id::kOk), BM_CLICK, 0, 0);
    });
    Show(AboutBox(AboutMode::Menu));
    EXPECT_TRUE(opened_.empty());
}

TEST_F(Win32AboutBoxTest, FirstRunShowsTheWholeBoxAndClosesItself) {
    script_.steps.emplace_back([](HWND box) {
        const SIZE client = ClientSize(box);
        EXPECT_GE(client.cx, Scaled(box, 425));
        EXPECT_GE(client.cy, Scaled(box, 279));
        // Not hidden as in menu mode; the box itself may not be on the screen yet at this tick.
        EXPECT_NE(GetWindowLongW(GetDlgItem(box, id::kMemo), GWL_STYLE) & WS_VISIBLE, 0);
        const std::string memo = Text(GetDlgItem(box, id::kMemo));
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the memo free.
        EXPECT_EQ(memo.rfind("タルベロをご利用いただき、ありがとうございます。\r\n", 0), 0u) << memo;
        EXPECT_EQ(Text(GetDlgItem(box, id::kCaution)), "ヘルプ - 使用上の注意(&C)");
        EXPECT_EQ(Text(GetDlgItem(box, id::kHistory)), "ヘルプ - 変更点(&H)");
        std::vector<int> order;
        HWND at = GetDlgItem(box, id::kOk);
        // Five other stops and then OK again: the sixth step shows that the order wraps round.
        for (int i = 0; i < 6; ++i) {
            at = GetNextDlgTabItem(box, at, FALSE);
            order.push_back(GetDlgCtrlID(at));
        }
        EXPECT_EQ(order,
                  (std::vector<int>{id::kMailAddress, id::kHomePage, id::kMemo, id::kCaution, id::kHistory, IDOK}));
    });
    const ULONGLONG open = Show(AboutBox(AboutMode::FirstRun, names::kProgramVersion, 400));
    // The interval is 400 ms; 50 ms of slack covers the coarse tick count. The upper bound stays
    // well under the 5 s after which the script would close the box itself.
    EXPECT_GE(open, 350u);
    EXPECT_LT(open, 3000u);
}

TEST_F(Win32AboutBoxTest, FocusInTheMemoOrAHelpButtonKeepsItOpen) {
    for (int way = 0; way < 2; ++way) {
        // Clears the first pass's handle and step index. With the old handle left in place, steps
        // would run against a destroyed window before the new box reports its own.
        script_ = Script{};
        windows_.clear();
        opened_.clear();
        script_.steps.emplace_back([way](HWND box) {
            if (way == 0)
                SetFocus(GetDlgItem(box, id::kMemo));
            else
                SendMessageW(GetDlgItem(box, id::kCaution), BM_CLICK, 0, 0);
        });
        Wait(script_, 800);  // twice the interval
        script_.steps.emplace_back([](HWND box) {
            EXPECT_TRUE(IsWindowVisible(box));
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);  // Esc
        });
        Show(AboutBox(AboutMode::FirstRun, names::kProgramVersion, 400));
        EXPECT_EQ(opened_, way == 0 ? std::vector<std::string>{} : std::vector<std::string>{"help caution"});
    }
}

TEST_F(Win32AboutBoxTest, HistoryButtonOpensItsTopic) {
    script_.steps.emplace_back([](HWND box) {
        SendMessageW(GetDlgItem(box, id::kHistory), BM_CLICK, 0, 0);
        // The click above was sent, so its handler has finished before this message is even
        // queued.
        PostMessageW(box, WM_CLOSE, 0, 0);  // the close box
    });
    Show(AboutBox(AboutMode::FirstRun, names::kProgramVersion, 0));
    EXPECT_EQ(opened_, std::vector<std::string>{"help history"});
}

TEST_F(Win32AboutBoxTest, LinksOpenOnAClickOnlyAndShowThePressInRed) {
    script_.steps.emplace_back([this](HWND box) {
        HWND mail = GetDlgItem(box, id::kMailAddress);
        HWND home = GetDlgItem(box, id::kHomePage);
        EXPECT_EQ(TextColour(box, id::kMailAddress), kNavy);

        // Sent messages are handled before SendMessage returns, so the colour can be read between
        // press and release.
        SendMessageW(mail, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
        EXPECT_EQ(TextColour(box, id::kMailAddress), kRed);
        SendMessageW(mail, WM_LBUTTONUP, 0, At(3, 3));
        EXPECT_EQ(TextColour(box, id::kMailAddress), kNavy);
        EXPECT_EQ(opened_, std::vector<std::string>{"mailto:someone@example.org"});

        // A drag: idle again, everything selected, nothing opened.
        SendMessageW(home, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
        // 17 pixels from the press with the button still down: the press turns into a drag, and
        // the red goes before the release.
        SendMessageW(home, WM_MOUSEMOVE, MK_LBUTTON, At(20, 3));
        EXPECT_EQ(TextColour(box, id::kHomePage), kNavy);
        SendMessageW(home, WM_LBUTTONUP, 0, At(20, 3));
        // Starting values that the checks below reject, so an EM_GETSEL that writes nothing cannot
        // pass.
        DWORD from = 1, to = 0;
        SendMessageW(home, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, static_cast<DWORD>(std::string("https://example.org/tarbelo/").size()));

        // A right press changes nothing; a release outside the field is no click.
        SendMessageW(home, WM_RBUTTONDOWN, MK_RBUTTON, At(3, 3));
        EXPECT_EQ(TextColour(box, id::kHomePage), kNavy);
        SendMessageW(home, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
        // Sent straight to the field with y far below it, as a captured mouse would report it.
        SendMessageW(home, WM_LBUTTONUP, 0, At(3, 500));
        EXPECT_EQ(TextColour(box, id::kHomePage), kNavy);
        // Still only the mail link from the first click.
        EXPECT_EQ(opened_.size(), 1u);

        SendMessageW(home, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
        SendMessageW(home, WM_LBUTTONUP, 0, At(3, 3));
        EXPECT_EQ(opened_.back(), "https://example.org/tarbelo/");

        // The pointer over a link is the program's finger.
        SendMessageW(home, WM_SETCURSOR, reinterpret_cast<WPARAM>(home), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // LoadCursorW gives a shared handle, the same one for each load of a resource, so handles
        // can be compared. The null check matters because GetCursor may give null too, and two
        // nulls would be equal.
        const HCURSOR finger = LoadCursorW(GetModuleHandleW(nullptr), L"FINGER");
        EXPECT_NE(finger, nullptr);
        EXPECT_EQ(GetCursor(), finger);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Show(AboutBox(AboutMode::Menu));
    EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(Win32AboutBoxTest, UnsetAddressesShowNotSetAndOpenNothing) {
    script_.steps.emplace_back([this](HWND box) {
        EXPECT_EQ(Text(GetDlgItem(box, id::kMailAddress)), "未設定");
        EXPECT_EQ(Text(GetDlgItem(box, id::kHomePage)), "未設定");
        HWND mail = GetDlgItem(box, id::kMailAddress);
        SendMessageW(mail, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
        SendMessageW(mail, WM_LBUTTONUP, 0, At(3, 3));
        EXPECT_TRUE(opened_.empty());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    AboutBox box(AboutMode::Menu);
    // Show would fill in its own addresses, so this test calls the dialog directly and checks for
    // a hang itself.
    box.SetContacts("", "");
    EXPECT_TRUE(ShowWin32AboutBox(GetModuleHandleW(nullptr), nullptr, std::move(box), actions_));
    EXPECT_FALSE(script_.hung);
}

RECT RectIn(HWND box, int control) {
    RECT r{};
    GetWindowRect(GetDlgItem(box, control), &r);
    // Two points turn the whole rectangle from screen coordinates to the box's client coordinates.
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The text's extent in the font the control was given.
SIZE TextExtent(HWND control) {
    wchar_t text[512] = {};
    const int length = GetWindowTextW(control, text, 512);
    HDC dc = GetDC(control);
    // A DC from GetDC does not carry the control's font; without selecting it the extent would be
    // that of the default font. The old font goes back in before the DC is released.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    // Measures everything as a single line, so for text with line breaks only the height is of
    // use: that of one line.
    GetTextExtentPoint32W(dc, text, length, &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

// Long contact addresses and whatever face this system gives: every text whole, nothing over
// its neighbour, the memo scrolling where its text is taller than it.
TEST_F(Win32AboutBoxTest, EveryTextFitsItsControlAndNothingOverlaps) {
    script_.steps.emplace_back([](HWND box) {
        RECT client{};
        GetClientRect(box, &client);
        const int top[] = {id::kIcon,     id::kTitle,    id::kCopyright, id::kMailLabel, id::kMailAddress,
                           id::kUrlLabel, id::kHomePage, id::kLogo,      id::kInside,    id::kOk};
        for (int control : top) {
            const RECT r = RectIn(box, control);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                << "control " << control << " leaves the box";
            // These two are checked for their place in the box but not for text.
            if (control == id::kIcon || control == id::kLogo) continue;
            const SIZE text = TextExtent(GetDlgItem(box, control));
            EXPECT_GE(r.right - r.left, text.cx) << "control " << control << " cuts its text";
            EXPECT_GE(r.bottom - r.top, text.cy) << "control " << control << " cuts its text";
        }
        for (int a : top)
            for (int b : top) {
                RECT both{};
                const RECT ra = RectIn(box, a), rb = RectIn(box, b);
                // Edges that merely touch give an empty intersection, so neighbours may meet
                // without a gap. A control is not compared with itself.
                EXPECT_TRUE(a == b || !IntersectRect(&both, &ra, &rb))
                    << "controls " << a << " and " << b << " overlap";
            }
        // Strictly wider, since a button needs room beside its caption. The extent counts the & of
        // the access key, which is not drawn as a character.
        for (int button : {id::kCaution, id::kHistory})
            EXPECT_GT(RectIn(box, button).right - RectIn(box, button).left, TextExtent(GetDlgItem(box, button)).cx);
        HWND memo = GetDlgItem(box, id::kMemo);
        RECT format{};
        // The formatting rectangle is the area the text is laid out in, which may be smaller than
        // the control.
        SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const LRESULT lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
        const int lineHeight = TextExtent(memo).cy;
        // The line count includes wrapped lines. With 12 lines of 16 pixels the text is 192 high,
        // so in an area 150 high the scroll bar is required; text that fits makes no demand either
        // way.
        if (lines * lineHeight > format.bottom - format.top) {
            EXPECT_NE(GetWindowLongW(memo, GWL_STYLE) & WS_VSCROLL, 0) << lines << " lines, no scroll bar";
        }
        EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(box, GetDlgItem(box, id::kHomePage), FALSE)), id::kMemo);
        // The dialog is given a real owner below, so a null here shows that the first-run box does
        // not take it. An owned window would get no taskbar button by default.
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "the first-run box has a taskbar button of its own";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    AboutBox box(AboutMode::FirstRun, names::kProgramVersion, 0);
    box.SetContacts("a.rather.long.address.for.reports@mail.example.org",
                    "https://example.org/a/rather/long/path/to/the/tarbelo/home/page/");
    // Never shown; it only has to be a valid window while the box is open, and is destroyed after
    // the call returns.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ShowWin32AboutBox(GetModuleHandleW(nullptr), owner, std::move(box), actions_));
    DestroyWindow(owner);
    EXPECT_FALSE(script_.hung);
}

}  // namespace
}  // namespace tarbelo
