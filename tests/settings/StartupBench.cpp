// Start-up's reading of a large settings file: the seconds ReadSettings takes and the peak
// memory of the process. Not a test; a figure to compare builds by.
//
//   settings_startup_bench [megabytes]     (default 50)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FontSettings.h"
#include "IniFile.h"
#include "Settings.h"
#include "TempFolder.h"

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    tarbelo::test::TempFolder folder;
    // The keys start-up looks for after a large section that holds none of them.
    {
        std::ofstream out(folder.Path() / "Tarbelo.Ini", std::ios::binary);
        out << "[System]\nVersion=1022400\n[Notes]\n";
        const std::string value(40, 'x');
        for (long i = 0; out.tellp() < static_cast<std::streamoff>(megabytes) << 20; ++i)
            out << "note" << i << '=' << value << '\n';
        out << "[Design]\nBackColor=255\n";
    }

    const auto start = std::chrono::steady_clock::now();
    const tarbelo::Settings settings = tarbelo::ReadSettings(tarbelo::IniFile(folder.File("Tarbelo.Ini")));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld MB: ReadSettings %.2f s, peak %ld MB (BackColor %d)\n", megabytes, took.count(),
                usage.ru_maxrss / 1024, tarbelo::StoredColor(settings.backColor));
    return settings.backColor == tarbelo::Rgb{255, 0, 0} ? 0 : 1;
}
