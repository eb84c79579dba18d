// The pop-up window with real Win32 windows: styles, message forwarding, layout, fonts, painting.
#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Win32PopupWindow.h"
#include "Win32Strings.h"
#include "Win32DesktopFixture.h"

namespace tarbelo {
namespace {

::testing::Environment* const kDesktop = ::testing::AddGlobalTestEnvironment(new test::PrivateDesktop);

class RecordingEvents final : public PopupEvents {
public:
    void OnHotKey() override { calls.push_back("hotkey"); }
    void OnKeyDown(const KeyPress& press) override {
        if (throwOnKey) throw std::runtime_error("boom");
        calls.push_back("key " + std::to_string(KeyCode(press.key)) + (press.mods.ctrl ? " ctrl" : ""));
    }
    void OnDeactivated() override { calls.push_back("deactivated"); }
    void OnClose() override { calls.push_back("closing"); }
    void OnDpiChanged() override { calls.push_back("dpi"); }
    void OnMenuCommand(MenuCommand command) override {
        calls.push_back("command " + std::to_string(static_cast<int>(command)));
    }
    void OnSecondStart() override { calls.push_back("second start"); }
    void OnToggleRequest() override { calls.push_back("toggle"); }
    void ReportError(const std::string& text) override { calls.push_back("failed " + text); }

    // Grows until a test clears it. A test that has already sent messages must clear it before the
    // step it checks.
    std::vector<std::string> calls;
    bool throwOnKey = false;
};

// UTF-8 bytes, while the window keeps UTF-16, so reading the caption back through Narrow checks
// the conversion both ways.
constexpr char kCaption[] = "\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD";  // タルベロ

// Gives each test a window of its own, still hidden, wired to events_. A test that needs it on the
// screen calls ShowInFront itself.
class Win32Popup : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            popup_ = std::make_unique<Win32PopupWindow>(GetModuleHandleW(nullptr), kCaption, nullptr, &events_);
        } catch (const std::exception& e) {
            // Only a missing display excuses a failed creation; with DISPLAY set, the same
            // exception fails the test. Either way the test body does not run, but TearDown does,
            // with popup_ still null.
            if (!test::HasDisplay()) GTEST_SKIP() << "no display for windows: " << e.what();
            FAIL() << e.what();
        }
    }
    void TearDown() override {
        // The window goes first, then the queue is drained. The queue belongs to the thread, which
        // all tests share, so a message left here, WM_QUIT above all, would turn up in the next
        // test.
        popup_.reset();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    HWND hwnd() const { return popup_->hwnd(); }

    // Declared before popup_ and so destroyed after it: the window holds a pointer to this object.
    RecordingEvents events_;
    std::unique_ptr<Win32PopupWindow> popup_;
};

TEST_F(Win32Popup, IsAHiddenTopmostToolWindowWithoutBorderOrInputMethod) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE));
    // The mask names the popup bit and the frame bits together, so equality shows that the first
    // is set and all the others are clear.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_SYSMENU), WS_POPUP);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(hwnd()));
    // No taskbar button: a tool window, owned by a hidden window for shells that need that.
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    HWND owner = GetWindow(hwnd(), GW_OWNER);
    EXPECT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));

    wchar_t text[32] = {};
    GetWindowTextW(hwnd(), text, 32);
    EXPECT_EQ(Narrow(text), kCaption);
    wchar_t className[64] = {};
    GetClassNameW(hwnd(), className, 64);
    EXPECT_EQ(Narrow(className), "TarbeloPopup");

    // Digits typed while an input method is on elsewhere must reach the window as keys.
    HIMC context = ImmGetContext(hwnd());
    // A null context means that no input method is attached to the window. The release below
    // matters only when this expectation fails.
    EXPECT_EQ(context, nullptr);
    if (context) ImmReleaseContext(hwnd(), context);
}

TEST_F(Win32Popup, ForwardsItsMessagesToTheLogic) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        std::initializer_list<BYTE> held;
        std::vector<std::string> calls;
    };
    // In the last row the low word is 6, the number of Exit, but the high word is 1. A menu sends
    // 0 there, so the high word alone keeps this notification from ending the program.
    const Case cases[] = {
        {"key", WM_KEYDOWN, 'J', {}, {"key 74"}},
        {"key with Ctrl", WM_KEYDOWN, VK_RETURN, {VK_CONTROL}, {"key 13 ctrl"}},
        {"F10 comes as a system key", WM_SYSKEYDOWN, VK_F10, {}, {"key 121"}},
        {"hot key", WM_HOTKEY, 100, {}, {"hotkey"}},
        {"another application activated", WM_ACTIVATEAPP, FALSE, {}, {"deactivated"}},
        {"this application activated", WM_ACTIVATEAPP, TRUE, {}, {}},
        {"menu key", WM_SYSCOMMAND, SC_KEYMENU, {}, {}},
        {"a menu's command", WM_COMMAND, static_cast<WPARAM>(MenuCommand::Exit), {}, {"command 6"}},
        {"a control's notification is no command", WM_COMMAND, MAKEWPARAM(6, 1), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events_.calls.clear();
        // Replaces the state of all 256 keys, so Ctrl held for one row is up again in the next.
        test::HoldKeys(c.held);
        // Sending to a window of the same thread runs its procedure before returning, so calls is
        // complete on the next line.
        SendMessageW(hwnd(), c.message, c.wParam, 0);
        EXPECT_EQ(events_.calls, c.calls);
    }
    // The key state is the thread's and would outlast this test.
    test::HoldKeys({});
    // A nonzero answer tells Windows that the background needs no erasing; Paint fills it.
    EXPECT_EQ(SendMessageW(hwnd(), WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(Win32Popup, ClosingTellsTheLogicThenEndsTheMessageLoop) {
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(events_.calls, std::vector<std::string>{"closing"});
    // The window is gone while its C++ object lives on, so hwnd() has to turn null rather than
    // keep a dead handle.
    EXPECT_EQ(popup_->hwnd(), nullptr);
    MSG msg;
    // The filter looks for WM_QUIT alone, and taking it off the queue keeps it from the tests that
    // follow.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// An exception must not pass through the system code that calls a window procedure. It is caught
// inside, and its what() text reaches ReportError, here as "failed boom".
TEST_F(Win32Popup, AFailingHandlerIsReportedAndDoesNotEscape) {
    events_.throwOnKey = true;
    SendMessageW(hwnd(), WM_KEYDOWN, '1', 0);
    EXPECT_EQ(events_.calls, std::vector<std::string>{"failed boom"});
}

// A hidden window takes its place with the showing; shown, it follows at once.
TEST_F(Win32Popup, LayoutSizesTheWindowMovingNeitherShowsNorActivatesAndTheShowingPlacesIt) {
    // The panels take 30 + 50 + 128 = 208 pixels, and one pixel of frame on each side makes 210.
    popup_->ApplyLayout(PopupLayout{{210, 34}, 30, 50, 128, 30, 20, 16});
    EXPECT_EQ(popup_->WindowSize(), (Size{210, 34}));
    RECT client{};
    GetClientRect(hwnd(), &client);
    EXPECT_EQ(client.right, 210);
    EXPECT_EQ(client.bottom, 34);
    popup_->MoveTo(Point{120, 300});
    EXPECT_EQ(popup_->WindowSize(), (Size{210, 34}));
    EXPECT_FALSE(popup_->Visible());
    EXPECT_NE(GetForegroundWindow(), hwnd());

    popup_->ShowInFront();
    RECT r{};
    GetWindowRect(hwnd(), &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 300);

    popup_->MoveTo(Point{140, 310});
    // The new size must keep the corner set by MoveTo: the window then spans 140 to 320 across and
    // 310 to 340 down.
    popup_->ApplyLayout(PopupLayout{{180, 30}, 30, 50, 128, 30, 20, 16});
    GetWindowRect(hwnd(), &r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 310);
    EXPECT_EQ(r.right - r.left, 180);
    EXPECT_EQ(r.bottom - r.top, 30);
    popup_->Hide();
}

TEST_F(Win32Popup, FontsArePointsAtTheDpiOfTheWindowAndFollowADpiChange) {
    Font font;
    font.name = "Tahoma";
    font.size = 12;
    popup_->SetLabelFont(LabelId::Digit, font);
    const Size small = popup_->MeasureM(LabelId::Digit);
    font.size = 24;
    popup_->SetLabelFont(LabelId::Digit, font);
    const Size large = popup_->MeasureM(LabelId::Digit);
    ASSERT_GT(small.cy, 0);
    // The ratio is not exactly 2, because the line height includes leading and is rounded to whole
    // pixels.
    EXPECT_NEAR(static_cast<double>(large.cy) / small.cy, 2.0, 0.25);
    // The character height alone, without internal leading, is 12/72 of an inch.
    EXPECT_GE(small.cy, MulDiv(12, static_cast<int>(popup_->Dpi()), 72));

    font.size = 12;
    popup_->SetLabelFont(LabelId::Digit, font);
    // Twelve points at twice the DPI are as many pixels as 24 at the first one: at 96 DPI, 12 *
    // 192 / 72 and 24 * 96 / 72 both give 32. That is why the result is compared with large.
    const UINT doubled = popup_->Dpi() * 2;
    RECT suggested{40, 50, 240, 90};
    events_.calls.clear();
    SendMessageW(hwnd(), WM_DPICHANGED, MAKEWPARAM(doubled, doubled), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(popup_->Dpi(), doubled);
    EXPECT_EQ(events_.calls, std::vector<std::string>{"dpi"});
    EXPECT_NEAR(static_cast<double>(popup_->MeasureM(LabelId::Digit).cy), large.cy, 2.0);
    RECT r{};
    GetWindowRect(hwnd(), &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
}

// Which label painted a pixel, by the dominant channel of its text colour.
enum class Ink { None, Red, Green, Blue };

// The margin of 60 drops the blended pixels at the edges of smoothed text. (200, 120, 110) counts
// as red, while (200, 160, 110) counts as none, since 200 is not above 220.
Ink InkOf(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (r > g + 60 && r > b + 60) return Ink::Red;
    if (g > r + 60 && g > b + 60) return Ink::Green;
    if (b > r + 60 && b > g + 60) return Ink::Blue;
    return Ink::None;
}

// Bounding box of the pixels added, with right and bottom one past the last: Add(5, 7) on an empty
// box gives 5, 7, 6, 8. An empty box has meaningless edges, so test empty() before comparing them.
struct InkBox {
    LONG left = LONG_MAX, top = LONG_MAX, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    void Add(LONG x, LONG y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
};

// Paints into a bitmap while the window stays hidden, gives each label a colour of its own, and
// finds where each landed by collecting the pixels of that colour.
TEST_F(Win32Popup, PaintsAFrameTheBackgroundAndEachLabelAtTheBottomOfItsPanel) {
    Font font;
    font.name = "Tahoma";
    font.size = 12;
    font.color = Rgb{255, 0, 0};
    popup_->SetLabelFont(LabelId::Digit, font);
    font.color = Rgb{0, 160, 0};
    popup_->SetLabelFont(LabelId::Info, font);
    font.color = Rgb{0, 0, 255};
    popup_->SetLabelFont(LabelId::Base, font);
    popup_->SetBackground(kInfoBackground);
    // One measure serves all three labels, since their fonts differ only in colour.
    const Size m = popup_->MeasureM(LabelId::Digit);

    // Panels: info 3 M wide, base 5, digits 16; each label one line high (info two), and the
    // window taller than the labels so that bottom alignment shows.
    PopupLayout layout;
    layout.infoPanelWidth = 3 * m.cx;
    layout.basePanelWidth = 5 * m.cx;
    layout.digitPanelWidth = 16 * m.cx;
    layout.infoLabelHeight = 2 * m.cy;
    layout.digitLabelHeight = m.cy;
    layout.baseLabelHeight = m.cy;
    // 3 + 5 + 16 = 24 M plus the frame. With an M of 10 by 16 pixels the client is 242 by 50, the
    // info panel ends at 31 and the base panel starts at 191.
    layout.client = {24 * m.cx + 2, 3 * m.cy + 2};
    popup_->ApplyLayout(layout);
    popup_->SetInfoText(InfoLines{"M", "\xC3\x97"});  // M, then ×
    popup_->SetLabelText(LabelId::Digit, "7.");
    popup_->SetLabelText(LabelId::Base, "DEC");

    const int width = layout.client.cx, height = layout.client.cy;
    WindowDC screen(hwnd());
    ScopedMemoryDC dc(CreateCompatibleDC(screen.get()));
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with that would lose the colours.
    ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    ASSERT_TRUE(dc && bitmap);
    SelectedObject selected(dc.get(), bitmap.get());
    popup_->Paint(dc.get());

    EXPECT_EQ(GetPixel(dc.get(), 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(dc.get(), width - 1, height / 2), GetSysColor(COLOR_WINDOWFRAME));
    // This point lies inside the frame and above the one-line digit label, so only background can
    // be there.
    EXPECT_EQ(GetPixel(dc.get(), width / 2, 2), GetSysColor(COLOR_INFOBK));

    InkBox info, digit, base;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            switch (InkOf(GetPixel(dc.get(), x, y))) {
                case Ink::Green:
                    info.Add(x, y);
                    break;
                case Ink::Red:
                    digit.Add(x, y);
                    break;
                case Ink::Blue:
                    base.Add(x, y);
                    break;
                case Ink::None:
                    break;
            }
        }
    }
    ASSERT_FALSE(info.empty() || digit.empty() || base.empty());
    const LONG infoRight = 1 + layout.infoPanelWidth;
    const LONG baseLeft = width - 1 - layout.basePanelWidth;
    // Info: left aligned, two lines filling its label at the bottom of the panel.
    EXPECT_LT(info.left, 1 + m.cx / 2);
    EXPECT_LE(info.right, infoRight);
    // With the 10 by 16 M, the two lines start at 50 - 1 - 32 = 17 and the second one at 33.
    EXPECT_GE(info.top, height - 1 - 2 * m.cy);
    EXPECT_GT(info.bottom, height - 1 - m.cy);  // the second line is drawn
    EXPECT_LT(info.top, height - 1 - m.cy);     // and so is the first
    // Digits and base: right aligned, one line at the bottom.
    EXPECT_GE(digit.left, infoRight + 12 * m.cx);
    // Half an M of slack allows for the blank space a glyph has at its right side.
    EXPECT_GT(digit.right, baseLeft - m.cx / 2);
    EXPECT_LE(digit.right, baseLeft);
    EXPECT_GE(digit.top, height - 1 - m.cy);
    EXPECT_GE(base.left, baseLeft);
    EXPECT_GT(base.right, width - 1 - m.cx / 2);
    EXPECT_GE(base.top, height - 1 - m.cy);

    // Without a memory marker the sign stays on the second line.
    popup_->SetInfoText(InfoLines{"", "\xC3\x97"});
    // Paints over the first picture, so it must also cover the old M; otherwise that M would pull
    // sign.top up to the first line.
    popup_->Paint(dc.get());
    InkBox sign;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < infoRight; ++x) {
            if (InkOf(GetPixel(dc.get(), x, y)) == Ink::Green) sign.Add(x, y);
        }
    }
    ASSERT_FALSE(sign.empty());
    EXPECT_GE(sign.top, height - 1 - m.cy);
}

TEST_F(Win32Popup, ShowingPutsItInFrontWithTheKeyboardFocus) {
    popup_->ApplyLayout(PopupLayout{{100, 20}, 10, 10, 78, 10, 10, 10});
    popup_->ShowInFront();
    EXPECT_TRUE(popup_->Visible());
    EXPECT_EQ(GetForegroundWindow(), hwnd());
    // GetFocus answers for the calling thread only, so the foreground window is checked
    // separately.
    EXPECT_EQ(GetFocus(), hwnd());
    popup_->Hide();
    EXPECT_FALSE(popup_->Visible());
}

}  // namespace
}  // namespace tarbelo
