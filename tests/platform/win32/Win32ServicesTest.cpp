// The desktop services on real Win32: clipboard, posting, caret, hot key, monitors,
// keyboard translation and the single-instance mutex.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Win32App.h"
#include "Win32EditClasses.h"
#include "Win32Geometry.h"
#include "Win32KeyPress.h"
#include "Win32PopupWindow.h"
#include "Win32RunKey.h"
#include "Win32Strings.h"
#include "Win32Typing.h"
#include "Win32WindowSystem.h"
#include "Win32DesktopFixture.h"

namespace tarbelo {
namespace {

// A key press carries two characters: keyCharacter for the key itself, whatever is held, and typed
// for what the held keys make of it. The expected values are those of the US layout.
TEST(Win32KeyPress, KeyCharacterIgnoresModifiersAndTypedCharacterFollowsThem) {
    struct Case {
        WPARAM vk;
        std::initializer_list<BYTE> held;
        char key;
        std::optional<char> typed;
    };
    // Ctrl with a letter types its control code, the letter's place in the alphabet: C gives 3 and
    // V gives 22. Keys without a character give 0 and nullopt.
    const Case cases[] = {
        {'A', {}, 'A', 'a'},           {'A', {VK_SHIFT}, 'A', 'A'},      {'C', {VK_CONTROL}, 'C', 3},
        {'V', {VK_CONTROL}, 'V', 22},  {'5', {VK_SHIFT}, '5', '%'},      {'8', {VK_SHIFT}, '8', '*'},
        {VK_OEM_1, {}, ';', ';'},      {VK_OEM_1, {VK_SHIFT}, ';', ':'}, {VK_OEM_PLUS, {VK_SHIFT}, '=', '+'},
        {VK_F10, {}, 0, std::nullopt}, {VK_LEFT, {}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vk " << c.vk << " with " << c.held.size() << " held");
        // KeyPressFromMessage gets only the key code, so the modifiers have to be in the thread's
        // key state before the call.
        test::HoldKeys(c.held);
        const KeyPress press = KeyPressFromMessage(c.vk);
        EXPECT_EQ(press.key, static_cast<Key>(c.vk));
        EXPECT_EQ(press.keyCharacter, c.key);
        EXPECT_EQ(press.typed, c.typed);
        // Derives the expected Shift and Ctrl from the same list that set the key state, so a new
        // row needs no separate flags.
        const auto held = [&c](BYTE vk) { return std::find(c.held.begin(), c.held.end(), vk) != c.held.end(); };
        EXPECT_EQ(press.mods, (Modifiers{held(VK_SHIFT), held(VK_CONTROL), false, false}));
    }
    // Leaves no key held for the next test on this thread.
    test::HoldKeys({});
}

// The services that need the pop-up window: it owns the hot key and the clipboard contents.
class Win32Services : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            popup_ = std::make_unique<Win32PopupWindow>(GetModuleHandleW(nullptr), "test");
        } catch (const std::exception& e) {
            // Skips only without a display; any other failure to create the window is a real one.
            // Both macros return, so system_ then stays as constructed by default.
            if (!test::HasDisplay()) GTEST_SKIP() << "no display for windows: " << e.what();
            FAIL() << e.what();
        }
        system_ = Win32WindowSystem(popup_->hwnd());
    }
    void TearDown() override {
        // system_ was built on the popup's handle, so it is replaced while that window still
        // exists.
        system_ = Win32WindowSystem();
        popup_.reset();
        MSG msg;
        // Removes what the test left in the thread's queue, such as posted characters, before the
        // next test looks there.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    // Puts one clipboard format, as another program would.
    void PutOnClipboard(UINT format, const void* data, std::size_t bytes) {
        ASSERT_TRUE(OpenClipboard(popup_->hwnd()));
        // Emptying also makes the popup the clipboard's owner, which is needed before setting
        // data.
        EmptyClipboard();
        // Null data leaves the clipboard empty, and the format is then ignored.
        if (data) {
            // The clipboard takes only movable memory. Once SetClipboardData succeeds the system
            // owns the block, so it is not freed here.
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
            std::memcpy(GlobalLock(memory), data, bytes);
            GlobalUnlock(memory);
            SetClipboardData(format, memory);
        }
        CloseClipboard();
    }

    std::unique_ptr<Win32PopupWindow> popup_;
    Win32WindowSystem system_;
};

TEST_F(Win32Services, ClipboardTextRoundTripsAndIsOfferedToAnsiReaders) {
    const std::string text = "\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD -12.5";
    ASSERT_TRUE(system_.SetClipboardText(text));
    EXPECT_EQ(system_.ClipboardText(), text);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Windows offers CF_TEXT by itself, converted from the Unicode text.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    // An empty result (the error state) still replaces the clipboard with a text.
    ASSERT_TRUE(system_.SetClipboardText(""));
    // An empty text is not the same as no text, which reads as nullopt.
    EXPECT_EQ(system_.ClipboardText(), "");
}

TEST_F(Win32Services, ClipboardReadsAnsiTextAndNothingElse) {
    const char ansi[] = "3.25";
    // sizeof counts the closing null, five bytes in all, and CF_TEXT needs that null to mark its
    // end.
    PutOnClipboard(CF_TEXT, ansi, sizeof ansi);
    EXPECT_EQ(system_.ClipboardText(), "3.25");

    PutOnClipboard(CF_UNICODETEXT, nullptr, 0);
    EXPECT_EQ(system_.ClipboardText(), std::nullopt);
    const DWORD pixels[4] = {};
    // Two by two pixels of 32 bits need no colour table or row padding, so the 16 bytes directly
    // follow the 40-byte header.
    BITMAPINFOHEADER header{sizeof header, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
    dib.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    PutOnClipboard(CF_DIB, dib.data(), dib.size());
    EXPECT_EQ(system_.ClipboardText(), std::nullopt);
}

TEST_F(Win32Services, DeliveryPostsOneCharacterMessagePerByteWithRepeatCountOne) {
    // The popup is its own target, so the posted messages land in this thread's queue, where the
    // test can take them out.
    const TargetRef target = ToTargetRef(popup_->hwnd());
    // Posting tells only that the messages were queued, not that the target used them, hence
    // Unconfirmed. The Japanese letter is three bytes in UTF-8, so five messages are expected.
    EXPECT_EQ(system_.DeliverText(target, "4,\xE3\x81\x82"), DeliveryResult::Unconfirmed);
    for (WPARAM expected : {WPARAM{'4'}, WPARAM{','}, WPARAM{0xE3}, WPARAM{0x81}, WPARAM{0x82}}) {
        MSG msg{};
        ASSERT_TRUE(PeekMessageW(&msg, popup_->hwnd(), WM_CHAR, WM_CHAR, PM_REMOVE));
        EXPECT_EQ(msg.wParam, expected);
        EXPECT_EQ(msg.lParam, 1);
    }
    EXPECT_EQ(system_.DeliverText(TargetRef::None, "4"), DeliveryResult::Refused);
    MSG msg{};
    // Looks at the whole thread, which shows both that the first text left no sixth character and
    // that the refused one posted nothing.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
}

// The characters of a result are the layout's own keys, which the layout turns back into them
// (with Caps Lock too); a character it lacks, a unit of a surrogate pair, and any character while
// an input method would compose the keys, is a VK_PACKET press of its own.
TEST(Win32Typing, AResultIsTypedWithTheLayoutsKeysAndOtherTextAsUnicode) {
    const HKL layout = GetKeyboardLayout(0);
    const std::wstring result = L"0123456789.-+,EABCDF";
    for (const bool caps : {false, true}) {
        SCOPED_TRACE(caps ? "Caps Lock on" : "Caps Lock off");
        bool shift = false;
        std::wstring typed;
        for (const INPUT& in : KeyEventsForText(result, layout, caps)) {
            ASSERT_EQ(in.ki.dwFlags & KEYEVENTF_UNICODE, 0u) << "typed as VK_PACKET: " << typed.size();
            EXPECT_NE(in.ki.wScan, 0) << "consoles read the scan code";
            const bool up = (in.ki.dwFlags & KEYEVENTF_KEYUP) != 0;
            if (in.ki.wVk == VK_SHIFT) {
                shift = !up;
                continue;
            }
            if (up) continue;
            BYTE state[256] = {};
            if (shift) state[VK_SHIFT] = 0x80;
            if (caps) state[VK_CAPITAL] = 0x01;
            wchar_t out[4] = {};
            const int n = ToUnicodeEx(in.ki.wVk, in.ki.wScan, state, out, 4, 0, layout);
            typed.append(out, static_cast<std::size_t>(std::max(n, 0)));
        }
        EXPECT_EQ(typed, result);
        EXPECT_FALSE(shift) << "Shift is released at the end";
    }

    const std::vector<INPUT> other = KeyEventsForText(L"\u3042\U0001D7D8", layout, false);
    const std::vector<INPUT> composing = KeyEventsForText(L"3", layout, false, true);
    const struct {
        const std::vector<INPUT>& events;
        std::vector<WORD> units;
    } packets[] = {{other, {0x3042, 0xD835, 0xDFD8}}, {composing, {L'3'}}};
    for (const auto& c : packets) {
        ASSERT_EQ(c.events.size(), 2 * c.units.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.events[i].ki.wVk, 0);
            EXPECT_EQ(c.events[i].ki.wScan, c.units[i / 2]);
            EXPECT_EQ(c.events[i].ki.dwFlags, static_cast<DWORD>(KEYEVENTF_UNICODE | (i % 2 ? KEYEVENTF_KEYUP : 0)));
        }
    }
}

// Text typed into a program that stops reading its input for a while is reported as not read,
// and the key that would have told is not left held; once the program reads again the text
// arrives, and results typed after it one by one are each reported as read.
TEST_F(Win32Services, TypingIntoATargetThatStopsReadingFailsLeavesNoKeyHeldAndTheNextResultsArrive) {
    constexpr UINT kStall = WM_APP + 1;
    HWND field = nullptr;
    DWORD fieldThread = 0;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE resume = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
    std::thread other([&] {
        SetThreadDesktop(desktop);
        fieldThread = GetCurrentThreadId();
        field = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 100, 300, 200, 40, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        SetEvent(ready);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == kStall) WaitForSingleObject(resume, 10000);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DestroyWindow(field);
    });
    ASSERT_EQ(WaitForSingleObject(ready, 5000), WAIT_OBJECT_0);
    const auto serveUntil = [](auto condition) {
        for (const ULONGLONG end = GetTickCount64() + 3000; !condition() && GetTickCount64() < end;) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        return condition();
    };
    const auto text = [&] {
        wchar_t buffer[32] = {};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(field, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                            100, &ignored);
        return std::wstring(buffer);
    };
    SetForegroundWindow(field);
    EXPECT_TRUE(serveUntil([&] { return GetForegroundWindow() == field; }));

    PostThreadMessageW(fieldThread, kStall, 0, 0);
    EXPECT_FALSE(TypeText(L"12", fieldThread, std::chrono::milliseconds(100)));
    EXPECT_EQ(GetAsyncKeyState(0xE8) & 0x8000, 0) << "the marker key is still down";
    SetEvent(resume);
    EXPECT_TRUE(serveUntil([&] { return text() == L"12"; })) << "typed: " << Narrow(text());
    for (const wchar_t* result : {L"3", L"45", L"6"}) {
        EXPECT_TRUE(TypeText(result, fieldThread, std::chrono::milliseconds(500))) << Narrow(result);
    }
    EXPECT_TRUE(serveUntil([&] { return text() == L"123456"; })) << "typed: " << Narrow(text());

    PostThreadMessageW(fieldThread, WM_QUIT, 0, 0);
    other.join();
    for (HANDLE event : {ready, resume}) CloseHandle(event);
}

TEST(Win32EditClasses, ClassicEditClassesTakePostedCharactersAndEverythingElseDoesNot) {
    const struct {
        const wchar_t* className;
        bool classic;
    } cases[] = {
        {L"Edit", true},
        {L"edit", true},  // Windows compares class names without case
        {L"RICHEDIT50W", true},
        {L"RichEdit20W", true},
        {L"RichEditD2DPT", true},
        {L"Scintilla", true},
        {L"TMemo", true},
        {L"WindowsForms10.EDIT.app.0.141b42a_r6_ad1", true},
        {L"windowsforms10.richedit20w.app.0.2bf8098_r6_ad1", true},
        {L"Chrome_RenderWidgetHostHWND", false},
        {L"Windows.UI.Core.CoreWindow", false},
        {L"CASCADIA_HOSTING_WINDOW_CLASS", false},
        {L"EditX", false},
        {L"WindowsForms10.BUTTON.app.0.141b42a_r6_ad1", false},
        {L"WindowsForms10.EDI", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsClassicEditClass(c.className), c.classic) << Narrow(c.className);
}

TEST_F(Win32Services, ATargetIsDescribedByItsClassAndThisProcessIsNotAboveItself) {
    HWND edit =
        CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(edit && button);
    const TargetDescription described = system_.DescribeTarget(ToTargetRef(edit));
    EXPECT_TRUE(described.takesPostedCharacters);
    EXPECT_TRUE(described.postable);
    EXPECT_FALSE(described.elevated);
    const TargetDescription other = system_.DescribeTarget(ToTargetRef(button));
    EXPECT_FALSE(other.takesPostedCharacters);
    EXPECT_TRUE(other.postable) << "the option can force posted characters anywhere";
    DestroyWindow(button);
    EXPECT_TRUE(OwnIntegrityLevel().has_value());
    DestroyWindow(edit);
    EXPECT_FALSE(system_.DescribeTarget(ToTargetRef(edit)).elevated) << "a window gone tells nothing";
}

// An editor of its own on another thread: a window at (100, 300) with the focus and a caret.
TEST_F(Win32Services, FocusAndCaretOfAnotherThreadAreFoundInScreenCoordinates) {
    HWND editor = nullptr;
    DWORD editorThread = 0;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
    std::thread other([&] {
        // Input can be shared only within one desktop, and the tests run on one of their own.
        SetThreadDesktop(desktop);
        editorThread = GetCurrentThreadId();
        editor = CreateWindowExW(0, L"STATIC", L"editor", WS_POPUP, 100, 300, 200, 40, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        SetFocus(editor);
        CreateCaret(editor, nullptr, 1, 12);
        SetCaretPos(30, 8);
        SetEvent(ready);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        DestroyWindow(editor);
    });
    ASSERT_EQ(WaitForSingleObject(ready, 5000), WAIT_OBJECT_0);

    const FocusAndCaret found = system_.FindFocusAndCaret(ToWindowRef(editor));
    EXPECT_TRUE(found.reached);
    EXPECT_EQ(found.target, ToTargetRef(editor));
    EXPECT_EQ(found.caret, (Point{130, 308}));
    EXPECT_EQ(found.caretHeight, 12);
    EXPECT_FALSE(found.releaseFailed);
    EXPECT_FALSE(found.programInFront);

    // The program's own window, or none at all: no application in front, nothing attached to.
    for (const WindowRef front : {ToWindowRef(popup_->hwnd()), WindowRef::None}) {
        const FocusAndCaret own = system_.FindFocusAndCaret(front);
        EXPECT_TRUE(own.programInFront) << static_cast<std::uintptr_t>(front);
        EXPECT_FALSE(own.reached) << static_cast<std::uintptr_t>(front);
    }

    PostThreadMessageW(editorThread, WM_QUIT, 0, 0);
    other.join();
    CloseHandle(ready);
}

TEST_F(Win32Services, HotKeyCanBeUnregisteredOnlyWhileRegistered) {
    // Ctrl+Alt+Shift+F7: unlikely to be taken on the test desktop.
    ASSERT_TRUE(system_.RegisterHotKey(HotKey{Key::F7, Modifiers{.shift = true, .ctrl = true, .alt = true}}));
    EXPECT_TRUE(system_.UnregisterHotKey());
    // The first call gave the hot key up, so a second has nothing to release and must say so.
    EXPECT_FALSE(system_.UnregisterHotKey());
}

TEST_F(Win32Services, MonitorRectIsTheNearestMonitorsFullRectangleAndTheWorkAreaTheSystemsOwn) {
    const Rect primary{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_EQ(system_.MonitorRectAt(Point{10, 10}), primary);
    EXPECT_EQ(system_.MonitorRectAt(Point{-30000, -30000}), primary);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(system_.WorkAreaAt(Point{10, 10}), FromRECT(work));
}

TEST(Win32App, SecondInstanceIsRefusedUntilTheFirstReleases) {
    // The process id keeps test runs at the same time from refusing each other.
    const std::string name = "TarbeloTestMutex-" + std::to_string(GetCurrentProcessId());
    HINSTANCE instance = GetModuleHandleW(nullptr);
    Win32App first(instance, "unused.Ini");
    Win32App second(instance, "unused.Ini");
    ASSERT_TRUE(first.AcquireSingleInstance(name));
    // Both objects live on one thread, which may take a mutex it already owns again, so ownership
    // alone would not tell them apart.
    EXPECT_FALSE(second.AcquireSingleInstance(name));
    first.ReleaseSingleInstance();
    EXPECT_TRUE(second.AcquireSingleInstance(name));
    second.ReleaseSingleInstance();
}

// The real registry of the Wine prefix, under a value name of the test's own.
TEST(Win32RunKey, TheRunValueIsWrittenReadAndRemovedAndDecidesStartWithSystem) {
    Win32RunKey key("TarbeloTest");
    // Clears what an interrupted run may have left, and relies on Remove succeeding when there is
    // nothing to remove.
    ASSERT_TRUE(key.Remove());
    EXPECT_EQ(key.Read(), std::nullopt);
    // The space makes quotes necessary, and the Japanese letters test the conversion to UTF-16.
    const std::string exe = "C:\\Program Files\\タルベロ 1\\tarbelo.exe";
    StartWithSystem start(key, exe);
    EXPECT_FALSE(start.IsOn());

    ASSERT_TRUE(start.Set(true));
    EXPECT_EQ(key.Read(), "\"C:\\Program Files\\タルベロ 1\\tarbelo.exe\"");
    wchar_t raw[MAX_PATH] = {};
    DWORD size = sizeof raw;
    // Reads past Win32RunKey, so that an error made alike in writing and reading cannot hide. The
    // flag also accepts nothing but a plain string value.
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"TarbeloTest",
                           RRF_RT_REG_SZ, nullptr, raw, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(raw), L"\"C:\\Program Files\\\u30BF\u30EB\u30D9\u30ED 1\\tarbelo.exe\"");

    // Another copy's value counts as off; ticking the box points it at this copy.
    ASSERT_TRUE(key.Write("\"D:\\Tools\\tarbelo.exe\" /x"));
    // The value exists but names another program, so IsOn has to compare the command and not just
    // look for an entry.
    EXPECT_FALSE(start.IsOn());
    ASSERT_TRUE(start.Set(true));
    EXPECT_TRUE(start.IsOn());

    ASSERT_TRUE(start.Set(false));
    EXPECT_EQ(key.Read(), std::nullopt);
    EXPECT_TRUE(key.Remove()) << "removing a value that is not there succeeds";

    // A value with variables is read as the shell starts it.
    const std::wstring expandable = L"\"%SystemRoot%\\tarbelo.exe\"";
    // Written directly to get the expandable type. The size is in bytes and includes the closing
    // null, hence one more character, times two.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"TarbeloTest",
                              REG_EXPAND_SZ, expandable.c_str(), static_cast<DWORD>((expandable.size() + 1) * 2)),
              ERROR_SUCCESS);
    wchar_t windows[MAX_PATH] = {};
    GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH);
    // The expected text is built from this process's own SystemRoot, so the test does not depend
    // on where Windows is installed.
    EXPECT_EQ(key.Read(), "\"" + Narrow(windows) + "\\tarbelo.exe\"");

    // Leaves no start entry behind in the registry.
    EXPECT_TRUE(key.Remove());
}

}  // namespace
}  // namespace tarbelo
