// The Linux program's autostart entry, as the portable start-with-the-session logic uses it.
#include <gtest/gtest.h>

#include <fstream>

#include "LinuxPaths.h"
#include "StartWithSystem.h"
#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

TEST(XdgAutoStartEntry, StartsThisCopyWithTheSessionAndStopsAgain) {
    test::TempFolder temp;
    XdgAutoStartEntry entry(temp.File("config") + "/");
    // Blanks, a percent sign, a dollar and a backslash: each quoted or escaped as the desktop
    // entry rules say, and read back as the same program.
    const std::string program = "/opt/my apps/100%$x\\tarbelo";
    StartWithSystem start(entry, program);
    EXPECT_FALSE(start.IsOn());
    ASSERT_TRUE(start.Set(true));
    EXPECT_TRUE(start.IsOn());
    const std::optional<std::string> text = sys::ReadWholeFile(temp.File("config") + "/autostart/tarbelo.desktop");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\nExec=\"/opt/my apps/100%%\\\\$x\\\\\\\\tarbelo\"\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nType=Application\n"), std::string::npos);

    EXPECT_FALSE(StartWithSystem(entry, "/usr/bin/tarbelo").IsOn()) << "another copy's entry is off for this one";
    ASSERT_TRUE(start.Set(false));
    EXPECT_FALSE(start.IsOn());
    EXPECT_TRUE(entry.Remove()) << "removing a missing entry is no failure";
    EXPECT_FALSE(entry.Write(StartCommandLine("/opt/a\nb"))) << "a line break cannot stand in an Exec line";
}

TEST(XdgAutoStartEntry, ReadsAnEntryTheUserHidAsOff) {
    test::TempFolder temp;
    XdgAutoStartEntry entry(temp.File("config") + "/");
    ASSERT_TRUE(entry.Write(StartCommandLine("/usr/bin/tarbelo")));
    ASSERT_TRUE(entry.Read());
    std::ofstream(entry.Path(), std::ios::app) << "Hidden=true\n";
    EXPECT_FALSE(entry.Read());
}

TEST(ProgramOfEntry, UndoesTheQuotingOfOtherWriters) {
    EXPECT_EQ(ProgramOfEntry("[Desktop Entry]\nExec=/usr/bin/tarbelo --x\n"), "/usr/bin/tarbelo");
    EXPECT_EQ(ProgramOfEntry("[Desktop Entry]\nExec=\"/a b/t\\\\\"q\"\n"), "/a b/t\"q");
    EXPECT_EQ(ProgramOfEntry("[Desktop Entry]\nName=x\n"), std::nullopt);
}

}  // namespace
}  // namespace tarbelo
