// The tray icon: ids, the shell calls its properties make, and what a notification does.
#include "TrayIcon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarbelo {
namespace {

// Logs add, modify, delete and menu calls as text in one list, so a test checks their contents and
// their order together. A call is logged even when accepts makes it fail.
class RecordingShell final : public TrayShell {
public:
    bool accepts = true;
    // A notification carries no position of its own in these tests, so the 640,790 in the expected
    // events and menu calls comes from here.
    Point cursor{640, 790};
    std::vector<std::string> calls;

    bool AddIcon(const TrayIconData& icon) override {
        calls.push_back("add " + Describe(icon));
        return accepts;
    }
    bool ModifyIcon(const TrayIconData& icon) override {
        calls.push_back("modify " + Describe(icon));
        return accepts;
    }
    void DeleteIcon(int id) override { calls.push_back("delete " + std::to_string(id)); }
    IconRef ProgramIcon() override { return 5; }
    Point CursorPos() override { return cursor; }
    void OpenMenu(MenuRef menu, Point at) override {
        calls.push_back("menu " + std::to_string(menu) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
    }

private:
    // Writes out the whole icon data, so a change of the tip alone also shows which image was sent
    // with it.
    static std::string Describe(const TrayIconData& icon) {
        return std::to_string(icon.id) + " icon " + std::to_string(icon.icon) + " tip '" + icon.tip + "'";
    }
};

class RecordingEvents final : public TrayIconEvents {
public:
    std::vector<std::string> calls;
    void OnTrayMouseDown(MouseButton b, Point p) override { calls.push_back("down " + Name(b) + At(p)); }
    void OnTrayMouseUp(MouseButton b, Point p) override { calls.push_back("up " + Name(b) + At(p)); }
    void OnTrayMouseMove(Point p) override { calls.push_back("move" + At(p)); }
    void OnTrayDoubleClick() override { calls.push_back("double"); }

private:
    static std::string Name(MouseButton b) {
        return b == MouseButton::Left ? "left" : b == MouseButton::Right ? "right" : "middle";
    }
    static std::string At(Point p) { return " " + std::to_string(p.x) + "," + std::to_string(p.y); }
};

// The tests keep their icons in local variables, which are destroyed before these members. That
// order matters: a registered icon's destructor still calls the shell.
class TrayIconTest : public ::testing::Test {
protected:
    std::unique_ptr<TrayIcon> Make() { return std::make_unique<TrayIcon>(registry, shell, events); }

    TrayIconRegistry registry;
    RecordingShell shell;
    RecordingEvents events;
};

// A new id is one more than the greatest in use. With 1 and 2 live the next is 3 again; with 1 and
// 3 live it is 4, because gaps are not searched for.
TEST_F(TrayIconTest, IdsCountUpFromTheGreatestLiveIdAndStopAt999) {
    auto a = Make();
    auto b = Make();
    auto c = Make();
    EXPECT_EQ(a->Id(), 1);
    EXPECT_EQ(b->Id(), 2);
    EXPECT_EQ(c->Id(), 3);
    c.reset();
    c = Make();
    EXPECT_EQ(c->Id(), 3);  // the greatest was given back
    b.reset();
    auto d = Make();
    EXPECT_EQ(d->Id(), 4);  // the gap at 2 stays

    // Ids 1, 3 and 4 are live here, so 995 more icons take 5 to 999 and use up the range although
    // 2 is free.
    std::vector<std::unique_ptr<TrayIcon>> many;
    while (many.size() < 995) many.push_back(Make());
    EXPECT_EQ(many.back()->Id(), 999);
    try {
        // Must throw; the failure on the next line is reached only if an icon was made after all.
        Make();
        ADD_FAILURE() << "id 1000 was given";
    } catch (const TrayIconError& error) {
        EXPECT_STREQ(error.what(), "タスクトレイにアイコンを登録できません。");
    }
    // Making and destroying icons that were never shown doesn't involve the shell, even for those
    // reset above.
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(TrayIconTest, PropertiesKeepTheShellInStep) {
    auto icon = Make();
    icon->SetVisible(true);  // no image yet: stays hidden, no call
    EXPECT_FALSE(icon->Visible());
    // Until the icon is shown, the image and the tip are only stored; the single add then carries
    // both. Once it is registered, each real change sends one modify, and clearing the tip counts
    // as a change.
    icon->SetIcon(77);
    icon->SetTip("タルベロ");
    icon->SetVisible(true);
    icon->SetTip("タルベロ");  // unchanged: no call
    icon->SetIcon(78);
    icon->SetTip("");
    icon->SetVisible(false);
    icon->SetVisible(false);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{
                               "add 1 icon 77 tip 'タルベロ'",
                               "modify 1 icon 78 tip 'タルベロ'",
                               "modify 1 icon 78 tip ''",
                               "delete 1",
                           }));
    EXPECT_FALSE(icon->Registered());
}

TEST_F(TrayIconTest, NewIconsHaveNoTipAndTakingTheImageAwayHidesThem) {
    auto icon = Make();
    EXPECT_EQ(icon->Tip(), "");
    icon->SetIcon(5);
    icon->SetVisible(true);
    // Image 0 on a shown icon is first sent as a modify and then followed by the delete, so two
    // calls come from this one line.
    icon->SetIcon(0);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"add 1 icon 5 tip ''", "modify 1 icon 0 tip ''", "delete 1"}));
    EXPECT_FALSE(icon->Visible());
}

TEST_F(TrayIconTest, TipIsCutAt62BytesButNeverInsideACharacter) {
    auto icon = Make();
    const std::string ascii(70, 'a');
    // The limit counts bytes, not characters. Cutting the 63 bytes of kana at 62 would leave two
    // bytes of the last character, so that character is dropped whole and 60 remain.
    icon->SetTip(ascii);
    EXPECT_EQ(icon->Tip(), std::string(62, 'a'));
    // 20 three-byte characters are 60 bytes; the 21st would end at byte 63.
    std::string kana;
    for (int i = 0; i < 21; ++i) kana += "タ";
    icon->SetTip(kana);
    EXPECT_EQ(icon->Tip().size(), 60u);
    icon->SetTip("ab" + kana);  // 2 + 60 bytes fit exactly
    EXPECT_EQ(icon->Tip().size(), 62u);
}

TEST_F(TrayIconTest, RefusedAddLeavesItMeantVisibleButUnregisteredAndCanBeRetried) {
    auto icon = Make();
    icon->SetIcon(5);
    shell.accepts = false;
    // The wish to be visible is recorded even though the add fails, and the exception doesn't undo
    // it. Visible and Registered therefore differ until an add succeeds.
    EXPECT_THROW(icon->SetVisible(true), TrayIconError);
    EXPECT_TRUE(icon->Visible());
    EXPECT_FALSE(icon->Registered());
    shell.accepts = true;
    icon->SetVisible(false);  // nothing to delete
    icon->SetVisible(true);
    EXPECT_TRUE(icon->Registered());
    // The two equal lines are the refused add and the retry. No delete stands between them, since
    // the icon was never registered when it was hidden.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"add 1 icon 5 tip ''", "add 1 icon 5 tip ''"}));
}

TEST_F(TrayIconTest, DestroyingARegisteredIconTakesItOutOfTheTray) {
    auto icon = Make();
    icon->SetIcon(5);
    icon->SetVisible(true);
    // No SetVisible(false) comes first: the destructor itself must remove the icon, or it would
    // stay in the tray without an owner.
    icon.reset();
    EXPECT_EQ(shell.calls.back(), "delete 1");
}

TEST_F(TrayIconTest, NotificationsBecomeEventsOrAMenu) {
    using enum TrayNotification;
    // Neither icon is ever shown. Dispatch finds its icon by id in the registry, so being
    // registered with the shell isn't needed.
    auto icon = Make();
    // Shares the same events and shell, so a notification that reached both icons would show up as
    // a doubled event.
    auto other = Make();
    // Only a right menu is set, so a left press stays an event even with auto pop-up on. When a
    // right press opens the menu, it gives no mouse-down event.
    icon->SetRightMenu(9);
    struct Case {
        const char* name;
        bool autoPopup;
        TrayNotification notification;
        std::vector<std::string> events;
        std::vector<std::string> shell;
    } cases[] = {
        {"right press opens the menu", true, RightDown, {}, {"menu 9 at 640,790"}},
        {"the shell's menu request opens it too", true, ContextMenu, {}, {"menu 9 at 640,790"}},
        {"no menu without auto pop-up", false, ContextMenu, {}, {}},
        {"right press without auto pop-up", false, RightDown, {"down right 640,790"}, {}},
        {"right release", true, RightUp, {"up right 640,790"}, {}},
        {"left press without a left menu", true, LeftDown, {"down left 640,790"}, {}},
        {"left double click", true, LeftDoubleClick, {"double"}, {}},
        {"middle press never opens a menu", true, MiddleDown, {"down middle 640,790"}, {}},
        {"middle release", true, MiddleUp, {"up middle 640,790"}, {}},
        {"move", true, MouseMove, {"move 640,790"}, {}},
        {"right double click", true, RightDoubleClick, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.calls.clear();
        shell.calls.clear();
        // Set anew for each case because the same icon serves them all and would otherwise keep
        // the previous case's value.
        icon->SetAutoPopup(c.autoPopup);
        registry.Dispatch(icon->Id(), c.notification);
        EXPECT_EQ(events.calls, c.events);
        EXPECT_EQ(shell.calls, c.shell);
    }
    events.calls.clear();
    registry.Dispatch(42, LeftDown);  // no such icon
    EXPECT_TRUE(events.calls.empty());
}

TEST_F(TrayIconTest, IconsMeantVisibleComeBackWhenTheShellRestarts) {
    auto shown = Make();
    auto hidden = Make();
    shown->SetIcon(5);
    // The hidden icon has an image too, so it is left out because it isn't meant to be visible,
    // not because it has nothing to show.
    hidden->SetIcon(6);
    shown->SetVisible(true);
    shell.calls.clear();
    registry.ShellRestarted();
    // The shown icon is deleted before it is added again, with the image and tip it had kept.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"delete 1", "add 1 icon 5 tip ''"}));
    EXPECT_TRUE(shown->Registered());
}

}  // namespace
}  // namespace tarbelo
