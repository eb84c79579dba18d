// The configuration dialog and the capture dialog with real windows: each runs its modal loop
// while a timer of the test thread plays the user's part.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DefaultFonts.h"
#include "Win32ConfigDialog.h"
#include "Win32DesktopFixture.h"
#include "Win32HotKeyCaptureDialog.h"
#include "Win32Strings.h"

namespace tarbelo {
namespace {

namespace id = config_control;

// FindWindowW compares the whole title, so this must match what the capture dialog shows. The
// tests use it to find that dialog, and Script uses it at its deadline.
constexpr wchar_t kCaptureCaption[] = L"\u7279\u6B8A\u306A\u30AD\u30FC\u8A2D\u5B9A";  // 特殊なキー設定

// Plays steps from a timer of the thread while a modal loop runs; a step that returns false is
// tried again on the next tick. Windows still open at the deadline are closed and the test fails.
class Script {
public:
    // A timer without a window gets a fresh id from SetTimer, and its WM_TIMER arrives in the
    // thread's queue. Whichever modal loop is running dispatches it and so calls Tick. The
    // callback receives no context pointer, so the script is found through current_, and only one
    // Script may live at a time.
    explicit Script(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &Tick);
    }
    // KillTimer does not remove a WM_TIMER that is already queued. Clearing current_ makes Tick
    // return at once if such a message is dispatched later.
    ~Script() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool Finished() const { return next_ == steps_.size(); }

private:
    // Each step should test its condition first and return false before it acts or expects
    // anything, because the whole step is repeated until it returns true.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* self = current_;
        // While a step is running, nested ticks return here and are not counted. A step that sends
        // a message which opens a modal box would therefore block the script and its deadline too,
        // so such clicks are posted.
        if (!self || self->running_) return;  // a step may run a modal loop of its own
        // 500 ticks of 20 ms are about ten seconds. From then on no step is played, and every tick
        // posts WM_CLOSE again, to the capture dialog before the configuration dialog that it is
        // modal to. The unplayed steps leave Finished() false.
        if (++self->ticks_ > 500) {
            for (const wchar_t* caption : {kCaptureCaption, L"\u74B0\u5883\u8A2D\u5B9A"}) {
                if (HWND open = FindWindowW(L"#32770", caption)) PostMessageW(open, WM_CLOSE, 0, 0);
            }
            return;
        }
        // Steps that succeed follow each other within one tick, before the modal loop handles
        // anything they posted. A step that depends on a posted message must wait for its visible
        // effect by returning false.
        while (!self->Finished()) {
            self->running_ = true;
            const bool done = self->steps_[self->next_]();
            self->running_ = false;
            if (!done) return;
            ++self->next_;
        }
    }

    static inline Script* current_ = nullptr;
    std::vector<std::function<bool()>> steps_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

// The message that refuses a hot key, over owner.
bool FindRefusal(HWND owner, HWND* found) {
    // #32770 is the window class of dialogs and message boxes alike. The owner tells a refusal
    // over the capture dialog from one over the configuration dialog. Callers pass null for found
    // when they only want to know whether the box has gone.
    HWND box = FindWindowW(L"#32770", L"\u30BF\u30EB\u30D9\u30ED");  // タルベロ
    if (!box || GetWindow(box, GW_OWNER) != owner || !IsWindowVisible(box)) return false;
    if (found) *found = box;
    return true;
}

// The low byte is the virtual key and the high byte holds the HOTKEYF flags: 0x0451 is Q (0x51)
// with HOTKEYF_ALT (4).
WORD ShownHotKey(HWND control) { return LOWORD(SendMessageW(control, HKM_GETHOTKEY, 0, 0)); }
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}
bool Checked(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// SendMessageW returns only after the click has been handled, so its effect can be checked on the
// next line. A button that opens a modal box needs PostMessageW instead.
void Click(HWND control) { SendMessageW(control, BM_CLICK, 0, 0); }
// Gives the rectangle of hwnd in the client coordinates of in. MapWindowPoints takes the RECT as
// two points, hence the count of 2.
RECT ClientRectOf(HWND hwnd, HWND in) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A topic outside the three pages becomes "other", so opening a wrong one fails the comparison of
// topics_.
std::string TopicName(HelpTopic topic) {
    switch (topic) {
        case HelpTopic::HotKey:
            return "hotkey";
        case HelpTopic::Design:
            return "design";
        case HelpTopic::Function:
            return "function";
        default:
            return "other";
    }
}

// Keeps one dialog and the values it edits. The callbacks given to the dialog record what it asks
// for and answer at once, so no system font or colour dialog opens during a script.
class Win32Config : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp here and the test body does not run, but TearDown still does.
        if (!test::HasDisplay()) GTEST_SKIP() << "no display for windows";
        test::HoldKeys({});
        values_ = FromSettings(Settings{});
    }
    void TearDown() override {
        test::HoldKeys({});
        // Removes leftover messages without dispatching them, so that a posted key or a late timer
        // message does not reach the next test.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    // Runs the dialog with the script; the script must end it.
    bool Run(std::vector<std::function<bool()>> steps) {
        // The script must exist before dialog_.Run, which blocks in its modal loop until a step
        // ends the dialog.
        Script script(std::move(steps));
        const std::optional<ConfigValues> chosen = dialog_.Run(nullptr, values_);
        EXPECT_TRUE(script.Finished());
        // Without a result values_ stays untouched. The tests that cancel rely on this when they
        // compare it with an earlier copy.
        if (chosen) values_ = *chosen;
        return chosen.has_value();
    }
    // First steps return false until this holds, since the timer may tick before the dialog is on
    // the screen.
    bool Open() const { return dialog_.hwnd() != nullptr && IsWindowVisible(dialog_.hwnd()); }
    HWND Control(int controlId) const { return dialog_.Control(controlId); }
    // IsWindowVisible also asks the parents, so this gives -1 while the dialog itself is hidden,
    // not only when no page is shown.
    int VisiblePage() const {
        for (int page = 0; page < 3; ++page) {
            if (IsWindowVisible(dialog_.Page(page))) return page;
        }
        return -1;
    }

    std::vector<std::string> topics_;
    std::vector<std::string> fontsChosen_;  // the face and size the font dialog opened with
    std::vector<Color> colorsChosen_;
    // Size 40 is far from the default of 12, so a font that was taken over shows clearly in the
    // preview's layout and in the values.
    Font fontAnswer_ = [] {
        Font font = DefaultDigitFont();
        font.size = 40;
        return font;
    }();
    Win32ConfigDialog dialog_{
        [this](HelpTopic topic) { topics_.push_back(TopicName(topic)); },
        Win32ConfigDialog::Choosers{[this](HWND, Font& font) {
                                        // The incoming font is recorded before it is overwritten,
                                        // so a test can see which label's font the dialog passed.
                                        // The colour chooser below works the same way.
                                        fontsChosen_.push_back(font.name + " " + std::to_string(font.size));
                                        font = fontAnswer_;
                                        return true;
                                    },
                                    [this](HWND, Color& color) {
                                        colorsChosen_.push_back(color);
                                        color = Rgb{255, 0, 0};
                                        return true;
                                    }}};
    ConfigValues values_;
};

TEST(Win32ConfigHotKeyControl, ConvertsEachModifierByMeaning) {
    // Each pair is checked in both directions. Ctrl+Shift is 2 + 1 = 3, which with Space (0x20)
    // gives 0x0320. Ctrl+Delete is 2 plus HOTKEYF_EXT (8), so its high byte is 0x0A, and the way
    // back must drop the extended flag again.
    struct Case {
        HotKey key;
        WORD control;
    } cases[] = {
        {{Key::Q, {.alt = true}}, 0x0451},                      // Alt+Q: HOTKEYF_ALT is 4
        {{Key::Q, {.shift = true}}, 0x0151},                    // Shift+Q: HOTKEYF_SHIFT is 1
        {{Key::Space, {.shift = true, .ctrl = true}}, 0x0320},  // Ctrl+Shift+Space
        {{Key::None, {}}, 0x0000},                              // empty
        {{Key::Delete, {.ctrl = true}}, 0x0A2E},                // Ctrl+Delete, an extended key
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHotKeyControl(c.key), c.control) << c.control;
        EXPECT_EQ(FromHotKeyControl(c.control), c.key) << c.control;
    }
}

TEST_F(Win32Config, OpensOnTheHotKeyPageWithTheValuesAndOkGivesThemBackUnchanged) {
    const ConfigValues before = values_;
    const bool ok = Run({[&] {
        if (!Open()) return false;
        wchar_t caption[32] = {};
        GetWindowTextW(dialog_.hwnd(), caption, 32);
        EXPECT_EQ(Narrow(caption), "\xE7\x92\xB0\xE5\xA2\x83\xE8\xA8\xAD\xE5\xAE\x9A");  // 環境設定
        EXPECT_EQ(ShownHotKey(Control(id::kHotKey)), 0x0320);                            // Ctrl+Shift+Space
        EXPECT_TRUE(Checked(Control(id::kValueRecycle)));
        EXPECT_TRUE(Checked(Control(id::kNoDirectEnter)));
        EXPECT_TRUE(Checked(Control(id::kShowMemorySign)));
        EXPECT_EQ(VisiblePage(), 0);
        // The walk through the tab order below starts from this control.
        EXPECT_EQ(GetFocus(), Control(id::kHotKey));

        HWND tabs = Control(id::kTabs);
        EXPECT_EQ(TabCtrl_GetItemCount(tabs), 3);
        wchar_t name[16] = {};
        // TCIF_TEXT makes the tab control copy the caption into the buffer given here, at most
        // cchTextMax characters with the terminating null.
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name;
        item.cchTextMax = 16;
        TabCtrl_GetItem(tabs, 1, &item);
        EXPECT_EQ(Narrow(name), "\xE3\x83\x87\xE3\x82\xB6\xE3\x82\xA4\xE3\x83\xB3");  // デザイン

        // At 96 DPI the positions are the design's own.
        EXPECT_EQ(dialog_.Dpi(), 96u);
        RECT client{};
        GetClientRect(dialog_.hwnd(), &client);
        EXPECT_EQ(client.right, 425);
        EXPECT_EQ(client.bottom, 296);
        const RECT ok = ClientRectOf(Control(IDOK), dialog_.hwnd());
        EXPECT_EQ(ok.left, 184);
        EXPECT_EQ(ok.top, 265);
        EXPECT_EQ(ok.right - ok.left, 74);
        EXPECT_TRUE(GetWindowLongPtrW(Control(IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
        const RECT hotKey = ClientRectOf(Control(id::kHotKey), dialog_.Page(0));
        EXPECT_EQ(hotKey.left, 58);
        EXPECT_EQ(hotKey.top, 23);

        // Tab order: the page's controls, OK, Cancel, Help, then the tabs; the page lies over
        // the tabs, so that its controls take the clicks.
        std::vector<int> order;
        HWND at = Control(id::kHotKey);
        // Seven steps make a full round: two more controls of the page, three buttons, the tabs,
        // and the hot key control again. GetNextDlgTabItem enters a page only if the page has
        // WS_EX_CONTROLPARENT, so this checks that style as well.
        for (int i = 0; i < 7; ++i) {
            at = GetNextDlgTabItem(dialog_.hwnd(), at, FALSE);
            order.push_back(GetDlgCtrlID(at));
        }
        EXPECT_EQ(order, (std::vector<int>{id::kDefaultHotKey, id::kAdvancedHotKey, IDOK, IDCANCEL, id::kHelp,
                                           id::kTabs, id::kHotKey}));
        const RECT button = ClientRectOf(Control(id::kDefaultHotKey), dialog_.hwnd());
        // ChildWindowFromPointEx looks at direct children only, so the right answer is the page
        // and not the button on it. Skipping invisible windows keeps the two hidden pages out of
        // the result.
        EXPECT_EQ(ChildWindowFromPointEx(dialog_.hwnd(), POINT{button.left + 2, button.top + 2}, CWP_SKIPINVISIBLE),
                  dialog_.Page(0));

        // The preview is centred in its 396 x 105 frame.
        const PreviewLayout& preview = dialog_.Preview();
        EXPECT_GT(preview.layout.client.cx, 100);
        // 198 and 52 are the halves of 396 and 105 in whole pixels.
        EXPECT_EQ(preview.panel.left, 198 - preview.layout.client.cx / 2);
        EXPECT_EQ(preview.panel.top, 52 - preview.layout.client.cy / 2);
        Click(Control(IDOK));
        return true;
    }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(values_, before);
    // After the dialog has closed the handle must be null again, because Open() reads it to tell
    // whether a dialog is running.
    EXPECT_EQ(dialog_.hwnd(), nullptr);
}

TEST_F(Win32Config, StoredAltQShowsAsAltQAndAChangedHotKeyAndOptionComeBackConverted) {
    Settings settings;
    // Stored modifiers and the control's flags use the same bits differently: stored, Alt is 1 and
    // Shift is 4, while in the control Shift is 1 and Alt is 4. Copying the number unchanged would
    // show 0x0151, Shift+Q, instead of 0x0451.
    settings.hotKey = HotKeyFromStored(81, 1);
    settings.delivery = DeliveryOption::Posted;
    values_ = FromSettings(settings);
    const bool ok = Run({[&] {
        if (!Open()) return false;
        EXPECT_EQ(ShownHotKey(Control(id::kHotKey)), 0x0451);  // Alt+Q, not Shift+Q
        SendMessageW(Control(id::kHotKey), HKM_SETHOTKEY, MAKEWORD(VK_F5, HOTKEYF_SHIFT), 0);
        Click(Control(id::kValueRecycle));
        HWND delivery = Control(id::kDelivery);
        EXPECT_EQ(SendMessageW(delivery, CB_GETCOUNT, 0, 0), 3);
        // Posted is entry 1 of the list. Entry 2, selected next, must come back as
        // DeliveryOption::Keyboard.
        EXPECT_EQ(SendMessageW(delivery, CB_GETCURSEL, 0, 0), 1);
        SendMessageW(delivery, CB_SETCURSEL, 2, 0);
        // Enter is the OK button's wherever the focus is.
        SetFocus(Control(id::kValueRecycle));
        // Enter is turned into the default button's click by the dialog's message loop, which sees
        // only queued messages. Sent directly, the key would reach just the check box.
        PostMessageW(Control(id::kValueRecycle), WM_KEYDOWN, VK_RETURN, 0);
        return true;
    }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(values_.hotKey, (HotKey{Key::F5, {.shift = true}}));
    EXPECT_FALSE(values_.valueRecycle);
    EXPECT_TRUE(values_.noDirectEnter);
    EXPECT_EQ(values_.delivery, DeliveryOption::Keyboard);
    // Follows the values back to their stored form, where Shift is 4 although the control was
    // given HOTKEYF_SHIFT, which is 1.
    ApplyTo(values_, settings);
    EXPECT_EQ(StoredKeyCode(settings.hotKey), VK_F5);
    EXPECT_EQ(StoredModifiers(settings.hotKey.mods), 4);
}

TEST_F(Win32Config, TheStartWithWindowsBoxShowsItsValueWithATooltipAndOkGivesItBack) {
    values_.startWithSystem = true;
    const bool ok = Run({[&] {
        if (!Open()) return false;
        HWND box = Control(id::kStartWithSystem);
        EXPECT_TRUE(Checked(box));
        EXPECT_EQ(GetParent(box), dialog_.Page(2)) << "on the function page";
        EXPECT_EQ(TextOf(box), L"Windows \u306E\u8D77\u52D5\u6642\u306B\u958B\u59CB\u3059\u308B(&W)");
        TTTOOLINFOW tool{};
        // Common controls that know only the shorter structure refuse the full sizeof, so the size
        // of the older layout is given.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // With TTF_IDISHWND a tool is identified by its parent window and its own handle as uId.
        // Both must equal what was registered, or the tooltip does not find it.
        tool.hwnd = GetParent(box);
        tool.uId = reinterpret_cast<UINT_PTR>(box);
        tool.uFlags = TTF_IDISHWND;
        HWND tips = nullptr;
        // Tooltips are top-level windows and not children of the dialog, so the search goes
        // through all of that class, each hit being the start of the next search. The owner picks
        // out the one of this dialog.
        for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) != nullptr;)
            if (GetWindow(w, GW_OWNER) == dialog_.hwnd()) tips = w;
        EXPECT_TRUE(tips && SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) << "no tooltip";
        Click(box);
        Click(Control(IDOK));
        return true;
    }});
    EXPECT_TRUE(ok);
    EXPECT_FALSE(values_.startWithSystem);
}

TEST_F(Win32Config, CancelEscAndTheCloseBoxLeaveEveryValueAsItWas) {
    const ConfigValues before = values_;
    // Changes values on more than one page. The two last clicks go through the choosers, which
    // answer with the 40 point font and red.
    const auto changeEverything = [&] {
        SendMessageW(Control(id::kHotKey), HKM_SETHOTKEY, MAKEWORD('Q', HOTKEYF_ALT), 0);
        Click(Control(id::kShowMemorySign));
        Click(Control(id::kDigitFont));
        Click(Control(id::kBackColor));
    };
    const std::function<void()> closers[] = {
        [&] { Click(Control(IDCANCEL)); },
        [&] { PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); },
        [&] { PostMessageW(dialog_.hwnd(), WM_CLOSE, 0, 0); },
    };
    // The same dialog object is run three times, so this also checks that nothing of a cancelled
    // run shows up in the next.
    for (const auto& close : closers) {
        const bool ok = Run({[&] {
            if (!Open()) return false;
            changeEverything();
            close();
            return true;
        }});
        EXPECT_FALSE(ok);
        EXPECT_EQ(values_, before);
    }
}

TEST_F(Win32Config, DefaultButtonsRestoreTheirOwnPageOnly) {
    // Every value set here differs from its default. The last, noDirectEnter, is reset by neither
    // of the two buttons pressed and must still be false at the end.
    values_.hotKey = HotKey{Key::Q, {.alt = true}};
    values_.backColor = Rgb{0, 255, 0};
    values_.digitFont.size = 30;
    values_.baseFont.name = "Arial";
    values_.noDirectEnter = false;
    const bool ok = Run({[&] {
        if (!Open()) return false;
        Click(Control(id::kDefaultHotKey));
        EXPECT_EQ(ShownHotKey(Control(id::kHotKey)), 0x0320);
        // The design page is not in front, but a message sent straight to its button works on a
        // hidden page too.
        Click(Control(id::kDefaultDesign));
        Click(Control(IDOK));
        return true;
    }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(values_.hotKey, (HotKey{Key::Space, {.shift = true, .ctrl = true}}));
    EXPECT_EQ(values_.backColor, SystemColor::InfoBackground);
    EXPECT_EQ(values_.digitFont, DefaultDigitFont());
    EXPECT_EQ(values_.baseFont, DefaultBaseFont());
    EXPECT_FALSE(values_.noDirectEnter);
}

TEST_F(Win32Config, HelpOpensTheTopicOfThePageInFrontAndCtrlTabTurnsThePages) {
    const bool ok = Run({[&] {
                             if (!Open()) return false;
                             Click(Control(id::kHelp));
                             // A click can move the focus to the Help button. It is put back on
                             // the page so that turning the page has to move it.
                             SetFocus(Control(id::kHotKey));
                             // WM_KEYDOWN carries no modifiers, so Ctrl has to be in the held keys
                             // when the Tab is handled. That happens after this step returns, so
                             // the key stays held into the next step, whose own Tab needs it as
                             // well.
                             test::HoldKeys({VK_CONTROL});
                             PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
                             return true;
                         },
                         [&] {
                             if (VisiblePage() != 1) return false;
                             // The focus left the hidden page for the first control of the new one.
                             EXPECT_EQ(GetFocus(), Control(id::kDigitFont));
                             Click(Control(id::kHelp));
                             PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
                             return true;
                         },
                         [&] {
                             if (VisiblePage() != 2) return false;
                             Click(Control(id::kHelp));
                             // Shift reverses the direction: from page 2 the Tab must lead back to
                             // page 1.
                             test::HoldKeys({VK_CONTROL, VK_SHIFT});
                             PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
                             return true;
                         },
                         [&] {
                             if (VisiblePage() != 1) return false;
                             test::HoldKeys({});
                             Click(Control(IDCANCEL));
                             return true;
                         }});
    EXPECT_FALSE(ok);
    EXPECT_EQ(topics_, (std::vector<std::string>{"hotkey", "design", "function"}));
}

TEST_F(Win32Config, ClicksOnThePreviewChooseThatLabelsFontOrTheBackgroundAndTheLayoutFollows) {
    PreviewLayout before;
    // Takes client coordinates of the preview. The messages are sent straight to it, so a point
    // beyond the frame arrives too, which matters once the panel is wider than 396 pixels.
    const auto clickPreviewAt = [&](POINT p) {
        HWND preview = Control(id::kPreview);
        SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    };
    const bool ok = Run({[&] {
        if (!Open()) return false;
        // This is a copy, so it keeps the old layout for comparison after the font has changed.
        before = dialog_.Preview();
        const Rect panel = before.panel;
        // The digit label: right end, bottom row of the panel.
        clickPreviewAt(POINT{panel.right - before.layout.basePanelWidth - 3, panel.bottom - 3});
        const PreviewLayout& after = dialog_.Preview();
        // M of 40 points is wider than 16 of them fit into the frame: cut off at both ends.
        EXPECT_GT(after.layout.client.cx, before.layout.client.cx);
        EXPECT_LT(after.panel.left, 0);
        EXPECT_EQ(after.panel.left, 198 - after.layout.client.cx / 2);

        // The background above the base label, then a click outside the preview.
        clickPreviewAt(POINT{after.panel.right - 3, after.panel.top + 2});
        // The point lies above the panel. That this click does nothing shows in colorsChosen_ and
        // fontsChosen_, which hold one entry each at the end.
        clickPreviewAt(POINT{3, 3});

        // Painted with the pop-up's painter: the background is the colour chosen.
        HWND preview = Control(id::kPreview);
        RECT frame{};
        GetClientRect(preview, &frame);
        HDC screen = GetDC(preview);
        HDC memory = CreateCompatibleDC(screen);
        // The bitmap is made for the window's DC. A new memory DC holds a monochrome bitmap, and
        // one compatible with it would have no colours to check.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, frame.right, frame.bottom);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // WM_PRINTCLIENT makes the control draw into the given DC, so the pixels do not depend on
        // what is visible on the screen.
        SendMessageW(preview, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        EXPECT_EQ(GetPixel(memory, frame.right / 2, after.panel.top + 2), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(memory, 3, 3), GetSysColor(COLOR_BTNFACE));  // the frame around it
        // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(preview, screen);

        Click(Control(IDOK));
        return true;
    }});
    EXPECT_TRUE(ok);
    // The recorded size is the 12 from before the answer, and a single entry means that only the
    // digit label's click asked for a font.
    EXPECT_EQ(fontsChosen_, (std::vector<std::string>{std::string(kDefaultFontFace) + " 12"}));
    EXPECT_EQ(colorsChosen_, (std::vector<Color>{SystemColor::InfoBackground}));
    EXPECT_EQ(values_.digitFont.size, 40);
    EXPECT_EQ(values_.infoFont, DefaultInfoFont());
    EXPECT_EQ(values_.backColor, (Rgb{255, 0, 0}));
}

TEST_F(Win32Config, TheSpecialKeyButtonTakesTheNextKeyWithItsModifiers) {
    // Several steps share this handle, and findCapture sets it anew each time the capture dialog
    // is opened.
    HWND capture = nullptr;
    const auto openCapture = [&] {
        if (!Open()) return false;
        // Posted, because the click runs the capture dialog's own modal loop. Sent from here, it
        // would not return until that dialog closed, and no further step could play.
        PostMessageW(Control(id::kAdvancedHotKey), BM_CLICK, 0, 0);
        return true;
    };
    const auto findCapture = [&] {
        capture = FindWindowW(L"#32770", kCaptureCaption);
        return capture != nullptr && IsWindowVisible(capture);
    };
    const bool ok = Run({openCapture, findCapture,
                         [&] {
                             // A modifier alone is no hot key: the dialog stays.
                             test::HoldKeys({VK_MENU});
                             // Bit 29 of lParam is the context code, which says that Alt is down.
                             // Windows sets it in WM_SYSKEYDOWN for keys pressed with Alt.
                             PostMessageW(capture, WM_SYSKEYDOWN, VK_MENU, LPARAM{1} << 29);
                             return true;
                         },
                         [&] {
                             EXPECT_TRUE(IsWindow(capture));
                             EXPECT_FALSE(IsWindowEnabled(dialog_.hwnd()));  // modal to the configuration dialog
                             PostMessageW(capture, WM_SYSKEYDOWN, 'Q', LPARAM{1} << 29);
                             return true;
                         },
                         [&] {
                             // The result reaches the control only when the capture dialog has
                             // ended, so the step waits until its window is gone.
                             if (IsWindow(capture)) return false;
                             test::HoldKeys({});
                             EXPECT_EQ(ShownHotKey(Control(id::kHotKey)), 0x0451);
                             return true;
                         },
                         // Esc alone would be every program's Esc: refused with a message, and the dialog waits for
                         // another key; F5 alone is taken. The close box changes nothing.
                         openCapture, findCapture,
                         [&] {
                             PostMessageW(capture, WM_KEYDOWN, VK_ESCAPE, 0);
                             return true;
                         },
                         [&] {
                             HWND warning = nullptr;
                             if (!FindRefusal(capture, &warning)) return false;
                             EXPECT_TRUE(IsWindow(capture));
                             // The same command that the message box gets from its OK button,
                             // posted so that its own loop ends it after this step.
                             PostMessageW(warning, WM_COMMAND, IDOK, 0);
                             return true;
                         },
                         [&] {
                             // The next key is posted only when the refusal has gone and the
                             // capture dialog is taking keys again.
                             if (FindRefusal(capture, nullptr)) return false;
                             EXPECT_TRUE(IsWindowVisible(capture));
                             PostMessageW(capture, WM_KEYDOWN, VK_F5, 0);
                             return true;
                         },
                         [&] {
                             if (IsWindow(capture)) return false;
                             // The bare key code means that the high byte is 0, so no modifier was
                             // taken.
                             EXPECT_EQ(ShownHotKey(Control(id::kHotKey)), VK_F5);
                             EXPECT_TRUE(Open());
                             return true;
                         },
                         openCapture, findCapture,
                         [&] {
                             PostMessageW(capture, WM_CLOSE, 0, 0);
                             return true;
                         },
                         [&] {
                             if (IsWindow(capture)) return false;
                             EXPECT_EQ(ShownHotKey(Control(id::kHotKey)), VK_F5);
                             Click(Control(IDOK));
                             return true;
                         }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(values_.hotKey, (HotKey{Key::F5, {}}));
}

TEST_F(Win32Config, OkWithAKeyEveryProgramNeedsWarnsAndKeepsTheDialogOpen) {
    HWND warning = nullptr;
    const bool ok =
        Run({[&] {
                 if (!Open()) return false;
                 // With its page hidden, the hot key control could not show what is wrong. The
                 // checks after the warning expect the page in front again with the focus in that
                 // control.
                 ShowWindow(dialog_.Page(0), SW_HIDE);
                 SendMessageW(Control(id::kHotKey), HKM_SETHOTKEY, MAKEWORD('A', HOTKEYF_SHIFT), 0);
                 // Posted, since a refused OK opens a message box that would keep a sent click
                 // from returning.
                 PostMessageW(Control(IDOK), BM_CLICK, 0, 0);
                 return true;
             },
             [&] { return FindRefusal(dialog_.hwnd(), &warning); },
             [&] {
                 PostMessageW(warning, WM_COMMAND, IDOK, 0);
                 return true;
             },
             [&] {
                 if (FindRefusal(dialog_.hwnd(), nullptr)) return false;
                 EXPECT_TRUE(Open());
                 EXPECT_EQ(VisiblePage(), 0);
                 EXPECT_EQ(GetFocus(), Control(id::kHotKey));
                 // Ctrl makes the same key acceptable: Shift+A alone only types a capital A. No
                 // box is expected now, so OK can be sent.
                 SendMessageW(Control(id::kHotKey), HKM_SETHOTKEY, MAKEWORD('A', HOTKEYF_SHIFT | HOTKEYF_CONTROL), 0);
                 Click(Control(IDOK));
                 return true;
             }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(values_.hotKey, (HotKey{Key::A, {.shift = true, .ctrl = true}}));
}

TEST_F(Win32Config, CaptureDialogAloneTakesCtrlShiftSpaceAfterTheModifiers) {
    // This dialog runs without the configuration dialog, so the script is built directly and has
    // to be in place before the blocking call below.
    Script script({[&] {
        HWND capture = FindWindowW(L"#32770", kCaptureCaption);
        if (!capture) return false;
        RECT client{};
        GetClientRect(capture, &client);
        // 242 with the face meant; wider where a fallback face needs it.
        EXPECT_GE(client.right, 242);
        EXPECT_EQ(client.bottom, 51);
        EXPECT_EQ(GetNextDlgTabItem(capture, nullptr, FALSE), nullptr);  // nothing takes the focus
        test::HoldKeys({VK_CONTROL});
        PostMessageW(capture, WM_KEYDOWN, VK_CONTROL, 0);
        // The posted messages are handled after this step has returned. By then both modifiers are
        // held, so Space is taken with Ctrl and Shift together.
        test::HoldKeys({VK_CONTROL, VK_SHIFT});
        PostMessageW(capture, WM_KEYDOWN, VK_SHIFT, 0);
        PostMessageW(capture, WM_KEYDOWN, VK_SPACE, 0);
        return true;
    }});
    const auto captured = RunHotKeyCaptureDialog(nullptr);
    EXPECT_TRUE(script.Finished());
    // Closing without a key would give an empty result, which does not equal any hot key.
    EXPECT_EQ(captured, (HotKey{Key::Space, {.shift = true, .ctrl = true}}));
}

}  // namespace
}  // namespace tarbelo
