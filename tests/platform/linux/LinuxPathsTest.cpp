// The Linux program's autostart entry, as the portable start-with-the-session logic uses it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "LinuxPaths.h"
#include "StartWithSystem.h"
#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

// Checks on temporary folders how the autostart entry is written, read back and removed, and which
// program folders count as a portable copy's. StartWithSystem works through an XdgAutoStartEntry,
// the tests read or change the entry's file directly, and ProgramOfEntry turns its Exec line back
// into a program path.
TEST(XdgAutoStartEntry, StartsThisCopyWithTheSessionAndStopsAgain) {
    // Blanks, a percent sign, a dollar, a backslash, a quote, a backquote: each quoted or
    // escaped as the desktop entry rules say, and read back as the same program.
    const struct {
        const char* program;
        // Two layers of escaping as they stand in the file: the quoting of the Exec argument, then
        // the string escapes of the desktop file. A backslash becomes two by quoting and four by
        // the string escapes, a dollar gets two backslashes in front, and a percent sign is
        // doubled.
        const char* exec;
    } cases[] = {
        {"/usr/bin/tarbelo", "\"/usr/bin/tarbelo\""},
        {"/opt/my apps/100%$x\\tarbelo", "\"/opt/my apps/100%%\\\\$x\\\\\\\\tarbelo\""},
        {"/tmp/a\"b/tarbelo", "\"/tmp/a\\\\\"b/tarbelo\""},
        {"/tmp/a\" b`c/tarbelo", "\"/tmp/a\\\\\" b\\\\`c/tarbelo\""},
    };
    for (const auto& c : cases) {
        test::TempFolder temp;
        XdgAutoStartEntry entry(temp.File("config") + "/");
        StartWithSystem start(entry, c.program);
        EXPECT_FALSE(start.IsOn());
        ASSERT_TRUE(start.Set(true));
        EXPECT_TRUE(start.IsOn()) << c.program;
        const std::optional<std::string> text = sys::ReadWholeFile(entry.Path());
        ASSERT_TRUE(text);
        EXPECT_NE(text->find(std::string("\nExec=") + c.exec + "\n"), std::string::npos) << *text;
        EXPECT_EQ(ProgramOfEntry(*text), c.program);
        EXPECT_NE(text->find("\nType=Application\n"), std::string::npos);

        // The file still exists here but names the other program, so a mere test for the file
        // would answer wrongly.
        EXPECT_FALSE(StartWithSystem(entry, "/usr/bin/tarbelo2").IsOn()) << "another copy's entry is off for this one";
        ASSERT_TRUE(start.Set(false));
        EXPECT_FALSE(start.IsOn());
        EXPECT_TRUE(entry.Remove()) << "removing a missing entry is no failure";
    }
    test::TempFolder temp;
    XdgAutoStartEntry entry(temp.File("config") + "/");
    EXPECT_FALSE(entry.Write(StartCommandLine("/opt/a\nb"))) << "a line break cannot stand in an Exec line";
}

TEST(XdgAutoStartEntry, ReadsAnEntryTheUserTurnedOffAsOff) {
    for (const char* off : {"Hidden=true\n", "X-GNOME-Autostart-enabled = false\n"}) {
        test::TempFolder temp;
        XdgAutoStartEntry entry(temp.File("config") + "/");
        ASSERT_TRUE(entry.Write(StartCommandLine("/usr/bin/tarbelo")));
        ASSERT_TRUE(entry.Read());
        std::string text = *sys::ReadWholeFile(entry.Path());
        const std::string enabled = "X-GNOME-Autostart-enabled=true\n";
        ASSERT_NE(text.find(enabled), std::string::npos);
        // The line that enables the entry goes first, or the file would hold the same key twice
        // with opposite values.
        text.erase(text.find(enabled), enabled.size());
        // The key of another group says nothing about the entry.
        std::ofstream(entry.Path()) << text << "[Desktop Action x]\n" << off;
        EXPECT_TRUE(entry.Read()) << off;
        // Without the other group's header the line falls into the entry's own group and counts.
        // The temporary stream replaces the file and closes at the end of the statement, so Read
        // sees the whole text.
        std::ofstream(entry.Path()) << text << off;
        EXPECT_FALSE(entry.Read()) << off;
    }
}

// An installed program keeps its settings in the user's folder, also when root runs it.
TEST(IsPortableCopyFolder, OnlyAFolderOfTheUsersOwnOutsideTheSystemsProgramFolders) {
    test::TempFolder temp;
    const std::string own = temp.File("stick") + "/";
    std::filesystem::create_directories(own);
    EXPECT_TRUE(IsPortableCopyFolder(own));
    EXPECT_FALSE(IsPortableCopyFolder(temp.File("missing") + "/"));
    for (const char* installed : {"/usr/lib/tarbelo/", "/usr/local/bin/", "/opt/tarbelo/", "/usr/bin/"}) {
        EXPECT_FALSE(IsPortableCopyFolder(installed)) << installed;
    }
    // Root may write whatever the permission bits say, so for root the owner has to decide, and
    // only an ordinary user can test a folder made read-only.
    if (::geteuid() == 0) {
        // Another user's folder, which root could write.
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(IsPortableCopyFolder(own));
    } else {
        EXPECT_FALSE(IsPortableCopyFolder("/"));
        std::filesystem::permissions(own, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        EXPECT_FALSE(IsPortableCopyFolder(own)) << "a folder of one's own that one may not write";
    }
}

TEST(ProgramOfEntry, UndoesTheQuotingOfOtherWriters) {
    // An unquoted program ends at the first blank, so the argument is dropped.
    EXPECT_EQ(ProgramOfEntry("[Desktop Entry]\nExec=/usr/bin/tarbelo --x\n"), "/usr/bin/tarbelo");
    // The file holds two backslashes and a quote: the string escapes leave one backslash, and the
    // quoting then leaves the quote alone.
    EXPECT_EQ(ProgramOfEntry("[Desktop Entry]\nExec=\"/a b/t\\\\\"q\"\n"), "/a b/t\"q");
    EXPECT_EQ(ProgramOfEntry("[Desktop Entry]\nName=x\n"), std::nullopt);
}

}  // namespace
}  // namespace tarbelo
