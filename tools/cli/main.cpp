// tarbelo-cli [FILE]: runs key scripts from FILE or standard input through the calculator and
// its key map, one JSON object per line on standard output.
#include <fstream>
#include <iostream>

#include "Extended.h"
#include "BinaryStdio.h"
#include "Driver.h"

int main(int argc, char** argv) {
    tarbelo::EnsureExtendedPrecision();
    tarbelo::cli::UseBinaryStdio();
    // The streams buffer on their own: the driver sees what is read ahead and flushes by it.
    std::ios::sync_with_stdio(false);
    // Tied, every read would flush the answers first: one write per line, whatever the rule.
    std::cin.tie(nullptr);
    if (argc > 2) {
        std::cerr << "usage: tarbelo-cli [FILE]\n";
        return 2;
    }
    if (argc == 2) {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file) {
            std::cerr << "tarbelo-cli: cannot read " << argv[1] << '\n';
            return 1;
        }
        return tarbelo::cli::RunDriver(file, std::cout);
    }
    return tarbelo::cli::RunDriver(std::cin, std::cout);
}
