/*
 * Runs the sys functions that replace, read, measure, re-encode and locate files, mostly against
 * real files in a TempFolder. A typical test puts a file down, makes the call and reads the folder
 * back through Get and Names, so a leftover file fails it as surely as wrong bytes do. Reading and
 * measuring keep two outcomes apart: a missing file counts as empty, while something that is there
 * but is no regular file gives nullopt. Cases that depend on sharing modes, FIFOs or environment
 * variables are compiled only for the platform that has them.
 */
#include "SystemFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;

TEST(SystemFiles_Replace, CrashOrFailureBeforeTheMoveLeavesTheOldFile) {
    TempFolder folder;
    const std::string oldText = "[System]\nVersion=1\n";
    const std::string newText = "[System]\nVersion=1022400\n";
    folder.Put("s.Ini", oldText);

    // Set inside the callback: if ReplaceFileContents never called it, the expectations in there
    // would not run and the test would pass without having looked.
    bool checked = false;
    const bool replaced = sys::ReplaceFileContents(folder.File("s.Ini"), newText, [&] {
        // The worst moment for a crash: the old file is whole and the new one complete beside it.
        EXPECT_EQ(folder.Get("s.Ini"), oldText);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"s.Ini", "s.Ini.tmp"}));
        EXPECT_EQ(folder.Get("s.Ini.tmp"), newText);
        checked = true;
        // False from the callback calls the replacement off; the call then has to report false and
        // clear away its own s.Ini.tmp.
        return false;
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(folder.Get("s.Ini"), oldText);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.Ini"});
}

TEST(SystemFiles_Replace, NewContentsReplaceTheOldAndNothingIsLeftBeside) {
    TempFolder folder;
    // 10000 bytes give way to 5, so any old tail left behind the shorter text would show.
    folder.Put("s.Ini", std::string(10000, 'x'));
    ASSERT_TRUE(sys::ReplaceFileContents(folder.File("s.Ini"), "short"));
    EXPECT_EQ(folder.Get("s.Ini"), "short");
    // The target need not exist, and empty contents still make a file. Names has to prove that,
    // since Get returns "" for a missing file too.
    ASSERT_TRUE(sys::ReplaceFileContents(folder.File("new.Ini"), ""));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.Ini", "s.Ini"}));
}

// Indexers and virus scanners open a freshly written file for a moment; Wine refuses to
// replace a file anybody holds open, whatever it shares.
TEST(SystemFiles_Replace, AReaderHoldingTheFileForAMomentDoesNotMakeTheSaveFail) {
    TempFolder folder;
    folder.Put("s.Ini", "old");
    // Held by pointer so that the other thread can close the file with reset() while this one is
    // inside ReplaceFileContents.
    auto reader = std::make_unique<std::ifstream>(folder.Path() / "s.Ini", std::ios::binary);
    ASSERT_TRUE(reader->is_open());
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reader.reset();
    });
    // The file stays open for about 100 ms. Where an open reader blocks the move, the call has to
    // keep trying for longer than that.
    const bool replaced = sys::ReplaceFileContents(folder.File("s.Ini"), "new");
    closer.join();
    EXPECT_TRUE(replaced);
    EXPECT_EQ(folder.Get("s.Ini"), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.Ini"});
}

#ifdef _WIN32
// A holder that shares nothing, not even reading, is waited out as well.
TEST(SystemFiles_Replace, AHolderSharingNothingIsWaitedOutToo) {
    TempFolder folder;
    folder.Put("s.Ini", "old");
    // Share mode 0 makes other attempts to open the file fail until CloseHandle, whereas the
    // reader above only keeps it open for reading.
    HANDLE holder = CreateFileW((folder.Path() / "s.Ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // Has to come before the thread starts: a fatal assertion returns from the test, and
    // destroying a thread that was not joined ends the whole process.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CloseHandle(holder);
    });
    const bool replaced = sys::ReplaceFileContents(folder.File("s.Ini"), "new");
    // After the join the handle is closed, so the Get below cannot itself be refused by the
    // holder.
    closer.join();
    EXPECT_TRUE(replaced);
    EXPECT_EQ(folder.Get("s.Ini"), "new");
}
#endif

// One fixed name, so that kills cannot pile up files; a stale one, even read-only and hidden
// as the settings file it was meant for, is replaced by the next save or removed at start-up.
TEST(SystemFiles_Replace, StaleTemporaryFileIsReplacedOrRemoved) {
    TempFolder folder;
    // Leaves a temporary file cut off in the middle of a line and takes away its permission bits.
    // A save that opened the old file for writing could then be refused, while deleting it or
    // renaming over it depends on the folder on POSIX.
    const auto stale = [&] {
        folder.Put("s.Ini.tmp", "[System]\nVers");
        std::filesystem::permissions(folder.Path() / "s.Ini.tmp", std::filesystem::perms::all,
                                     std::filesystem::perm_options::remove);
#ifdef _WIN32
        SetFileAttributesW((folder.Path() / "s.Ini.tmp").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
#endif
    };
    folder.Put("s.Ini", "old");
    stale();
    // The first pass meets the stale file; the next two show that a save leaves the fixed name
    // free for the one after it.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(sys::ReplaceFileContents(folder.File("s.Ini"), "new" + std::to_string(i)));
    EXPECT_EQ(folder.Get("s.Ini"), "new2");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.Ini"});

    // The same leftover again, this time cleared without a save: s.Ini must keep "new2" and only
    // the .tmp may go.
    stale();
    sys::RemoveReplaceLeftover(folder.File("s.Ini"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.Ini"});
    sys::RemoveReplaceLeftover(folder.File("s.Ini"));  // none there: nothing happens
    EXPECT_EQ(folder.Get("s.Ini"), "new2");
}

TEST(SystemFiles_Read, MissingFileIsEmptyAndAFolderIsUnreadable) {
    TempFolder folder;
    // A missing file and a missing folder above it both read as an empty string, not as nullopt,
    // so a first start is no error.
    EXPECT_EQ(sys::ReadWholeFile(folder.File("none.Ini")), std::string());
    EXPECT_EQ(sys::ReadWholeFile(folder.File("none/none.Ini")), std::string());
    EXPECT_EQ(sys::ReadWholeFile(test::Utf8FromPath(folder.Path())), std::nullopt);
}

#ifndef _WIN32
// A FIFO or a device in a file's place is unreadable at once, not waited on for a writer.
TEST(SystemFiles_Read, AFileThatIsNoFileIsUnreadableWithoutWaiting) {
    TempFolder folder;
    const std::string fifo = folder.File("tarbelo.Ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Read on a second thread, so that an open that blocks on the FIFO runs into the two-second
    // limit instead of hanging the test run.
    auto read = std::async(std::launch::async, [&] { return sys::ReadWholeFile(fifo); });
    if (read.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        // Release the blocked reader with a writer of our own, then fail.
        ::close(::open(fifo.c_str(), O_RDWR));
        // A future from std::async waits for its task when destroyed, so the return inside FAIL
        // would hang if the reader were still blocked.
        read.wait();
        FAIL() << "reading a FIFO waited for a writer";
    }
    EXPECT_EQ(read.get(), std::nullopt);
    // /dev/zero never reports an end, so reading until the end would not stop; it has to be turned
    // down by its kind.
    EXPECT_EQ(sys::ReadWholeFile("/dev/zero"), std::nullopt);
}
#endif

TEST(SystemFiles_Read, SizeWithoutReading) {
    TempFolder folder;
    // 70000 does not fit in 16 bits (it would come out as 4464), and the name checks that UTF-8
    // paths reach the system intact.
    folder.Put("ページ.html", std::string(70000, 'x'));
    EXPECT_EQ(sys::FileSize(folder.File("ページ.html")), 70000u);
    EXPECT_EQ(sys::FileSize(folder.File("none.html")), 0u);
    EXPECT_EQ(sys::FileSize(folder.File("none/none.html")), 0u);
    EXPECT_EQ(sys::FileSize(test::Utf8FromPath(folder.Path())), std::nullopt);
}

TEST(SystemFiles_Encoding, Utf16RoundTripsEveryPlane) {
    const std::string text = "a\xE3\x82\xB4\xF0\x9F\x98\x80";  // a, ゴ, U+1F600
    // U+1F600 less 0x10000 is 0xF600: the upper ten bits give D83D, the lower ten DE00, each
    // stored low byte first. The length is passed because the text holds zero bytes, and the 8
    // bytes leave no room for a byte order mark.
    const std::string le("a\0\xB4\x30\x3D\xD8\x00\xDE", 8);
    ASSERT_EQ(sys::EncodeFileText(text, sys::FileEncoding::Utf16LE), le);
    EXPECT_EQ(sys::DecodeFileText(le, sys::FileEncoding::Utf16LE), text);
    const std::string be("\0a\x30\xB4\xD8\x3D\xDE\x00", 8);
    ASSERT_EQ(sys::EncodeFileText(text, sys::FileEncoding::Utf16BE), be);
    EXPECT_EQ(sys::DecodeFileText(be, sys::FileEncoding::Utf16BE), text);
}

// Each broken unit becomes one U+FFFD and decoding goes on behind it. In the first case D83D is
// followed by 0061, which is no low surrogate, so the "a" must survive and not be swallowed as the
// second half of a pair.
TEST(SystemFiles_Encoding, Utf16ThatIsNoTextDecodesToReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string le;
        std::string text;
    } cases[] = {
        {"lone high surrogate",
         std::string("\x3D\xD8"
                     "a\0",
                     4),
         fffd + "a"},
        {"lone low surrogate",
         std::string("\x00\xDE"
                     "a\0",
                     4),
         fffd + "a"},
        {"high surrogate at the end", std::string("a\0\x3D\xD8", 4), "a" + fffd},
        {"odd last byte", std::string("a\0b", 3), "a" + fffd},
    };
    for (const auto& c : cases) EXPECT_EQ(sys::DecodeFileText(c.le, sys::FileEncoding::Utf16LE), c.text) << c.what;
}

TEST(SystemFolders, ProbingAWritableFolderLeavesNothingAndMissingFoldersRefuse) {
    TempFolder folder;
    folder.Put("a file", "x");
    EXPECT_TRUE(sys::CanCreateFilesIn(test::Utf8FromPath(folder.Path())));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a file"});
    EXPECT_FALSE(sys::CanCreateFilesIn(folder.File("missing")));
    // The path exists but is a file, so existence alone must not count as a folder that can be
    // written to.
    EXPECT_FALSE(sys::CanCreateFilesIn(folder.File("a file")));

    EXPECT_TRUE(sys::CreateFolders(folder.File("one/two/")));
    EXPECT_TRUE(sys::CanCreateFilesIn(folder.File("one/two")));
    // A file stands where a parent folder would have to be, so the call must report failure.
    EXPECT_FALSE(sys::CreateFolders(folder.File("a file/below")));
}

// What an error message names: the file as the system would find it from here.
TEST(SystemFolders, FullPathIsAbsoluteAndKeepsTheName) {
    const std::string here = test::Utf8FromPath(std::filesystem::current_path());
    const std::string full = sys::FullPath("ページ.Ini");
    // rfind from position 0 finds a match only at the very start, so this asks whether the path
    // begins with the current folder.
    EXPECT_EQ(full.rfind(here, 0), 0u) << full;
    EXPECT_EQ(full.substr(full.size() - std::string("ページ.Ini").size()), "ページ.Ini");
    TempFolder folder;
    EXPECT_EQ(sys::FullPath(folder.File("a.Ini")), folder.File("a.Ini"));
}

#ifndef _WIN32
TEST(SystemFolders, UserSettingsFollowTheXdgRule) {
    // A null argument unsets the variable, which is a different case from setting it to an empty
    // string.
    const auto rootWith = [](const char* config, const char* home) {
        config ? ::setenv("XDG_CONFIG_HOME", config, 1) : ::unsetenv("XDG_CONFIG_HOME");
        home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
        return sys::UserSettingsRoot();
    };
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the first rootWith, because setenv and unsetenv may invalidate what getenv
    // returned. Later the two pointers only tell whether a variable had been set.
    const std::string keptConfig = savedConfig ? savedConfig : "", keptHome = savedHome ? savedHome : "";
    EXPECT_EQ(rootWith("/x/conf", "/home/u"), "/x/conf/");
    EXPECT_EQ(rootWith("relative", "/home/u/"), "/home/u/.config/");  // a relative one is ignored
    EXPECT_EQ(rootWith(nullptr, "/home/u"), "/home/u/.config/");
    EXPECT_EQ(rootWith(nullptr, nullptr), "");
    // Puts the environment back for tests that run later in this process, unsetting what was not
    // set before.
    rootWith(savedConfig ? keptConfig.c_str() : nullptr, savedHome ? keptHome.c_str() : nullptr);
}
#else
TEST(SystemFolders, UserSettingsLieInTheApplicationDataFolder) {
    const std::string root = sys::UserSettingsRoot();
    ASSERT_FALSE(root.empty());
    // The root ends in a separator, as it does in the XDG cases, so a name can be appended
    // directly.
    EXPECT_EQ(root.back(), '\\');
    EXPECT_TRUE(sys::CanCreateFilesIn(root)) << root;
}
#endif

}  // namespace
}  // namespace tarbelo
