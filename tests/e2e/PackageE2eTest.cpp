// The release zip as a user meets it: unpacked into a folder whose path has Japanese characters
// and spaces, started from there, then started from the same folder once it takes no new files
// (a folder only administrators may write). tests/package/check-package.sh runs these.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrayFixture.h"

namespace tarbelo::e2e {
namespace {

std::wstring UserSettingsFile() {
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return {};
    return std::wstring(appData) + L"\\Tarbelo\\tarbelo.Ini";
}

std::wstring ProgramFolder() {
    const std::wstring& exe = Options().tarbeloExe;
    return exe.substr(0, exe.find_last_of(L'\\'));
}

class Unpacked : public HelpPages {
protected:
    void SetUp() override {
        if (Options().package.empty()) GTEST_SKIP() << "run by tests/package/check-package.sh";
        readOnly_ = Options().package == "read-only";
        Options().settingsFile = readOnly_ ? UserSettingsFile() : std::wstring();
        HelpPages::SetUp();
    }
    bool FirstStart() const override { return true; }
    void TearDown() override {
        HelpPages::TearDown();
        Options().settingsFile.clear();
    }
    bool readOnly_ = false;
};

TEST_F(Unpacked, SettingsStickAndTheHelpPagesAreFoundBesideTheProgram) {
    ASSERT_NE(ProgramFolder().find(L" "), std::wstring::npos) << "the folder's path has a blank";
    ASSERT_NE(ProgramFolder().find(L"\u30BF\u30EB\u30D9\u30ED"), std::wstring::npos) << "and Japanese characters";
    // The first start wrote its version: beside the program, or in the user's own file where
    // the program's folder refuses new files.
    EXPECT_EQ(StoredVersion(), kProgramVersion) << sys::Narrow(SettingsFile());
    const std::wstring beside = ProgramFolder() + L"\\tarbelo.Ini";
    EXPECT_EQ(FileExists(beside), !readOnly_) << sys::Narrow(beside);

    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(Choose("h"));
    ASSERT_TRUE(WaitUntil([&] { return Opened().find("index.html") != std::string::npos; }, 5s))
        << "recorded: \"" << Opened() << "\"";
    EXPECT_NE(Opened().find(sys::Narrow(ProgramFolder() + L"\\help\\index.html")), std::string::npos) << Opened();

    // The next start finds its settings: no first-run box and no refused write.
    std::vector<std::wstring> texts;
    ASSERT_TRUE(StopTarbelo(tarbelo_, &texts));
    EXPECT_TRUE(texts.empty());
    ASSERT_TRUE(StartTarbelo(tarbelo_));
    for (const DialogInfo& box : tarbelo_.dialogs)
        ADD_FAILURE() << "a box at the second start: " << sys::Narrow(box.texts.empty() ? L"" : box.texts[0]);
    EXPECT_EQ(StoredVersion(), kProgramVersion);
}

}  // namespace
}  // namespace tarbelo::e2e
