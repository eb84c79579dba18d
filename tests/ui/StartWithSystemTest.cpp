// Start at log-on: which entry counts as this copy's, and what ticking or unticking changes.
#include "StartWithSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakePlatform.h"

namespace tarbelo {
namespace {

using test::FakeEntry;

// The space and the non-ASCII letters are deliberate: an unquoted entry with this path must still
// match as a whole, not be cut at the space.
constexpr char kExe[] = "C:\\Program Files\\タルベロ\\tarbelo.exe";

TEST(StartWithSystem, OnOnlyWhenTheEntryStartsThisCopy) {
    // Leading blanks, quotes, letter case and arguments after the closing quote don't matter, but
    // the path must match to its end: "tarbelo.exe.old" begins with this path and still counts as
    // another program.
    const struct {
        std::optional<std::string> command;
        bool on;
    } cases[] = {
        {std::nullopt, false},
        {"\"C:\\Program Files\\タルベロ\\tarbelo.exe\"", true},
        {"  \"c:\\program files\\タルベロ\\TARBELO.EXE\" /minimized", true},
        {"C:\\Program Files\\タルベロ\\tarbelo.exe", true},
        {"\"D:\\Tools\\tarbelo.exe\"", false},
        {"\"C:\\Program Files\\タルベロ\\tarbelo.exe.old\"", false},
        {"", false},
    };
    for (const auto& c : cases) {
        FakeEntry entry;
        entry.command = c.command;
        StartWithSystem start(entry, kExe);
        EXPECT_EQ(start.IsOn(), c.on) << c.command.value_or("(none)");
    }
    // Where the entry is case-sensitive, /opt/tarbelo and /opt/Tarbelo are different copies, so
    // only the exact spelling is on.
    FakeEntry linux;
    linux.command = "\"/opt/Tarbelo/tarbelo\"";
    linux.ignoreCase = false;
    EXPECT_FALSE(StartWithSystem(linux, "/opt/tarbelo/tarbelo").IsOn());
    EXPECT_TRUE(StartWithSystem(linux, "/opt/Tarbelo/tarbelo").IsOn());
}

TEST(StartWithSystem, TickingPointsTheEntryAtThisCopyAndUntickingRemovesOnlyThisCopysEntry) {
    const struct {
        const char* what;
        std::optional<std::string> before;
        bool on;
        // Each write the entry receives, in order, with "(removed)" standing for a removal. An
        // empty list means the entry must not be touched at all, so an unquoted command that
        // already starts this copy is not rewritten with quotes.
        std::vector<std::string> writes;
        std::optional<std::string> after;
    } cases[] = {
        {"tick, no entry",
         std::nullopt,
         true,
         {"\"C:\\Program Files\\タルベロ\\tarbelo.exe\""},
         "\"C:\\Program Files\\タルベロ\\tarbelo.exe\""},
        {"tick, another copy's",
         "\"D:\\Tools\\tarbelo.exe\"",
         true,
         {"\"C:\\Program Files\\タルベロ\\tarbelo.exe\""},
         "\"C:\\Program Files\\タルベロ\\tarbelo.exe\""},
        {"tick, already this copy's",
         "C:\\Program Files\\タルベロ\\tarbelo.exe",
         true,
         {},
         "C:\\Program Files\\タルベロ\\tarbelo.exe"},
        {"untick, this copy's", "\"C:\\Program Files\\タルベロ\\tarbelo.exe\"", false, {"(removed)"}, std::nullopt},
        {"untick, another copy's", "\"D:\\Tools\\tarbelo.exe\"", false, {}, "\"D:\\Tools\\tarbelo.exe\""},
        {"untick, none", std::nullopt, false, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeEntry entry;
        entry.command = c.before;
        StartWithSystem start(entry, kExe);
        // Set also succeeds when there is nothing to change, as when unticking with no entry or
        // with another copy's.
        EXPECT_TRUE(start.Set(c.on)) << c.what;
        EXPECT_EQ(entry.writes, c.writes) << c.what;
        EXPECT_EQ(entry.command, c.after) << c.what;
        EXPECT_EQ(start.IsOn(), c.on) << c.what;
    }
}

TEST(StartWithSystem, ARefusalIsReported) {
    FakeEntry entry;
    entry.refuse = true;
    StartWithSystem start(entry, kExe);
    EXPECT_FALSE(start.Set(true));
    // Assigned directly, past the refusal, so that there is an entry of this copy's to remove. The
    // refused removal leaves it in place and IsOn still reports true.
    entry.command = StartCommandLine(kExe);
    EXPECT_FALSE(start.Set(false));
    EXPECT_TRUE(start.IsOn());
}

}  // namespace
}  // namespace tarbelo
