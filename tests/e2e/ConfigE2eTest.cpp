// The configuration dialog for real: opened from the tray menu, driven with the keyboard and
// clicks, its controls and the settings file read back, the new hot key tried over notepad.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "TrayFixture.h"

namespace tarbelo::e2e {
namespace {

// OpenConfig finds the dialog by this caption, compared exactly, and the font case uses it to tell
// the font dialog from this one. It has to change together with the dialog's title.
constexpr std::wstring_view kConfigCaption = L"環境設定";
// Control ids of the dialog.
constexpr int kHotKey = 102;
constexpr int kAdvancedHotKey = 104;
constexpr int kDigitFont = 110;
constexpr int kPreview = 113;
constexpr int kValueRecycle = 120;
constexpr int kNoDirectEnter = 121;
constexpr int kShowMemorySign = 122;
constexpr int kDelivery = 127;
constexpr int kTabs = 100;

// A control of the dialog or of one of its pages.
HWND Control(HWND dialog, int id) {
    // EnumChildWindows passes its callback a single LPARAM, so this struct carries the wanted id
    // in and the window found out. The lambda captures nothing, as it must to convert to a plain
    // callback pointer.
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    // The enumeration goes down into children of children, which GetDlgItem does not, so a control
    // on a page window is found from the dialog's own handle. The first match stops it; with no
    // match the result stays null.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Null while no visible window of the process bears exactly this title, which is what lets callers
// poll it inside WaitUntil.
HWND WindowTitled(DWORD pid, std::wstring_view title) {
    for (const WindowInfo& w : TopLevelWindows(pid))
        if (w.visible && w.title == title) return w.hwnd;
    return nullptr;
}

// A key with Alt held, as a real keyboard sends it.
bool SendAltKey(WORD vk) {
    INPUT in[4] = {};
    // Both keys go down in the first half and come up in the second, the letter inside Alt: for
    // 'Q' the events are Alt down, Q down, Q up, Alt up. The order matters, since Alt released
    // first would leave a plain Q.
    const WORD keys[4] = {VK_MENU, vk, vk, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    // SendInput returns how many events it inserted; fewer than four means that the chord did not
    // go in whole.
    return SendInput(4, in, sizeof(INPUT)) == 4;
}

// A tab's rectangle in its control's client coordinates: the message writes into memory of the
// control's process, so the rectangle travels through a block allocated there.
std::optional<RECT> TabRect(HWND tabs, int index) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tabs, &pid);
    // VM_OPERATION is needed to allocate and free the block, VM_READ to copy the rectangle back.
    // Without the handle there is nothing to clean up, so this is the one early return.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return std::nullopt;
    std::optional<RECT> rect;
    if (void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE)) {
        RECT local{};
        SIZE_T read = 0;
        // SendMessageW returns only after the control has handled the message, so the block is
        // filled by the time it is read. If the tab does not exist or the copy is short, rect
        // stays empty and the clean-up below still runs.
        if (SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote)) &&
            ReadProcessMemory(process, remote, &local, sizeof local, &read) && read == sizeof local)
            rect = local;
        // MEM_RELEASE demands a size of 0 and frees the whole allocation. The block belongs to the
        // other process and would outlive this call if it were not freed here, before the handle
        // is closed.
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return rect;
}

// The answer comes back as the message's result with no pointer involved, so unlike TabRect this
// needs no memory in the other process. An indeterminate box counts as not checked.
bool IsChecked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

class Config : public Tray {
protected:
    testing::AssertionResult OpenConfig() {
        if (auto opened = OpenTrayMenu(); !opened) return opened;
        if (auto chosen = Choose("c"); !chosen) return chosen;
        if (WaitUntil([&] { return (dialog_ = WindowTitled(TarbeloPid(), kConfigCaption)) != nullptr; }, 5s))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no configuration dialog; windows:" << DescribeWindowsOf(TarbeloPid());
    }
    // A click on OK or Cancel.
    testing::AssertionResult Close(int button) {
        HWND control = Control(dialog_, button);
        if (!control) return testing::AssertionFailure() << "no button " << button;
        const RECT r = WindowRect(control).value_or(RECT{});
        if (!BringToFront(dialog_)) return testing::AssertionFailure() << "the dialog would not come to the front";
        if (!XClick(CenterOf(r), 1)) return testing::AssertionFailure() << "could not click button " << button;
        if (WaitUntil([&] { return !IsWindow(dialog_); }, 5s)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "button " << button << " did not close the dialog";
    }
    // Turns to a page as a user does: a click on its tab (keys sent while the hot-key control
    // has the focus would become the hot key). Under heavy load a click on a dialog just brought
    // to the front was seen to leave the page as it was (why is not known); a click on a tab only
    // selects it, so it is given again while the page has not changed.
    testing::AssertionResult ShowPage(int page) {
        HWND tabs = Control(dialog_, kTabs);
        int clicks = 0;
        const bool shown = WaitUntil(
            [&] {
                const auto tab = TabRect(tabs, page);
                if (!tab || !BringToFront(dialog_)) return false;
                POINT at = CenterOf(*tab);
                ClientToScreen(tabs, &at);
                if (!XClick(at, 1)) return false;
                ++clicks;
                return WaitUntil([&] { return TabCtrl_GetCurSel(tabs) == page; }, 1s);
            },
            8s);
        if (shown) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "page " << page << " did not come up after " << clicks
                                           << " clicks on its tab; page " << TabCtrl_GetCurSel(tabs)
                                           << " is shown; foreground " << DescribeWindow(Foreground());
    }
    testing::AssertionResult FocusInHotKeyField() {
        HWND field = Control(dialog_, kHotKey);
        const DWORD thread = GetWindowThreadProcessId(dialog_, nullptr);
        // Keys go to the foreground window's thread: the field's focus alone does not get them.
        if (WaitUntil([&] { return FocusOfThread(thread).value_or(ThreadFocus{}).focus == field; }, 3s) &&
            BringToFront(dialog_))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the hot-key field has not the focus; foreground "
                                           << DescribeWindow(Foreground());
    }
    // The question OK asks about an empty hot-key field.
    HWND NoHotKeyQuestion() const {
        for (const DialogInfo& box : VisibleDialogs(TarbeloPid()))
            for (const std::wstring& line : box.texts)
                if (line.starts_with(L"ホットキーが設定されていません")) return box.hwnd;
        return nullptr;
    }
    WORD FieldHotKey() const { return static_cast<WORD>(SendMessageW(Control(dialog_, kHotKey), HKM_GETHOTKEY, 0, 0)); }
    HWND dialog_ = nullptr;
};

// Pressing OK on an untouched dialog must write out the values it opened with, so this case pins
// both what the controls show and how each value is spelled in the file.
TEST_F(Config, OpensWithTheSettingsAndOkWithoutChangesSavesTheDefaults) {
    ASSERT_TRUE(OpenConfig());
    // HKM_GETHOTKEY packs the virtual key into the low byte and the HOTKEYF_ modifiers into the
    // high byte of one word.
    const auto hotKey = static_cast<WORD>(SendMessageW(Control(dialog_, kHotKey), HKM_GETHOTKEY, 0, 0));
    EXPECT_EQ(LOBYTE(hotKey), VK_SPACE);
    // The two flag sets number the modifiers differently: HOTKEYF_SHIFT is 1 and HOTKEYF_CONTROL
    // 2, but MOD_CONTROL is 2 and MOD_SHIFT 4. The same chord is therefore 3 in the control and 6
    // in the settings file below.
    EXPECT_EQ(HIBYTE(hotKey), HOTKEYF_CONTROL | HOTKEYF_SHIFT)
        << "Ctrl+Shift+Space, not a bitwise copy of the MOD_ flags";
    // Read before any tab has been clicked: Control and BM_GETCHECK need the boxes to exist, not
    // to be on view.
    EXPECT_TRUE(IsChecked(Control(dialog_, kValueRecycle)));
    EXPECT_TRUE(IsChecked(Control(dialog_, kNoDirectEnter)));
    EXPECT_TRUE(IsChecked(Control(dialog_, kShowMemorySign)));
    RequestScreenshot("config-hotkey");
    EXPECT_TRUE(ShowPage(1));
    RequestScreenshot("config-design");
    EXPECT_TRUE(ShowPage(2));
    RequestScreenshot("config-function");
    EXPECT_TRUE(ShowPage(0));

    ASSERT_TRUE(Close(IDOK));
    // The file is written by another process, so each value is polled instead of read once. 32 is
    // VK_SPACE in decimal.
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "VKCode") == L"32"; }, 3s))
        << "HotKey/VKCode is " << sys::Narrow(StoredKey("HotKey", "VKCode"));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "Modifier") == L"6"; }, 3s))
        << "HotKey/Modifier is " << sys::Narrow(StoredKey("HotKey", "Modifier"));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("Design", "BackColor") == L"-2147483624"; }, 3s))
        << "Design/BackColor is " << sys::Narrow(StoredKey("Design", "BackColor"));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("Design", "DigitFontSize") == L"12"; }, 3s))
        << "Design/DigitFontSize is " << sys::Narrow(StoredKey("Design", "DigitFontSize"));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("Design", "BaseFontBold") == L"1"; }, 3s))
        << "Design/BaseFontBold is " << sys::Narrow(StoredKey("Design", "BaseFontBold"));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("Function", "NoDirectEnter") == L"1"; }, 3s))
        << "Function/NoDirectEnter is " << sys::Narrow(StoredKey("Function", "NoDirectEnter"));
    // Checks with a real key press that the hot key still works after the dialog has closed, not
    // only that it was stored.
    EXPECT_TRUE(ShowPopup()) << "the hot key is registered again";
}

TEST_F(Config, AHotKeyFromTheCaptureDialogIsSavedAndWorksAtOnce) {
    ASSERT_TRUE(OpenConfig());
    HWND advanced = Control(dialog_, kAdvancedHotKey);
    ASSERT_NE(advanced, nullptr);
    const RECT r = *WindowRect(advanced);
    ASSERT_TRUE(XClick(CenterOf(r), 1));
    HWND capture = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (capture = WindowTitled(TarbeloPid(), L"特殊なキー設定")) != nullptr; }, 5s))
        << "no capture dialog; windows:" << DescribeWindowsOf(TarbeloPid());
    ASSERT_TRUE(SendAltKey('Q'));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(capture) || !IsVisible(capture); }, 3s));
    const auto hotKey = static_cast<WORD>(SendMessageW(Control(dialog_, kHotKey), HKM_GETHOTKEY, 0, 0));
    EXPECT_EQ(LOBYTE(hotKey), 'Q');
    EXPECT_EQ(HIBYTE(hotKey), HOTKEYF_ALT);
    EXPECT_TRUE(FocusInHotKeyField()) << "on the capture button, Enter would open the capture dialog again";
    ASSERT_TRUE(Close(IDOK));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "VKCode") == L"81"; }, 3s))
        << "HotKey/VKCode is " << sys::Narrow(StoredKey("HotKey", "VKCode"));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "Modifier") == L"1"; }, 3s))
        << "HotKey/Modifier is " << sys::Narrow(StoredKey("HotKey", "Modifier"));

    ASSERT_TRUE(NotepadInFront());
    ASSERT_TRUE(SendHotKey());  // the old one
    Pause(500ms);
    EXPECT_FALSE(IsVisible(Popup())) << "Ctrl+Shift+Space must no longer show the pop-up";
    ASSERT_TRUE(SendAltKey('Q'));
    EXPECT_TRUE(WaitPopupShownWithFocus()) << "Alt+Q must pop the calculator up over notepad";
}

// The width of the preview's panel as painted: the run of its background colour across the
// middle of the frame (the frame itself is in the dialog's colour).
int PanelWidth(HWND preview) {
    // Without a rectangle the empty RECT makes the loop run zero times, and the width of 0 then
    // fails the caller's first check.
    const RECT r = WindowRect(preview).value_or(RECT{});
    // The screen's pixels: the panel may be a child window of the frame.
    HDC screen = GetDC(nullptr);
    // Counts the pixels of this one colour in the middle row. Pixels in another colour, such as
    // text crossing that row, are left out, so the number serves to compare two states of the
    // preview and is not its exact width.
    const COLORREF panel = GetSysColor(COLOR_INFOBK);
    int width = 0;
    // Whatever covers the preview on the screen would be counted in its place, which is why the
    // case brings the dialog to the front before it measures.
    for (int x = r.left; x < r.right; ++x)
        if (GetPixel(screen, x, (r.top + r.bottom) / 2) == panel) ++width;
    ReleaseDC(nullptr, screen);
    return width;
}

// Changes the font up to the preview and then cancels: the preview has to follow at once, while
// the file and the pop-up have to stay as they were.
TEST_F(Config, ALargerDigitFontWidensThePreviewAndCancelKeepsEverything) {
    ASSERT_TRUE(OpenConfig());
    ASSERT_TRUE(ShowPage(1));
    HWND preview = Control(dialog_, kPreview);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(BringToFront(dialog_));
    // Time for the page to be painted, as the first measurement reads pixels and everything later
    // is compared with it.
    Pause(300ms);
    const int before = PanelWidth(preview);
    EXPECT_GT(before, 0) << "no panel painted in the preview";

    HWND button = Control(dialog_, kDigitFont);
    // The button can be found by its id before its page shows, so being visible is waited for
    // separately; a click needs it on the screen.
    ASSERT_TRUE(WaitUntil([&] { return IsVisible(button); }, 2s)) << "the design page shows no font button";
    const RECT b = *WindowRect(button);
    ASSERT_TRUE(XClick(CenterOf(b), 1));
    HWND fontDialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The font dialog's caption is not known here, so any visible dialog of the process
            // other than the configuration dialog is taken for it.
            for (const WindowInfo& w : TopLevelWindows(TarbeloPid()))
                if (w.visible && IsDialog(w) && w.title != kConfigCaption) fontDialog = w.hwnd;
            return fontDialog != nullptr;
        },
        5s))
        << "no font dialog; windows:" << DescribeWindowsOf(TarbeloPid());
    RequestScreenshot("config-font-dialog");
    // The common font dialog's size box (cmb3): emptied, a size typed in, then Enter.
    HWND sizeBox = GetDlgItem(fontDialog, 0x472);
    ASSERT_NE(sizeBox, nullptr);
    ASSERT_TRUE(SetTextOf(sizeBox, L""));
    ASSERT_TRUE(BringToFront(fontDialog));
    const RECT box = *WindowRect(sizeBox);
    // Near the top left corner, to land in the text part of the box and not on the arrow at its
    // right end.
    ASSERT_TRUE(XClick(POINT{box.left + 8, box.top + 8}, 1));
    ASSERT_TRUE(SendKeys("36"));
    // Enter goes only once the box shows the whole size; sent earlier, it could accept the dialog
    // with less than that.
    ASSERT_TRUE(WaitUntil([&] { return TextOf(sizeBox) == L"36"; }, 2s))
        << "size box holds " << sys::Narrow(TextOf(sizeBox));
    ASSERT_TRUE(SendKeys("{Enter}"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(fontDialog) || !IsVisible(fontDialog); }, 3s));
    ASSERT_TRUE(BringToFront(dialog_));
    // Polled because the repaint comes some time after the font dialog has closed. The dialog was
    // fronted again just above, so the pixels are its own.
    EXPECT_TRUE(WaitUntil([&] { return PanelWidth(preview) > before; }, 3s))
        << "the preview must widen: " << before << " pixels before, " << PanelWidth(preview) << " after";
    RequestScreenshot("config-larger-digit-font");

    ASSERT_TRUE(Close(IDCANCEL));
    // StoredKey gives "(none)" for a key that is absent. OK writes this key even when nothing was
    // changed, as the first case shows, so its absence proves that Cancel wrote nothing.
    EXPECT_EQ(StoredKey("Design", "DigitFontSize"), L"(none)") << "Cancel saves nothing";
    EXPECT_TRUE(ShowPopup()) << "the hot key works as before";
    const RECT popup = *WindowRect(Popup());
    EXPECT_LT(popup.right - popup.left, 400) << "the window keeps its old fonts";
}

TEST_F(Config, AnOptionSavedTakesEffectAtOnce) {
    ASSERT_TRUE(OpenConfig());
    ASSERT_TRUE(ShowPage(2));
    HWND noDirectEnter = Control(dialog_, kNoDirectEnter);
    ASSERT_TRUE(WaitUntil([&] { return IsVisible(noDirectEnter); }, 2s)) << "the function page shows no check box";
    ASSERT_TRUE(BringToFront(dialog_));
    const RECT n = *WindowRect(noDirectEnter);
    // Aims at the check square at the left end, halfway down, so the click does not depend on how
    // wide the control is.
    ASSERT_TRUE(XClick(POINT{n.left + 8, (n.top + n.bottom) / 2}, 1));
    // The box must have changed before OK is clicked, or the old state could be what gets saved.
    ASSERT_TRUE(WaitUntil([&] { return !IsChecked(noDirectEnter); }, 3s))
        << "the click did not untick it; foreground " << DescribeWindow(Foreground());
    ASSERT_TRUE(Close(IDOK));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("Function", "NoDirectEnter") == L"0"; }, 3s))
        << "Function/NoDirectEnter is " << sys::Narrow(StoredKey("Function", "NoDirectEnter"));

    ASSERT_TRUE(ShowPopup());
    // A single Enter: 7+3 gives 10, typed straight away. With the option on, as by default, the
    // cases that type into notepad press Enter twice.
    ASSERT_TRUE(Type("7+3{Enter}"));
    EXPECT_TRUE(WaitNotepadText(L"10")) << "with NoDirectEnter off the first Enter types the result";
}

TEST_F(Config, KeyboardInputChosenOnTheFunctionPageIsSavedAndTypesAtOnce) {
    ASSERT_TRUE(OpenConfig());
    ASSERT_TRUE(ShowPage(2));
    HWND delivery = Control(dialog_, kDelivery);
    ASSERT_TRUE(WaitUntil([&] { return IsVisible(delivery); }, 2s)) << "the function page shows no delivery choice";
    EXPECT_EQ(SendMessageW(delivery, CB_GETCURSEL, 0, 0), 0) << "automatic at first";
    // CB_SETCURSEL sends the dialog no CBN_SELCHANGE, so the case passes only if the dialog reads
    // the box when OK is clicked. The index is also the stored value: 2 here, 2 in the file.
    SendMessageW(delivery, CB_SETCURSEL, 2, 0);  // keyboard input, as the user picks it
    ASSERT_TRUE(Close(IDOK));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("Function", "Delivery") == L"2"; }, 3s))
        << "Function/Delivery is " << sys::Narrow(StoredKey("Function", "Delivery"));

    // Notepad's Edit would take posted characters: now it gets keyboard input, and the pop-up
    // steps aside and comes back.
    ASSERT_TRUE(ShowPopup());
    // The first Enter calculates 12*3 and the second types the 36 into notepad.
    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    EXPECT_TRUE(WaitNotepadText(L"36"));
    EXPECT_TRUE(WaitPopupShownWithFocus());
}

TEST_F(Config, AnEmptyHotKeySavesNothingToPressAndDisablesHideIcon) {
    ASSERT_TRUE(OpenConfig());
    SendMessageW(Control(dialog_, kHotKey), HKM_SETHOTKEY, 0, 0);  // emptied, as the user clears it
    HWND ok = Control(dialog_, IDOK);
    ASSERT_TRUE(BringToFront(dialog_) && XClick(CenterOf(*WindowRect(ok)), 1));
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (question = NoHotKeyQuestion()) != nullptr; }, 3s));
    ASSERT_TRUE(PressDialogButton(question, IDYES));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog_); }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "VKCode") == L"0"; }, 3s))
        << "HotKey/VKCode is " << sys::Narrow(StoredKey("HotKey", "VKCode"));
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "Modifier") == L"0"; }, 3s))
        << "HotKey/Modifier is " << sys::Narrow(StoredKey("HotKey", "Modifier"));

    ASSERT_TRUE(OpenTrayMenu());
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(ShownMenu(TarbeloPid()), MN_GETHMENU, 0, 0));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(GetMenuState(menu, 4 /* Hide icon */, MF_BYCOMMAND) & MF_GRAYED);
    SendKeys("{Esc}");
    EXPECT_TRUE(WaitUntil([&] { return ShownMenu(TarbeloPid()) == nullptr; }, 3s));
}

// Keys typed on the desktop's X keyboard, as a person types them, once the window has the X
// focus.
testing::AssertionResult XKeys(HWND to, std::initializer_list<const char*> keys) {
    if (auto focused = WaitXFocusOn(to); !focused) return focused;
    std::vector<std::string> argv{"xdotool", "key", "--delay", "80"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    if (RunUnixProgram(argv).value_or(-1) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "xdotool could not type";
}

// The dialog opens with the focus in the hot-key field; the page keys pressed from there.
TEST_F(Config, PageKeysFromTheHotKeyFieldLeaveTheHotKeyAsItWas) {
    ASSERT_TRUE(OpenConfig());
    ASSERT_TRUE(FocusInHotKeyField()) << "where the dialog opens";
    ASSERT_TRUE(XKeys(dialog_, {"ctrl+Tab"}));
    ASSERT_TRUE(WaitUntil([&] { return TabCtrl_GetCurSel(Control(dialog_, kTabs)) == 1; }, 2s));
    EXPECT_EQ(FieldHotKey(), MAKEWORD(VK_SPACE, HOTKEYF_CONTROL | HOTKEYF_SHIFT)) << "Ctrl+Tab changed the hot key";
    ASSERT_TRUE(XKeys(dialog_, {"ctrl+shift+Tab"}));
    ASSERT_TRUE(WaitUntil([&] { return TabCtrl_GetCurSel(Control(dialog_, kTabs)) == 0; }, 2s));
    RequestScreenshot("config-after-page-keys");
    // Back in the field, a key alone: the page keys' modifiers were released elsewhere.
    ASSERT_TRUE(FocusInHotKeyField()) << "back on the first page";
    ASSERT_TRUE(XKeys(dialog_, {"F5"}));
    EXPECT_TRUE(WaitUntil([&] { return FieldHotKey() == MAKEWORD(VK_F5, 0); }, 2s)) << "F5 became " << FieldHotKey();
    ASSERT_TRUE(XKeys(dialog_, {"ctrl+shift+space"}));
    ASSERT_TRUE(XKeys(dialog_, {"ctrl+Tab", "ctrl+Tab", "Return"}));  // OK, the default button
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog_); }, 5s)) << "Enter did not close the dialog";
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "VKCode") == L"32"; }, 3s))
        << "HotKey/VKCode is " << sys::Narrow(StoredKey("HotKey", "VKCode"));
    EXPECT_EQ(StoredKey("HotKey", "Modifier"), L"6");
    EXPECT_TRUE(ShowPopup()) << "the hot key must still call the program up";
}

// Emptied with Backspace, then OK: the question, whose default goes back to the field; a
// modifier pressed and released alone there changes nothing.
TEST_F(Config, OkWithAnEmptiedHotKeyAsksAndGoesBackToTheField) {
    ASSERT_TRUE(OpenConfig());
    ASSERT_TRUE(FocusInHotKeyField());
    ASSERT_TRUE(XKeys(dialog_, {"BackSpace"}));
    ASSERT_TRUE(WaitUntil([&] { return FieldHotKey() == 0; }, 2s))
        << "Backspace did not empty the field; it holds " << FieldHotKey();
    ASSERT_TRUE(XKeys(dialog_, {"Return"}));
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (question = NoHotKeyQuestion()) != nullptr; }, 3s))
        << "OK with no hot key asked nothing; windows:" << DescribeWindowsOf(TarbeloPid());
    RequestScreenshot("config-no-hot-key-question");
    ASSERT_TRUE(XKeys(question, {"Return"}));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }, 3s)) << "Enter did not answer the question";
    ASSERT_TRUE(IsWindow(dialog_)) << "the default answer must keep the dialog open";
    ASSERT_TRUE(FocusInHotKeyField()) << "after the question";
    EXPECT_EQ(StoredKey("HotKey", "VKCode"), L"(none)") << "nothing is saved yet";

    ASSERT_TRUE(XKeys(dialog_, {"ctrl+alt+k", "shift"}));
    ASSERT_TRUE(WaitUntil([&] { return FieldHotKey() == MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT); }, 2s))
        << "the field holds " << FieldHotKey();
    ASSERT_TRUE(XKeys(dialog_, {"Return"}));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog_); }, 5s)) << "OK did not close the dialog";
    EXPECT_TRUE(WaitUntil([&] { return StoredKey("HotKey", "VKCode") == L"75"; }, 3s))
        << "HotKey/VKCode is " << sys::Narrow(StoredKey("HotKey", "VKCode"));
    EXPECT_EQ(StoredKey("HotKey", "Modifier"), L"3");
}

}  // namespace
}  // namespace tarbelo::e2e
