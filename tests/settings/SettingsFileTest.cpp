/*
 * Tests which settings file the program picks: ChooseSettingsFile gets the program's path and two
 * callbacks, one giving the per-user folder and one saying whether a folder can be written. The
 * first test fakes both callbacks and records their calls. The second works in a temporary folder
 * and writes a version through the chosen path, then chooses again and reads it back.
 */
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExternalNames.h"
#include "IniFile.h"
#include "Settings.h"
#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;

TEST(ChooseSettingsFile, BesideTheProgramWhereItsFolderIsWritableElseTheUsersOwn) {
    const struct {
        const char* what;
        bool programFolderWritable;
        std::string userFolder;
        std::string chosen;
        // The per-user folder is asked for once, and only after the program's folder has refused;
        // an empty answer falls back to the file beside the program.
        int userFolderAsked;
    } cases[] = {
        {"portable", true, "C:\\Users\\u\\AppData\\Roaming\\Tarbelo\\", "C:\\Program Files\\Tarbelo\\tarbelo.Ini", 0},
        {"installed", false, "C:\\Users\\u\\AppData\\Roaming\\Tarbelo\\",
         "C:\\Users\\u\\AppData\\Roaming\\Tarbelo\\tarbelo.Ini", 1},
        {"no per-user folder", false, "", "C:\\Program Files\\Tarbelo\\tarbelo.Ini", 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> probed;
        int asked = 0;
        const std::string chosen = ChooseSettingsFile(
            "C:\\Program Files\\Tarbelo\\tarbelo.exe",
            [&] {
                ++asked;
                return c.userFolder;
            },
            [&](const std::string& folder) {
                probed.push_back(folder);
                return c.programFolderWritable;
            });
        EXPECT_EQ(chosen, c.chosen) << c.what;
        // One probe in every case: the per-user folder is taken without being probed.
        EXPECT_EQ(probed, std::vector<std::string>{"C:\\Program Files\\Tarbelo\\"}) << c.what;
        EXPECT_EQ(asked, c.userFolderAsked) << c.what;
    }
}

// A program folder that refuses writes: the first start's version goes into the user's own
// file, whose folder the save makes, and the next start chooses and reads that file again.
TEST(ChooseSettingsFile, SettingsInTheUsersOwnFileStickFromOneStartToTheNext) {
    TempFolder folder;
    const std::string program = folder.File("Program Files/tarbelo.exe");
    const std::string user = folder.File("Roaming/Tarbelo/");
    // Refuses a path that contains "Program Files" and accepts others.
    const auto refuseProgramFolder = [&](const std::string& f) { return f.find("Program Files") == std::string::npos; };

    const std::string first = ChooseSettingsFile(
        program, [&] { return user; }, refuseProgramFolder);
    ASSERT_EQ(first, user + names::kUserSettingsFile);
    IniFile file(first);
    ASSERT_EQ(ReadSettings(file).version, 0);
    WriteVersion(file);

    const std::string second = ChooseSettingsFile(
        program, [&] { return user; }, refuseProgramFolder);
    EXPECT_EQ(second, first);
    // A new IniFile on the same path, so the version has to come from the disk.
    EXPECT_EQ(ReadSettings(IniFile(second)).version, names::kProgramVersion);
}

}  // namespace
}  // namespace tarbelo
