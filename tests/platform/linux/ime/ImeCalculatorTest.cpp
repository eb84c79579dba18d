// The calculator as the addon runs it, on a recording text field: what reaches the field and
// the panel, key by key.
#include "ImeCalculator.h"

#include <gtest/gtest.h>

#include <vector>

#include "ExternalNames.h"
#include "KeyScript.h"
#include "RecordingField.h"
#include "TempFolder.h"
#include "UsKeyboard.h"

namespace tarbelo {
namespace {

using FakeField = test::RecordingField;

// The settings as the program's file holds them; the input method only reads it.
class SettingsFile {
public:
    explicit SettingsFile(std::string text = "") : text_(std::move(text)) { Write(text_); }
    ~SettingsFile() { EXPECT_EQ(folder_.Get("tarbelo.Ini"), text_) << "the settings file was written"; }
    void Write(std::string text) {
        text_ = std::move(text);
        if (!text_.empty()) folder_.Put("tarbelo.Ini", text_);
    }
    std::string FileName() const { return folder_.File("tarbelo.Ini"); }

private:
    test::TempFolder folder_;
    std::string text_;
};

const KeyPress kHotKey = UsKeyPress(Key::Space, {true, true, false});

class ImeCalculatorTest : public testing::Test {
protected:
    // Each key of the line as the open calculator gets it.
    void Press(std::string_view line) {
        const KeyScript script = ParseKeyLine(line);
        ASSERT_FALSE(script.invalid) << *script.invalid;
        for (const KeyStroke& stroke : script.presses) {
            ASSERT_TRUE(calc().IsOpen()) << "closed before the end of " << line;
            calc().OnKeyDown(UsKeyPress(stroke.key, {stroke.shift, stroke.ctrl, false}));
        }
    }
    void OpenWithHotKey() {
        ASSERT_TRUE(calc().IsHotKey(kHotKey));
        calc().Open(field);
    }
    ImeCalculator& calc() {
        if (!calc_) calc_ = std::make_unique<ImeCalculator>(store);
        return *calc_;
    }

    SettingsFile file;
    ReadOnlySettings store{file.FileName()};
    FakeField field;
    std::unique_ptr<ImeCalculator> calc_;
};

TEST_F(ImeCalculatorTest, OpensAtTheHotKeyOnlyAndCommitsAsThePopUpTypes) {
    EXPECT_FALSE(calc().IsHotKey(UsKeyPress(Key::Space, {false, true, false})));
    EXPECT_FALSE(calc().IsHotKey(UsKeyPress(Key::A, {})));
    OpenWithHotKey();
    EXPECT_TRUE(field.shown);
    EXPECT_EQ(calc().Field(), &field);
    Press("12*3");
    EXPECT_EQ(field.panel, (PanelLines{"3.", "DEC  ×"}));
    // NoDirectEnter by default: the first Enter shows, the second commits; the panel stays.
    Press("{Enter}");
    EXPECT_EQ(field.panel.value, "36.");
    EXPECT_EQ(field.committed, "");
    Press("{Enter}");
    EXPECT_EQ(field.committed, "36");
    EXPECT_TRUE(field.shown);
    // Space commits with its comma, computing first.
    Press("+1 ");
    EXPECT_EQ(field.committed, "3637,");
}

TEST_F(ImeCalculatorTest, HotKeyAgainAndFocusLossCloseWithoutCommitting) {
    OpenWithHotKey();
    Press("7+8");
    calc().OnKeyDown(kHotKey);
    EXPECT_FALSE(calc().IsOpen());
    EXPECT_FALSE(field.shown);
    EXPECT_EQ(calc().Field(), nullptr);

    OpenWithHotKey();
    Press("9");
    calc().Close();
    EXPECT_FALSE(calc().IsOpen());
    EXPECT_FALSE(field.shown);
    EXPECT_EQ(field.committed, "");
    // The engine keeps its state for the next opening, as the pop-up does: 7+89.
    OpenWithHotKey();
    Press("{Enter}");
    EXPECT_EQ(field.panel.value, "96.");
}

TEST_F(ImeCalculatorTest, SettingsGiveTheHotKeyAndTheOptions) {
    // Ctrl+Alt+K (MOD_CONTROL | MOD_ALT), with the options the pop-up has.
    file.Write("[HotKey]\r\nVKCode=75\r\nModifier=3\r\n[Function]\r\nNoDirectEnter=0\r\nShowMemorySign=0\r\n");
    EXPECT_FALSE(calc().IsHotKey(kHotKey));
    const KeyPress ctrlAltK{Key::K, Modifiers{false, true, true, false}, 'K', std::nullopt};
    ASSERT_TRUE(calc().IsHotKey(ctrlAltK));
    calc().Open(field);
    Press("12*3{Enter}");
    EXPECT_EQ(field.committed, "36");
    Press("{F11}");
    EXPECT_EQ(field.panel.status, "DEC  M");

    // Read again: the new hot key holds at once, the open calculator closed first.
    file.Write("[HotKey]\r\nVKCode=113\r\nModifier=0\r\n");
    calc().Reload();
    EXPECT_FALSE(field.shown);
    EXPECT_FALSE(calc().IsHotKey(ctrlAltK));
    EXPECT_TRUE(calc().IsHotKey(UsKeyPress(Key::F2, {})));
    file.Write("[HotKey]\r\nVKCode=0\r\nModifier=0\r\n");
    calc().Reload();
    EXPECT_FALSE(calc().IsHotKey(KeyPress{}));
}

TEST_F(ImeCalculatorTest, ClipboardKeysSayOnThePanelWhatTheyCannotDo) {
    OpenWithHotKey();
    Press("42^c");
    EXPECT_EQ(field.panel.status, std::string("DEC  ") + names::text::kImeClipboardOutOfReach);
    EXPECT_EQ(field.clipboard, std::nullopt);
    // Said until the next key.
    Press("1");
    EXPECT_EQ(field.panel.status, "DEC");
    Press("^v");
    EXPECT_EQ(field.panel.status, std::string("DEC  ") + names::text::kImeClipboardUnseen);
    field.clipboard = "7.5";
    Press("^v");
    EXPECT_EQ(field.panel, (PanelLines{"7.5", "DEC"}));
    // Ctrl+X still closes as it does in the pop-up.
    Press("^x");
    EXPECT_FALSE(calc().IsOpen());
    EXPECT_EQ(field.committed, "");
}

TEST_F(ImeCalculatorTest, CopyPutsTheValueShownOnAClipboardTheFieldsDisplayLetsItOwn) {
    field.ownsClipboard = true;
    OpenWithHotKey();
    Press("12*3{Enter}^c");
    EXPECT_EQ(field.clipboard, "36");
    EXPECT_EQ(field.panel, (PanelLines{"36.", "DEC"}));
    Press("+1{Enter}^x");
    EXPECT_EQ(field.clipboard, "37");
    EXPECT_FALSE(calc().IsOpen());
    EXPECT_EQ(field.committed, "");
}

TEST(StatusLineTest, BaseThenSignsThenNotice) {
    EXPECT_EQ(StatusLine("HEX", InfoLines{"M-", "+"}, "note"), "HEX  M-  +  note");
    EXPECT_EQ(StatusLine("DEC", InfoLines{}, ""), "DEC");
}

}  // namespace
}  // namespace tarbelo
