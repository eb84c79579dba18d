#include "XTestTyper.h"

#include <X11/keysym.h>

#include <thread>

#include "TempFolder.h"
#include "X11TestSession.h"

namespace tarbelo::x11 {
namespace {

using namespace test;

std::vector<xcb_keysym_t> KeyboardMapping(XConnection& conn) {
    const xcb_setup_t* setup = xcb_get_setup(conn.Get());
    auto reply = TakeReply(xcb_get_keyboard_mapping_reply(
        conn.Get(),
        xcb_get_keyboard_mapping(conn.Get(), setup->min_keycode,
                                 static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    return {syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get())};
}

// An application that holds what is typed into it and hands it back in a file.
struct Target {
    const char* name;
    std::vector<std::string> (*argv)(const std::string& file);
    std::map<std::string, std::string> env;
    bool savesWithCtrlS;  // an editor saves its file; the terminal writes the line it read
};

const std::map<std::string, std::string> kUtf8 = {{"LC_ALL", "en_US.UTF-8"}};

const Target kTargets[] = {
    {"xterm", TerminalWritingLineTo, kUtf8, false},
    {"mousepad (GTK 3)",
     [](const std::string& file) -> std::vector<std::string> {
         return {"mousepad", file};
     },
     kUtf8, true},
    {"featherpad (Qt)",
     [](const std::string& file) -> std::vector<std::string> {
         return {"featherpad", file};
     },
     {{"LC_ALL", "en_US.UTF-8"}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}},
     true},
};

TEST(XTestTyper, TypesIntoTheFocusedTerminalAndEditorsWithShiftLevelsAndCharactersTheMapLacks) {
    TARBELO_REQUIRE_X();
    auto conn = XConnection::Open();
    ASSERT_TRUE(conn);
    XTestTyper typer(*conn);
    const std::vector<xcb_keysym_t> mapBefore = KeyboardMapping(*conn);
    // Shifted keys, upper case, and characters a US map has no key for (the last at the end,
    // where clearing the spare keycode too early would lose it).
    const std::string text = "-1,234.5e+10 = 36 (ABC xyz) \xC3\xA9\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC";
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        tarbelo::test::TempFolder folder;
        const std::string file = folder.File("typed.txt");
        folder.Put("typed.txt", "");
        TestApp app(target.argv(file), target.env);
        ASSERT_FALSE(testing::Test::HasFailure());
        EXPECT_TRUE(typer.Type(target.savesWithCtrlS ? text : text + "\n"));
        if (target.savesWithCtrlS) {
            FakeKeyboard keyboard;
            keyboard.Tap(XK_s, {XK_Control_L});
        }
        // featherpad ends a saved file with a line end of its own.
        auto typed = [&] {
            const std::string saved = folder.Get("typed.txt");
            return saved == text || (target.savesWithCtrlS && saved == text + "\n");
        };
        EXPECT_TRUE(WaitUntil(typed)) << "read back: " << testing::PrintToString(folder.Get("typed.txt"));
        EXPECT_EQ(KeyboardMapping(*conn), mapBefore) << "the spare keycodes were not cleared";
    }
}

// xterm in front, writing the first line typed into it to a file.
class XTestTyperInTerminal : public testing::Test {
protected:
    void SetUp() override {
        TARBELO_REQUIRE_X();
        conn_ = XConnection::Open();
        ASSERT_TRUE(conn_);
        typer_ = std::make_unique<XTestTyper>(*conn_);
        app_ = std::make_unique<TestApp>(kTargets[0].argv(folder_.File("typed.txt")), kTargets[0].env);
    }
    bool LineIs(const std::string& line) {
        return WaitUntil([&] { return folder_.Get("typed.txt") == line; });
    }
    std::string Line() const { return testing::PrintToString(folder_.Get("typed.txt")); }

    std::unique_ptr<XConnection> conn_;
    std::unique_ptr<XTestTyper> typer_;
    tarbelo::test::TempFolder folder_;
    std::unique_ptr<TestApp> app_;
    FakeKeyboard keyboard_;
};

TEST_F(XTestTyperInTerminal, TypesTheSameLettersWithCapsLockOn) {
    keyboard_.Tap(XK_Caps_Lock);
    EXPECT_TRUE(typer_->Type("aB1!\n"));
    keyboard_.Tap(XK_Caps_Lock);
    EXPECT_TRUE(LineIs("aB1!")) << "read back: " << Line();
}

TEST_F(XTestTyperInTerminal, WaitsForTheUsersKeysToComeUpAndGivesUpWhenTheyStayDown) {
    // The hot key's Control still held: typing now would send Ctrl+digits.
    keyboard_.Press(XK_Control_L);
    EXPECT_FALSE(typer_->Type("9\n", 100ms)) << "typed while a key was down";
    std::thread release([&] {
        std::this_thread::sleep_for(150ms);
        FakeKeyboard fingers;
        fingers.Release(XK_Control_L);
    });
    EXPECT_TRUE(typer_->Type("36\n", 2000ms));
    release.join();
    EXPECT_TRUE(LineIs("36")) << "read back: " << Line();
}

}  // namespace
}  // namespace tarbelo::x11
