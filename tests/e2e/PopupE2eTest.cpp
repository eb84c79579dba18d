// End-to-end cases: tarbelo.exe with notepad, driven through SendInput inside a Wine desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <oleacc.h>

#include <cstdio>
#include <optional>

#include "E2eFixture.h"

namespace tarbelo::e2e {
namespace {

using TarbeloStartup = NotepadTest;
using SingleInstance = PopupTest;
using HotKeyPopup = PopupTest;
using ResultDelivery = PopupTest;
using ClipboardKeys = PopupTest;
using ScreenReader = PopupTest;

// Builds the tail of a failure message: one line per box with the caption and then each of its
// texts, all in quotes. An empty list gives an empty string, so the message then simply ends after
// its colon.
std::string Texts(const std::vector<DialogInfo>& boxes) {
    std::string text;
    for (const DialogInfo& box : boxes) {
        text += "\n  \"" + sys::Narrow(box.caption) + "\":";
        for (const std::wstring& t : box.texts) text += " \"" + sys::Narrow(t) + "\"";
    }
    return text;
}

// A first start: no settings file beside the program.
TEST_F(TarbeloStartup, FirstStartWritesTheVersionIntoTheSettingsFileBesideTheExe) {
    // The result is ignored because a file that was never there serves as well. The deletion must
    // come before StartTarbelo, or the start would find stored settings and not be a first one.
    DeleteFileW(SettingsFile().c_str());
    Tarbelo tarbelo;
    ASSERT_TRUE(StartTarbelo(tarbelo));
    EXPECT_TRUE(tarbelo.dialogs.empty()) << "message boxes:" << Texts(tarbelo.dialogs);
    EXPECT_EQ(StoredVersion(), kProgramVersion) << "in " << sys::Narrow(SettingsFile());
    EXPECT_FALSE(IsVisible(tarbelo.popup)) << "the pop-up must stay hidden at start-up";
    EXPECT_TRUE(StopTarbelo(tarbelo, nullptr));
}

TEST_F(TarbeloStartup, HotKeyTakenByAnotherProgramIsReportedAndTheProgramGoesOn) {
    // Taken before tarbelo starts, because Windows refuses a second registration of the same
    // combination. In the other order tarbelo would get the hot key and this hold would be the one
    // to fail.
    HotKeyHold hold(MOD_CONTROL | MOD_SHIFT, VK_SPACE);
    ASSERT_TRUE(hold.Held()) << "this test could not take Ctrl+Shift+Space first, error " << GetLastError();
    Tarbelo tarbelo;
    ASSERT_TRUE(StartTarbelo(tarbelo));
    // An ASSERT, not an EXPECT, because the next line reads element 0.
    ASSERT_EQ(tarbelo.dialogs.size(), 1u) << "expected one message box, saw:" << Texts(tarbelo.dialogs);
    const DialogInfo& box = tarbelo.dialogs[0];
    EXPECT_EQ(sys::Narrow(box.caption), sys::Narrow(kMessageCaption));
    EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), kRegisterFailed), box.texts.end())
        << "expected the text \"" << sys::Narrow(kRegisterFailed) << "\", saw:" << Texts(tarbelo.dialogs);

    // Asked for while the box is still open; the OK press below takes it away.
    RequestScreenshot("hotkey-taken");

    ASSERT_TRUE(PressDialogButton(box.hwnd, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box.hwnd) || !IsVisible(box.hwnd); }, 3s))
        << "OK did not close the message box";
    EXPECT_TRUE(tarbelo.process.Running()) << "the program must go on without its hot key";
    // Closing unregisters a hot key it never had; the boxes that brings are answered.
    EXPECT_TRUE(StopTarbelo(tarbelo, nullptr));
}

TEST_F(SingleInstance, SecondStartShowsThePopupAtTheCursorEndsWithZeroAndLeavesOneInstance) {
    // Read before the second start, since the pop-up's expected place is worked out from this
    // point further down.
    POINT cursor{};
    GetCursorPos(&cursor);
    auto second = Process::Start(Options().tarbeloExe);
    ASSERT_TRUE(second) << "the second start could not be made, error " << GetLastError();
    // Filled at each poll while the second process runs, so one window can be listed several
    // times. Only emptiness and the first entry matter.
    std::vector<std::string> shown;
    WaitUntil(
        [&] {
            for (const WindowInfo& w : TopLevelWindows(second->Pid()))
                if (w.visible) shown.push_back(DescribeWindow(w.hwnd));
            return !second->Running();
        },
        5s);
    // The waiting was done by the loop above, whose result is dropped; a zero wait just fetches
    // the exit code, and no value here means the process outlived the 5 s.
    const auto code = second->WaitExit(0ms);
    ASSERT_TRUE(code) << "the second start did not end within 5 s";
    EXPECT_EQ(*code, 0u);
    // front() is safe to name here because gtest evaluates the streamed message only when the
    // check fails, which is when the list has an entry.
    EXPECT_TRUE(shown.empty()) << "the second start showed " << shown.front();
    // Comparing the whole list checks two things at once: one process is left, and it is the
    // instance the fixture started.
    EXPECT_EQ(ProcessesNamed(L"tarbelo.exe"), std::vector<DWORD>{TarbeloPid()});

    ASSERT_TRUE(WaitUntil([&] { return PopupHasFocus(Popup()); }, 5s))
        << "the running instance must show its pop-up; " << DescribeWindow(Popup());
    const RECT popup = *WindowRect(Popup());
    EXPECT_EQ(popup.bottom, std::min<LONG>(cursor.y, GetSystemMetrics(SM_CYSCREEN))) << "above the cursor";
    // The first Enter shows 36 and the second would type it into a target, so notepad staying
    // empty proves that none was remembered.
    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    EXPECT_TRUE(NotepadTextStays(L"")) << "shown without a target, as from the tray icon";
    ASSERT_TRUE(SendHotKey());
    EXPECT_TRUE(WaitUntil([&] { return !IsVisible(Popup()); }, 3s));
    EXPECT_TRUE(ShowPopup()) << "the first instance must still answer the hot key";
}

// Says which correction of the normal place above the caret a case expects.
enum class Edge { None, Right, Top };

// Near the top edge there is no room above: below the caret's line, as candidate windows go,
// never over it.
TEST_F(HotKeyPopup, ShowsAboveTheCaretInFrontWithTheFocusAndStaysOnTheScreen) {
    // The size is measured while the pop-up is hidden, since both the caret positions and the
    // expected rectangles below depend on it.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const auto hidden = WindowRect(Popup());
    ASSERT_TRUE(hidden);
    const int width = hidden->right - hidden->left;
    const int height = hidden->bottom - hidden->top;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);

    // The edge cases leave half the room needed. With a pop-up 200 wide on a screen 1024 wide the
    // caret goes to x 924, so an unshifted pop-up would end at 1124. With a height of 100 the
    // caret goes to y 50, and a place above it would start at -50.
    const struct {
        const char* name;
        Edge edge;
        POINT caret;
    } cases[] = {
        {"caret in the middle", Edge::None, {300, 400}},
        {"caret near the right edge", Edge::Right, {screenWidth - width / 2, 400}},
        {"caret near the top edge", Edge::Top, {300, height / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NotepadInFront());
        ASSERT_TRUE(PlaceCaretAt(c.caret));
        // Expectations use the caret as read back, not the point asked for, so a small difference
        // in placing it does not matter.
        const auto caret = CaretOf(Notepad());
        ASSERT_TRUE(caret);

        ASSERT_TRUE(SendHotKey());
        ASSERT_TRUE(WaitPopupShownWithFocus());
        const auto shown = WindowRect(Popup());
        ASSERT_TRUE(shown);
        // For a caret at left 300, top 400 and a pop-up of 200 by 100 this is 300, 300, 500, 400:
        // its bottom left corner on the caret's top left.
        RECT expected{caret->left, caret->top - height, caret->left + width, caret->top};
        // Only the horizontal place changes: the right side lies on the screen's edge and the
        // pop-up still ends at the caret's top.
        if (c.edge == Edge::Right) expected = {screenWidth - width, expected.top, screenWidth, expected.bottom};
        if (c.edge == Edge::Top) expected = {expected.left, caret->bottom, expected.right, caret->bottom + height};
        EXPECT_EQ(Describe(*shown), Describe(expected)) << "caret at " << Describe(*caret);

        // Hides the pop-up again, so that the next case's press shows it instead of hiding it.
        ASSERT_TRUE(SendHotKey());
        ASSERT_TRUE(WaitPopupHiddenNotepadInFront());
    }
}

TEST_F(HotKeyPopup, SecondPressGivesTheForegroundBackAndHidesAndAThirdShowsItAgain) {
    ASSERT_TRUE(ShowPopup());
    ASSERT_TRUE(SendHotKey());
    ASSERT_TRUE(WaitPopupHiddenNotepadInFront());
    // Read between the two presses: an Edit control has its caret only while it has the focus, so
    // it could not be read once the pop-up is back.
    std::optional<RECT> caret;
    ASSERT_TRUE(WaitEditCaret(&caret, 2s)) << "notepad's Edit must have the focus and its caret again";

    ASSERT_TRUE(SendHotKey());
    ASSERT_TRUE(WaitPopupShownWithFocus());
    const auto shown = WindowRect(Popup());
    ASSERT_TRUE(shown);
    EXPECT_EQ(Describe(POINT{shown->left, shown->bottom}), Describe(POINT{caret->left, caret->top}))
        << "the pop-up's bottom left must sit on the caret's top left";
}

TEST_F(HotKeyPopup, ActivatingAnotherWindowHidesIt) {
    ASSERT_TRUE(ShowPopup());
    const auto edit = WindowRect(Edit());
    const auto popup = WindowRect(Popup());
    ASSERT_TRUE(edit && popup);
    const POINT click{(edit->left + edit->right) / 2, edit->bottom - 40};
    // A click inside the pop-up would not activate another window, and the test would then prove
    // nothing.
    ASSERT_FALSE(PtInRect(&*popup, click)) << "the click must miss the pop-up";
    ASSERT_TRUE(ClickAt(click)) << "the mouse did not reach " << Describe(click);
    EXPECT_TRUE(WaitPopupHiddenNotepadInFront());
}

// A person at the Wine desktop types through X, not SendInput: the X keyboard focus has to
// follow the pop-up for the keys to reach it.
TEST_F(HotKeyPopup, WorksFromTheXKeyboardOfTheWineDesktop) {
    // The shell exits with 0 only when it finds xdotool. If the shell itself gives no result,
    // value_or(1) leads to the skip as well.
    if (RunUnixProgram({"sh", "-c", "command -v xdotool >/dev/null"}).value_or(1) != 0)
        GTEST_SKIP() << "xdotool is not installed";
    const auto xdotool = [](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return RunUnixProgram(args).value_or(-1) == 0;
    };
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+space"}));
    ASSERT_TRUE(WaitPopupShownWithFocus());
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "12*3"}));
    ASSERT_TRUE(xdotool({"key", "Return", "Return"}));
    EXPECT_TRUE(WaitNotepadText(L"36")) << "the keys typed on the X keyboard must reach the pop-up";
}

TEST_F(ResultDelivery, EnterShowsTheResultThenTypesItAndSpaceTypesItWithAComma) {
    ASSERT_TRUE(PutOnClipboard("before"));
    ASSERT_TRUE(ShowPopup());
    // The steps build on each other, and the notepad column is the whole text expected after a
    // step, not what the step adds: 36, then 36 and a comma behind it, then 4 and a comma.
    const struct {
        const char* keys;
        const wchar_t* notepad;
        const char* why;
    } steps[] = {
        {"12*3{Enter}", L"", "the first Enter shows the result and types nothing"},
        {"{Enter}", L"36", "a second Enter types the result"},
        {"{Space}", L"3636,", "Space types the result and a comma"},
        {"4{Space}", L"3636,4,", "a digit after a result starts anew"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + ": " + step.why);
        ASSERT_TRUE(Type(step.keys));
        EXPECT_TRUE(WaitNotepadText(step.notepad));
        // The wait above returns as soon as the text matches, at once for the empty text of the
        // first step. This second look catches characters that arrive late.
        EXPECT_TRUE(NotepadTextStays(step.notepad));
        if (step.notepad[0] == L'\0') {
            // The pop-up paints its display; the copy shows what it holds.
            ASSERT_TRUE(Type("^c"));
            EXPECT_TRUE(WaitClipboard(L"36")) << "the pop-up must show 36";
        }
    }
    EXPECT_TRUE(PopupHasFocus(Popup())) << "typing the result leaves the pop-up in front";
}

TEST_F(ClipboardKeys, CtrlCCopiesCtrlVEntersAndCtrlXCopiesAndHides) {
    ASSERT_TRUE(PutOnClipboard("before"));
    ASSERT_TRUE(ShowPopup());
    ASSERT_TRUE(Type("12*3{Enter}^c"));
    EXPECT_TRUE(WaitClipboard(L"36"));

    ASSERT_TRUE(PutOnClipboard("1.5"));
    // Starts from the 36 left by the step before, hence the {Del}. The first Enter then shows 6
    // and the second types it.
    ASSERT_TRUE(Type("{Del}^v*4{Enter}{Enter}"));
    EXPECT_TRUE(WaitNotepadText(L"6")) << "1.5 from the clipboard times 4";

    // Replaces the 1.5, so that a 6 found afterwards can only come from Ctrl+X.
    ASSERT_TRUE(PutOnClipboard("before"));
    ASSERT_TRUE(Type("^x"));
    EXPECT_TRUE(WaitClipboard(L"6"));
    EXPECT_TRUE(WaitUntil([&] { return !IsVisible(Popup()); }, 3s)) << "Ctrl+X must hide the pop-up";
    EXPECT_TRUE(NotepadTextStays(L"6"));
}

// What a screen reader reads: MSAA's name of the pop-up's client object, and the announcement of
// each change (EVENT_OBJECT_NAMECHANGE, seen through an out-of-context event hook).
std::vector<HWND>& NameChanges() {
    // Kept in a static because the hook's callback is a plain function with no parameter for the
    // test's own data. It outlives a test, so the user clears it first.
    static std::vector<HWND> changed;
    return changed;
}

void CALLBACK OnNameChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // Name changes of other objects or of child elements are not the display's and are left out.
    if (object == OBJID_CLIENT && child == CHILDID_SELF) NameChanges().push_back(window);
}

// MSAA's name of the window's client object; empty when Wine's oleacc gives no object.
std::optional<std::wstring> AccessibleName(HWND window) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible)
        return std::nullopt;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    // Differs from nullopt on purpose: an object that answers without a name must show up as a
    // wrong name, not be covered by ReadName's fallback to the window text.
    std::wstring text = L"(no name)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) text = name;
    // The caller owns the returned string; SysFreeString accepts null, so the nameless case needs
    // no branch.
    SysFreeString(name);
    accessible->Release();
    return text;
}

// What a screen reader reads: the accessible name where MSAA answers, else the window text.
std::wstring ReadName(HWND window) { return AccessibleName(window).value_or(TextOf(window)); }

TEST_F(ScreenReader, ThePopupsNameIsTheDisplayAsReadAndEachChangeIsAnnounced) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    NameChanges().clear();
    // Set before the pop-up is shown so that no change is missed, and limited to tarbelo's
    // process; thread 0 means all its threads.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, OnNameChange,
                                         TarbeloPid(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    // The events arrive as messages of this thread.
    const auto pump = [] {
        // PeekMessageW does not block, so this empties the queue and returns, letting WaitUntil
        // keep its time limit.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    };
    ASSERT_TRUE(ShowPopup());
    ASSERT_TRUE(Type("12*3"));
    // While typing, the name holds the current operand and the pending operator, not the whole
    // 12*3.
    EXPECT_TRUE(WaitUntil([&] { return ReadName(Popup()) == L"3 DEC \u00D7"; }, 3s)) << sys::Narrow(ReadName(Popup()));
    ASSERT_TRUE(Type("{Enter}"));
    EXPECT_TRUE(WaitUntil([&] { return ReadName(Popup()) == L"36 DEC"; }, 3s)) << sys::Narrow(ReadName(Popup()));
    if (!AccessibleName(Popup())) std::printf("MSAA gave no object for the pop-up: its window text was read\n");
    // Two is the least the two inputs above must cause, one for the typing and one for Enter.
    // Further announcements are allowed, as each key may bring its own.
    EXPECT_TRUE(WaitUntil(
        [&] {
            pump();
            return std::count(NameChanges().begin(), NameChanges().end(), Popup()) >= 2;
        },
        3s))
        << "each change of the display is announced";
    UnhookWinEvent(hook);
    CoUninitialize();
}

}  // namespace
}  // namespace tarbelo::e2e
