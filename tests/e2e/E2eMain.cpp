// Entry of the end-to-end tests: the runner passes where tarbelo.exe and the artifacts are.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "E2eFixture.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    auto& options = tarbelo::e2e::Options();
    // The paths as Windows spells them: the narrow arguments are in the ANSI code page, which
    // cannot hold every folder name (Japanese ones in an English locale).
    int wideCount = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    for (int i = 1; i < wideCount; ++i) {
        const std::string arg = tarbelo::sys::Narrow(wide[i]);
        if (arg.rfind("--gtest_", 0) == 0) continue;  // gtest's own, taken above
        const auto value = [&](const std::string& name) {
            return arg.rfind(name, 0) == 0 ? arg.substr(name.size()) : std::string();
        };
        if (auto v = value("--tarbelo="); !v.empty())
            options.tarbeloExe = tarbelo::sys::Widen(v);
        else if (auto a = value("--artifacts="); !a.empty())
            options.artifacts = tarbelo::sys::Widen(a);
        else if (auto g = value("--agent="); !g.empty())
            options.agentExe = tarbelo::sys::Widen(g);
        else if (auto k = value("--package="); !k.empty())
            options.package = k;
        else if (auto t = value("--target="); !t.empty())
            options.targetExe = tarbelo::sys::Widen(t);
        else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            LocalFree(wide);
            return 2;
        }
    }
    LocalFree(wide);
    if (options.tarbeloExe.empty()) {
        std::fprintf(stderr,
                     "usage: tarbelo-e2e-tests --tarbelo=WINDOWS-PATH --artifacts=WINDOWS-PATH "
                     "[--agent=WINDOWS-PATH] [--target=WINDOWS-PATH] [gtest flags]\n"
                     "Runs inside a Wine desktop; see tests/e2e/run-e2e.sh.\n");
        return 2;
    }
    struct NotepadOfTheRun : testing::Environment {
        void TearDown() override { tarbelo::e2e::EndNotepad(); }
    };
    testing::AddGlobalTestEnvironment(new NotepadOfTheRun);
    return RUN_ALL_TESTS();
}
