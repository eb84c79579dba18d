// The settings file on what only a POSIX system can set up: a full disk, modes, links, a folder
// without write access.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "IniFile.h"
#include "Settings.h"
#include "SystemFiles.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;

// Files may grow only to the given size while it lives: writes beyond fail as on a full disk.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, because by default SIGXFSZ ends the
    // process. Ignored, it lets the oversized write return an error that the code under test can
    // handle.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Lowering just the soft limit leaves the hard limit in place, so the destructor can raise
        // it again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes up before the old signal handling returns,
    // so the process is at no moment open to the signal with the low limit still set.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST(SystemFiles_Posix, FullDiskDuringASaveLeavesTheOldFile) {
    TempFolder folder;
    const std::string before = "[System]\nVersion=1022400\n";
    folder.Put("s.Ini", before);
    IniFile file(folder.File("s.Ini"));
    {
        // Four bytes more than the old file: a save can begin to write but not finish. The limit
        // holds for the whole process, so the block ends it before the results are checked.
        const FileSizeLimit limit(before.size() + 4);
        EXPECT_THROW(file.WriteString("Design", "DigitFontName", "Courier New"), IniWriteError);
    }
    EXPECT_EQ(folder.Get("s.Ini"), before);
    // A single name in the folder also shows that no half-written temporary file stayed behind.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.Ini"});
}

TEST(SystemFiles_Posix, SaveThatDoesNotFitLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string before = "[System]\nVersion=1022400\n";
    folder.Put("s.Ini", before);
    IniFile file(folder.File("s.Ini"));
    // Room for the hot key and the colour, not for the rest of the configuration.
    const std::string roomFor = before + "[HotKey]\nVKCode=32\nModifier=6\n[Design]\nBackColor=-2147483624\n";
    {
        // The limit falls exactly at a line end, so a file cut there would still parse as
        // settings. Comparing it with the old text is what reveals such a cut.
        const FileSizeLimit limit(roomFor.size());
        EXPECT_THROW(SaveConfiguration(file, Settings{}), IniWriteError);
    }
    EXPECT_EQ(folder.Get("s.Ini"), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.Ini"});
    EXPECT_EQ(ReadSettings(file).version, 1022400);
}

TEST(SystemFiles_Posix, ReplacedFileKeepsItsMode) {
    TempFolder folder;
    folder.Put("s.Ini", "old");
    ::chmod(folder.File("s.Ini").c_str(), 0640);
    ASSERT_TRUE(sys::ReplaceFileContents(folder.File("s.Ini"), "new"));
    struct stat st {};
    ASSERT_EQ(::stat(folder.File("s.Ini").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A rename onto the link's own path would put a regular file in place of the link. The new text
// must therefore land in the file the link points to.
TEST(SystemFiles_Posix, LinkedSettingsFileStaysALink) {
    TempFolder folder;
    folder.Put("real.Ini", "old");
    std::filesystem::create_symlink(folder.Path() / "real.Ini", folder.Path() / "link.Ini");
    ASSERT_TRUE(sys::ReplaceFileContents(folder.File("link.Ini"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.Ini"));
    EXPECT_EQ(folder.Get("real.Ini"), "new");
}

TEST(SystemFiles_Posix, FolderWithoutWriteAccessRefusesTheSave) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "ro");
    IniFile file(test::Utf8FromPath(folder.Path() / "ro" / "s.Ini"));
    ::chmod((folder.Path() / "ro").c_str(), 0555);
    EXPECT_THROW(file.WriteInteger("HotKey", "VKCode", 65), IniWriteError);
    ::chmod((folder.Path() / "ro").c_str(), 0755);
    // Neither the settings file nor a temporary one may have been created.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "ro"));
}

}  // namespace
}  // namespace tarbelo
