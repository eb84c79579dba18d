// tarbelo-bench-iofloor BYTES: the floor of the headless driver's throughput. Reads lines from
// standard input as the driver does (its streams, unsynchronised with stdio, binary) and answers
// each with a line of BYTES bytes, the line end included, flushed by the driver's rule: before
// it would wait for more input.
#include <cstdlib>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
    if (argc != 2 || std::atoi(argv[1]) < 1) {
        std::cerr << "usage: tarbelo-bench-iofloor BYTES\n";
        return 2;
    }
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::string answer(static_cast<std::size_t>(std::atoi(argv[1])) - 1, 'x');
    answer += '\n';
    std::string line;
    while (std::getline(std::cin, line)) {
        // The answer depends on the line, as the driver's does.
        answer[0] = line.empty() ? '-' : line[0];
        std::cout.write(answer.data(), static_cast<std::streamsize>(answer.size()));
        if (std::cin.rdbuf()->in_avail() <= 0) std::cout.flush();
        if (!std::cout) return 1;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
