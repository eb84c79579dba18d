// Where the Linux program keeps its settings file and its autostart entry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "LinuxPaths.h"
#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

TEST(LinuxIniFileName, StaysBesideAWritableProgramAndGoesToTheConfigFolderOtherwise) {
    test::TempFolder temp;
    const std::string home = temp.File("home");
    const UserFolders folders{home, ""};
    const std::string writable = temp.File("portable");
    ASSERT_EQ(::mkdir(writable.c_str(), 0755), 0);
    EXPECT_EQ(LinuxIniFileName(writable + "/tarbelo", folders), writable + "/tarbelo.Ini");

    // /proc cannot take a file from anyone, root included.
    const std::string installed = LinuxIniFileName("/proc/tarbelo", folders);
    EXPECT_EQ(installed, home + "/.config/tarbelo/tarbelo.Ini");
    struct stat info {};
    ASSERT_EQ(::stat((home + "/.config/tarbelo").c_str(), &info), 0) << "the folder is made";
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(ConfigHome, TakesAnAbsoluteXdgConfigHomeOnly) {
    EXPECT_EQ(ConfigHome(UserFolders{"/home/u", "/srv/cfg/"}), "/srv/cfg");
    EXPECT_EQ(ConfigHome(UserFolders{"/home/u", "relative/cfg"}), "/home/u/.config");
    EXPECT_EQ(ConfigHome(UserFolders{"/home/u/", ""}), "/home/u/.config");
}

TEST(Autostart, WritesAnEntryThatStartsTheProgramAndRemovesIt) {
    test::TempFolder temp;
    const UserFolders folders{temp.File("home"), temp.File("config")};
    const std::string program = "/opt/my apps/100%\\\"tarbelo\"";
    EXPECT_FALSE(AutostartEnabled(folders));
    ASSERT_TRUE(SetAutostart(folders, program, true));
    EXPECT_TRUE(AutostartEnabled(folders));
    const std::optional<std::string> entry = sys::ReadWholeFile(temp.File("config") + "/autostart/tarbelo.desktop");
    ASSERT_TRUE(entry);
    // Quoted, the backslash four times and the quote with two, % doubled (desktop entry rules).
    EXPECT_NE(entry->find("\nExec=\"/opt/my apps/100%%\\\\\\\\\\\\\"tarbelo\\\\\"\"\n"), std::string::npos) << *entry;
    EXPECT_NE(entry->find("\nType=Application\n"), std::string::npos);

    ASSERT_TRUE(SetAutostart(folders, program, false));
    EXPECT_FALSE(AutostartEnabled(folders));
    EXPECT_TRUE(SetAutostart(folders, program, false)) << "removing a missing entry is no failure";
    EXPECT_FALSE(SetAutostart(folders, "/opt/a\nb", true)) << "a line break cannot be written in an Exec line";
}

TEST(Autostart, ReadsAnEntryTheUserHidAsOff) {
    test::TempFolder temp;
    const UserFolders folders{temp.File("home"), temp.File("config")};
    ASSERT_TRUE(SetAutostart(folders, "/usr/bin/tarbelo", true));
    std::ofstream(AutostartEntryPath(folders), std::ios::app) << "Hidden=true\n";
    EXPECT_FALSE(AutostartEnabled(folders));
}

}  // namespace
}  // namespace tarbelo
