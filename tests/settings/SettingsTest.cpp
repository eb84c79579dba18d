/*
 * Checks how the program's settings go to the settings file and come back: the defaults, the exact
 * keys and number forms, and which function writes which part. WriteVersion, WriteTrayIconVisible
 * and SaveConfiguration each write their own keys and must leave the others alone, while
 * ReadSettings gathers all of them into one Settings. The tests compare either the whole text on
 * disk or the fields after a new read. The last test needs no file and checks only how a hot key
 * is turned into two numbers and back.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "DefaultFonts.h"
#include "ExternalNames.h"
#include "IniFile.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::FileText;
using test::TempFolder;
using test::WithNativeLineEnds;

// A macro and not a constant, because only literals join with their neighbours, and kExampleFile
// needs the font name in the middle of its text.
#define FACE "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"

// After the first start and one OK of the configuration dialog with nothing changed.
constexpr char kExampleFile[] =
    "[System]\nVersion=1022400\n"
    "[HotKey]\nVKCode=32\nModifier=6\n"
    "[Design]\nBackColor=-2147483624\n"
    "DigitFontCharset=128\nDigitFontName=" FACE
    "\nDigitFontColor=0\nDigitFontSize=12\n"
    "DigitFontBold=0\nDigitFontItalic=0\nDigitFontUnderline=0\nDigitFontStrikeout=0\n"
    "InfoFontCharset=128\nInfoFontName=" FACE
    "\nInfoFontColor=0\nInfoFontSize=6\n"
    "InfoFontBold=0\nInfoFontItalic=0\nInfoFontUnderline=0\nInfoFontStrikeout=0\n"
    "BaseFontCharset=128\nBaseFontName=" FACE
    "\nBaseFontColor=0\nBaseFontSize=9\n"
    "BaseFontBold=1\nBaseFontItalic=0\nBaseFontUnderline=0\nBaseFontStrikeout=0\n"
    "[Function]\nNoDirectEnter=1\nValueRecycle=1\nShowMemorySign=1\nDelivery=0\n";

class SettingsTest : public ::testing::Test {
protected:
    // Every call opens a new object that has read nothing yet. A test that calls it again after a
    // save therefore reads the disk, not the memory of the object that saved.
    IniFile File() const { return IniFile(folder.File("Tarbelo.Ini")); }
    // Goes past IniFile to the file itself, so it shows what a save has really written.
    std::string Text() const { return FileText(folder.Get("Tarbelo.Ini")); }
    TempFolder folder;
};

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
    const Settings s = ReadSettings(File());
    EXPECT_EQ(s.hotKey, (HotKey{Key::Space, Modifiers{.shift = true, .ctrl = true}}));
    // Zero means that no version is stored.
    EXPECT_EQ(s.version, 0);
    EXPECT_EQ(s.backColor, SystemColor::InfoBackground);
    EXPECT_TRUE(s.noDirectEnter);
    EXPECT_TRUE(s.valueRecycle);
    EXPECT_TRUE(s.showMemorySign);
    EXPECT_TRUE(s.trayIconVisible);
    EXPECT_EQ(s.delivery, DeliveryOption::Automatic);
    EXPECT_TRUE(s.accessibility);
    EXPECT_EQ(s.digitFont, DefaultDigitFont());
    EXPECT_EQ(s.infoFont, DefaultInfoFont());
    EXPECT_EQ(s.baseFont, DefaultBaseFont());
}

// The sections stand in the order in which they were first written, so System leads only because
// WriteVersion runs before the save, as in the example file.
TEST_F(SettingsTest, FirstStartAndADefaultSaveGiveTheExampleFile) {
    IniFile file = File();
    WriteVersion(file);
    EXPECT_EQ(Text(), WithNativeLineEnds("[System]\nVersion=1022400\n"));

    SaveConfiguration(file, ReadSettings(file));
    EXPECT_EQ(Text(), WithNativeLineEnds(kExampleFile));

    // Hiding the icon adds its key to Design and changes nothing else.
    WriteTrayIconVisible(file, false);
    std::string expected = kExampleFile;
    const std::string lastDesignKey = "BaseFontStrikeout=0\n";
    // A new key goes after the last line of its section. The expected text is therefore made by
    // inserting it right behind the last key of Design, at the place found plus the length of that
    // line.
    expected.insert(expected.find(lastDesignKey) + lastDesignKey.size(), "TrayIconVisible=0\n");
    EXPECT_EQ(Text(), WithNativeLineEnds(expected));
    EXPECT_FALSE(ReadSettings(file).trayIconVisible);
}

// Modifier 15 is 1 + 2 + 4 + 8: alt, ctrl, shift and a bit that is ignored. BackColor 255 is pure
// red because red is the lowest byte. ValueRecycle 2 is true like any number but zero, and "yes"
// is no number, so ShowMemorySign keeps its default.
TEST_F(SettingsTest, StoredValuesAreReadAsTheirKinds) {
    folder.Put("Tarbelo.Ini",
               "[HotKey]\nVKCode=0x41\nModifier=15\n"  // the Win bit (8) means nothing here
               "[System]\nVersion=1022399\n"
               "[Design]\nBackColor=255\nTrayIconVisible=0\nBaseFontSize=20\n"
               "[Function]\nNoDirectEnter=0\nValueRecycle=2\nShowMemorySign=yes\nAccessibility=0\n");
    const Settings s = ReadSettings(File());
    EXPECT_FALSE(s.accessibility);
    EXPECT_EQ(s.hotKey, (HotKey{Key::A, Modifiers{.shift = true, .ctrl = true, .alt = true}}));
    EXPECT_EQ(s.version, 1022399);
    EXPECT_EQ(s.backColor, (Rgb{255, 0, 0}));
    EXPECT_FALSE(s.trayIconVisible);
    EXPECT_FALSE(s.noDirectEnter);
    EXPECT_TRUE(s.valueRecycle);
    EXPECT_TRUE(s.showMemorySign);
    EXPECT_EQ(s.baseFont.size, 20);
    // Each font key has its own default: storing only a size leaves the base font bold.
    EXPECT_TRUE(s.baseFont.style.bold);
    EXPECT_EQ(s.digitFont, DefaultDigitFont());
}

TEST_F(SettingsTest, SavedConfigurationReadsBackAndLeavesVersionAndIcon) {
    IniFile file = File();
    WriteVersion(file);
    // Stored before the save, and different from what the saved Settings says, so an overwrite by
    // SaveConfiguration would show.
    WriteTrayIconVisible(file, false);

    Settings changed;
    changed.hotKey = HotKey{Key::F1, Modifiers{.alt = true}};
    changed.backColor = Rgb{0, 255, 0};
    changed.noDirectEnter = false;
    changed.valueRecycle = false;
    changed.showMemorySign = false;
    changed.delivery = DeliveryOption::Keyboard;
    changed.digitFont.name = "Courier New";
    changed.digitFont.style.italic = true;
    changed.infoFont.color = Rgb{255, 0, 0};
    changed.baseFont.size = 11;
    changed.baseFont.style = {false, false, true, true};
    changed.version = 5;             // not the dialog's to write
    changed.trayIconVisible = true;  // nor this
    SaveConfiguration(file, changed);

    // What must come back is the saved configuration, but with the version and the icon state that
    // were in the file before.
    Settings expected = changed;
    expected.version = names::kProgramVersion;
    expected.trayIconVisible = false;
    const Settings read = ReadSettings(file);
    EXPECT_EQ(read.hotKey, expected.hotKey);
    EXPECT_EQ(read.version, expected.version);
    EXPECT_EQ(read.backColor, expected.backColor);
    EXPECT_EQ(read.noDirectEnter, expected.noDirectEnter);
    EXPECT_EQ(read.valueRecycle, expected.valueRecycle);
    EXPECT_EQ(read.showMemorySign, expected.showMemorySign);
    EXPECT_EQ(read.delivery, expected.delivery);
    EXPECT_EQ(read.trayIconVisible, expected.trayIconVisible);
    EXPECT_EQ(read.digitFont, expected.digitFont);
    EXPECT_EQ(read.infoFont, expected.infoFont);
    EXPECT_EQ(read.baseFont, expected.baseFont);
}

// A number the program does not know, from a newer version or a slip of the hand, is automatic.
TEST_F(SettingsTest, DeliveryReadsItsThreeNumbersAndTakesAnyOtherAsAutomatic) {
    const struct {
        const char* stored;
        DeliveryOption read;
    } cases[] = {
        {"0", DeliveryOption::Automatic}, {"1", DeliveryOption::Posted},     {"2", DeliveryOption::Keyboard},
        {"3", DeliveryOption::Automatic}, {"-1", DeliveryOption::Automatic}, {"keyboard", DeliveryOption::Automatic},
    };
    // The rows lie on both sides of the range 0 to 2. The word "keyboard" is no number and gives
    // the default, which is automatic too.
    for (const auto& c : cases) {
        folder.Put("Tarbelo.Ini", std::string("[Function]\nDelivery=") + c.stored + "\n");
        EXPECT_EQ(ReadSettings(File()).delivery, c.read) << c.stored;
    }
}

// A newer version, an older one and text that is no number are all replaced; the write does not
// depend on what is stored.
TEST_F(SettingsTest, VersionWriteReplacesAnyStoredVersion) {
    for (const char* stored : {"1022401", "1", "junk"}) {
        folder.Put("Tarbelo.Ini", std::string("[System]\nVersion=") + stored + "\n");
        IniFile file = File();
        WriteVersion(file);
        EXPECT_EQ(ReadSettings(file).version, names::kProgramVersion) << stored;
    }
}

// The system colour as the VCL writes it: read, saved and read again it must stay itself.
TEST_F(SettingsTest, SystemColourSurvivesASave) {
    folder.Put("Tarbelo.Ini", "[Design]\nBackColor=$80000000\n");
    IniFile file = File();
    const Settings read = ReadSettings(file);
    EXPECT_EQ(read.backColor, static_cast<SystemColor>(0));
    SaveConfiguration(file, read);
    // This is the lowest 32-bit number, which IniFile writes as hexadecimal, so the text on disk
    // stays the same. System colour 0 must not turn into the plain colour 0, which is black.
    EXPECT_NE(Text().find("BackColor=$80000000"), std::string::npos) << Text();
    EXPECT_EQ(ReadSettings(File()).backColor, static_cast<SystemColor>(0));
}

// Numbers the dialogs never write, and a character set the program does not name: a save
// with nothing changed gives the file back byte for byte.
TEST_F(SettingsTest, OddColoursAndScriptsAreSavedAsTheyWereRead) {
    std::string odd = kExampleFile;
    for (const auto& [from, to] : {std::pair{"BackColor=-2147483624", "BackColor=-16777192"},   // $FF000018
                                   std::pair{"DigitFontColor=0", "DigitFontColor=2130706687"},  // $7F0000FF
                                   std::pair{"InfoFontCharset=128", "InfoFontCharset=3"},
                                   std::pair{"BaseFontColor=0", "BaseFontColor=$80000000"}}) {
        // Each text must occur in the example file. If a key there is renamed, find gives npos and
        // replace throws, so the test cannot pass with an unchanged text.
        odd.replace(odd.find(from), std::string_view(from).size(), to);
    }
    folder.PutText("Tarbelo.Ini", WithNativeLineEnds(odd));
    IniFile file = File();
    const Settings read = ReadSettings(file);
    // $FF000018 is understood as the same system colour as $80000018, and $7F0000FF below as plain
    // red. The colour must still remember the number it was read from, or the save would write the
    // usual form and the comparison of the texts would fail.
    EXPECT_EQ(read.backColor.System(), SystemColor::InfoBackground);
    EXPECT_EQ(read.digitFont.color.RgbValue(), (Rgb{255, 0, 0}));
    SaveConfiguration(file, read);
    EXPECT_EQ(Text(), WithNativeLineEnds(odd));
}

// The leftover has the settings file's name with .tmp added and may be cut off anywhere.
// ReadSettings takes the version from the real file and deletes the leftover, so reading the
// settings can change the folder.
TEST_F(SettingsTest, StartUpRemovesTheTemporaryFileOfAKilledSave) {
    folder.Put("Tarbelo.Ini", "[System]\nVersion=1022400\n");
    folder.Put("Tarbelo.Ini.tmp", "[System]\nVers");
    EXPECT_EQ(ReadSettings(File()).version, 1022400);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Tarbelo.Ini"});
}

TEST_F(SettingsTest, SaveIntoAReadOnlyFileFailsAtOnceAndChangesNothing) {
    const std::string before = "[System]\nVersion=1022400\n";
    folder.Put("Tarbelo.Ini", before);
    std::filesystem::permissions(folder.Path() / "Tarbelo.Ini",
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    IniFile file = File();
    // The defaults hold keys that the file lacks, so this save has something to write and cannot
    // succeed by doing nothing.
    EXPECT_THROW(SaveConfiguration(file, Settings{}), IniWriteError);
    EXPECT_THROW(WriteTrayIconVisible(file, false), IniWriteError);
    EXPECT_EQ(folder.Get("Tarbelo.Ini"), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Tarbelo.Ini"});
}

}  // namespace
}  // namespace tarbelo

namespace tarbelo {
namespace {

// Only the low byte of the key code and the three low modifier bits count. 0x141 keeps 0x41 and is
// A; -1 has all bits set and gives key 0xFF with all three modifiers, stored again as 255 and 7. A
// file with extra bits is thus read without error and loses them at the next save.
TEST(SettingsHotKey, TheFileEncodingKeepsOneKeyAndThreeModifiers) {
    struct Case {
        std::int32_t keyCode;
        std::int32_t modifiers;
        HotKey hotKey;
        std::int32_t storedModifiers;  // written back
    } cases[] = {
        {0x20, 6, {Key::Space, {.shift = true, .ctrl = true}}, 6},
        {0x70, 1, {Key::F1, {.alt = true}}, 1},
        {0x141, 4, {Key::A, {.shift = true}}, 4},  // one byte of key
        {0x100, 0, {Key::None, {}}, 0},
        {0x51, 15, {Key::Q, {.shift = true, .ctrl = true, .alt = true}}, 7},
        {-1, -1, {static_cast<Key>(0xFF), {.shift = true, .ctrl = true, .alt = true}}, 7},
    };
    for (const Case& c : cases) {
        // Adds the key code to each failure message, since the checks below do not say which row
        // they belong to.
        SCOPED_TRACE(c.keyCode);
        const HotKey read = HotKeyFromStored(c.keyCode, c.modifiers);
        EXPECT_EQ(read, c.hotKey);
        EXPECT_EQ(StoredKeyCode(read), c.keyCode & 0xFF);
        EXPECT_EQ(StoredModifiers(read.mods), c.storedModifiers);
    }
}

}  // namespace
}  // namespace tarbelo
