// Kills a process that saves two configurations in turn at random moments, and checks what
// each kill leaves: the settings file is exactly one of the two saves, and beside it there is
// at most the one temporary file, which the next start-up removes.
//
//   save_kill_check [kills] [seed]     (default 200 kills; TARBELO_SAVE_KILLS also sets it)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "IniFile.h"
#include "Settings.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

Settings Second() {
    Settings s;
    s.hotKey = HotKey{Key::F1, Modifiers{.alt = true}};
    s.backColor = static_cast<SystemColor>(0);
    s.noDirectEnter = false;
    s.valueRecycle = false;
    s.showMemorySign = false;
    s.digitFont.name = "Courier New";
    s.digitFont.style.italic = true;
    s.infoFont.color = Rgb{255, 0, 0};
    s.baseFont.size = 11;
    return s;
}

// The file as one save of the configuration leaves it, made once in a folder of its own.
std::string SavedText(const Settings& settings) {
    test::TempFolder folder;
    IniFile file(folder.File("Tarbelo.Ini"));
    WriteVersion(file);
    SaveConfiguration(file, settings);
    return folder.Get("Tarbelo.Ini");
}

// Starting with either, so that a kill early in the loop also meets a save that changes the file.
[[noreturn]] void SaveForever(const std::string& path, unsigned first) {
    const Settings configurations[2] = {Settings{}, Second()};
    for (unsigned i = first;; ++i) {
        IniFile file(path);
        SaveConfiguration(file, configurations[i % 2]);
    }
}

int Run(int kills, unsigned seed) {
    const std::string first = SavedText(Settings{});
    const std::string second = SavedText(Second());
    test::TempFolder folder;
    const std::string path = folder.File("Tarbelo.Ini");
    {
        IniFile file(path);
        WriteVersion(file);
        SaveConfiguration(file, Settings{});
    }

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    std::map<std::string, int> seen;
    int bad = 0;
    for (int k = 0; k < kills; ++k) {
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) SaveForever(path, static_cast<unsigned>(k));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::string text = folder.Get("Tarbelo.Ini");
        ++seen[text == first ? "first" : text == second ? "second" : "neither"];
        for (const std::string& name : folder.Names()) {
            if (name == "Tarbelo.Ini.tmp")
                ++seen["Tarbelo.Ini.tmp left"];
            else if (name != "Tarbelo.Ini")
                ++seen["other files left"];
        }
        if (text != first && text != second) {
            ++bad;
            std::fprintf(stderr, "kill %d: the file is neither save:\n%s\n", k, text.c_str());
        }
        // The next start-up: reading removes the leftover; nothing else may be there.
        ReadSettings(IniFile(path));
        const auto names = folder.Names();
        if (names != std::vector<std::string>{"Tarbelo.Ini"}) {
            ++bad;
            for (const std::string& name : names) std::fprintf(stderr, "kill %d: %s is left\n", k, name.c_str());
        }
    }
    std::printf("%d kills:", kills);
    for (const auto& [what, count] : seen) std::printf(" %s %d,", what.c_str(), count);
    std::printf(" failures %d\n", bad);
    return bad == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tarbelo

int main(int argc, char** argv) {
    int kills = 200;
    if (const char* env = std::getenv("TARBELO_SAVE_KILLS")) kills = std::atoi(env);
    if (argc > 1) kills = std::atoi(argv[1]);
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    return tarbelo::Run(kills, seed);
}
