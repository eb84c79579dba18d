// The help pages' paths beside the executable, and opening them or saying which one is missing.
#include "Help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

// Kept apart from FakePlatform, which could play the dialogs as well: what is opened lands in this
// list, and the messages shown to the user land in the calls of the fake system. The tests can
// then check the one while the other must stay empty.
class RecordingDialogs final : public Dialogs {
public:
    void ShowAboutBox(AboutMode) override { opened.push_back("about"); }
    void BringModalToFront() override {}
    std::optional<ConfigValues> ShowConfigDialog(const ConfigValues&) override { return std::nullopt; }
    bool OpenDocument(const std::string& target) override {
        // The target is noted before the answer is given, so a refused opening is recorded as
        // well.
        opened.push_back(target);
        return accepts;
    }
    std::vector<std::string> opened;
    bool accepts = true;
};

TEST(HelpPagePath, OnePagePerTopicInTheHelpFolderBesideTheExecutable) {
    const std::string exe = "C:\\Apps\\タルベロ\\tarbelo.exe";
    EXPECT_EQ(HelpPagePath(exe, HelpTopic::Contents), "C:\\Apps\\タルベロ\\help\\index.html");
    EXPECT_EQ(HelpPagePath(exe, HelpTopic::Caution), "C:\\Apps\\タルベロ\\help\\caution.html");
    EXPECT_EQ(HelpPagePath(exe, HelpTopic::History), "C:\\Apps\\タルベロ\\help\\history.html");
    EXPECT_EQ(HelpPagePath(exe, HelpTopic::HotKey), "C:\\Apps\\タルベロ\\help\\hotkey.html");
    EXPECT_EQ(HelpPagePath(exe, HelpTopic::Design), "C:\\Apps\\タルベロ\\help\\design.html");
    EXPECT_EQ(HelpPagePath(exe, HelpTopic::Function), "C:\\Apps\\タルベロ\\help\\function.html");
    EXPECT_EQ(HelpPagePath("/opt/tarbelo/tarbelo", HelpTopic::Caution), "/opt/tarbelo/help/caution.html");
    EXPECT_EQ(HelpPagePath("tarbelo.exe", HelpTopic::Contents), "help/index.html");
    EXPECT_EQ(HelpPagePath("\\\\server\\share\\calc.exe", HelpTopic::Design), "\\\\server\\share\\help\\design.html");
    EXPECT_EQ(HelpPagePath("C:/mixed\\dir.d/tarbelo", HelpTopic::Contents), "C:/mixed\\dir.d/help/index.html");
}

class OpenHelpTest : public ::testing::Test {
protected:
    // The folder exists but starts without pages, so a test that puts none there meets a missing
    // page and not a missing folder.
    void SetUp() override { std::filesystem::create_directories(folder_.Path() / "help"); }
    std::string Exe() const { return folder_.File("tarbelo.exe"); }
    // Where the page lies, spelt with the executable's separator.
    std::string Page(const char* name) const {
#ifdef _WIN32
        return folder_.File("help") + "\\" + name;
#else
        return folder_.File("help") + "/" + name;
#endif
    }

    test::TempFolder folder_;
    test::FakePlatform system_;
    RecordingDialogs dialogs_;
};

TEST_F(OpenHelpTest, APresentPageGoesToTheShell) {
    folder_.Put("help/caution.html", "<html></html>");
    EXPECT_TRUE(OpenHelp(HelpTopic::Caution, Exe(), dialogs_, system_));
    EXPECT_EQ(dialogs_.opened, std::vector<std::string>{Page("caution.html")});
    // An untouched system means that no message was shown.
    EXPECT_TRUE(system_.calls.empty());

    dialogs_.accepts = false;  // no browser: the caller is told, the user is not
    // The shell's refusal comes back as the result of OpenHelp.
    EXPECT_FALSE(OpenHelp(HelpTopic::Caution, Exe(), dialogs_, system_));
    EXPECT_TRUE(system_.calls.empty());
}

TEST_F(OpenHelpTest, AMissingOrEmptyPageIsNamedInAMessageAndNothingOpens) {
    folder_.Put("help/history.html", "");
    // No file in the page's place: a folder.
    std::filesystem::create_directories(folder_.Path() / "help" / "design.html");
    for (HelpTopic topic : {HelpTopic::Contents, HelpTopic::History, HelpTopic::Design}) {
        system_.calls.clear();
        EXPECT_FALSE(OpenHelp(topic, Exe(), dialogs_, system_));
        const std::string path = Page(topic == HelpTopic::Contents ? "index.html"
                                      : topic == HelpTopic::History ? "history.html"
                                                                    : "design.html");
        EXPECT_EQ(system_.calls, std::vector<std::string>{"ShowMessage(ヘルプのページが見つかりません。\n" + path +
                                                          "|タルベロ|error)"});
    }
    EXPECT_TRUE(dialogs_.opened.empty());
}

// The pages the build ships: one per topic, UTF-8, all reachable from the contents page.
TEST(HelpPages, EveryTopicHasAPageAndTheContentsLinkThemAll) {
    // No such executable has to exist: only its folder counts, and the pages are looked up in help
    // below it.
    const std::string exe = std::string(TARBELO_RESOURCES_DIR) + "/tarbelo.exe";
    const std::optional<std::string> contents = sys::ReadWholeFile(HelpPagePath(exe, HelpTopic::Contents));
    // ASSERT and not EXPECT, since the lines below dereference the contents.
    ASSERT_TRUE(contents && !contents->empty()) << HelpPagePath(exe, HelpTopic::Contents);
    // The link must be spelt exactly so, without a folder or an anchor. The page keys.html belongs
    // to none of the topics below, so its link is the only thing checked of it.
    for (const char* page :
         {"caution.html", "history.html", "hotkey.html", "design.html", "function.html", "keys.html"})
        EXPECT_NE(contents->find(std::string("href=\"") + page + "\""), std::string::npos) << page;
    for (HelpTopic topic : {HelpTopic::Contents, HelpTopic::Caution, HelpTopic::History, HelpTopic::HotKey,
                            HelpTopic::Design, HelpTopic::Function}) {
        const std::optional<std::string> page = sys::ReadWholeFile(HelpPagePath(exe, topic));
        ASSERT_TRUE(page && !page->empty()) << HelpPagePath(exe, topic);
        EXPECT_NE(page->find("<meta charset=\"utf-8\">"), std::string::npos) << HelpPagePath(exe, topic);
    }
}

}  // namespace
}  // namespace tarbelo
