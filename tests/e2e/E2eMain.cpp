// Entry of the end-to-end tests: the runner passes where tarbelo.exe and the artifacts are.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "E2eFixture.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    auto& options = tarbelo::e2e::Options();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const std::string& name) {
            return arg.rfind(name, 0) == 0 ? arg.substr(name.size()) : std::string();
        };
        if (auto v = value("--tarbelo="); !v.empty()) options.tarbeloExe = tarbelo::sys::Widen(v);
        else if (auto a = value("--artifacts="); !a.empty()) options.artifacts = tarbelo::sys::Widen(a);
        else if (auto g = value("--agent="); !g.empty()) options.agentExe = tarbelo::sys::Widen(g);
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (options.tarbeloExe.empty()) {
        std::fprintf(stderr,
                     "usage: tarbelo-e2e-tests --tarbelo=WINDOWS-PATH --artifacts=WINDOWS-PATH [gtest flags]\n"
                     "Runs inside a Wine desktop; see tests/e2e/run-e2e.sh.\n");
        return 2;
    }
    struct NotepadOfTheRun : testing::Environment {
        void TearDown() override { tarbelo::e2e::EndNotepad(); }
    };
    testing::AddGlobalTestEnvironment(new NotepadOfTheRun);
    return RUN_ALL_TESTS();
}
