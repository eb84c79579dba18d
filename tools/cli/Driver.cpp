#include "Driver.h"

#include <string>
#include <string_view>

#include "CliSession.h"

namespace tarbelo::cli {

int RunDriver(std::istream& in, std::ostream& out) {
    CliSession session;
    std::string line;
    std::string answer;  // kept, so that a line costs no allocation
    while (std::getline(in, line)) {
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        answer.clear();
        session.RunLine(text, answer);
        answer += '\n';
        out.write(answer.data(), static_cast<std::streamsize>(answer.size()));
        // Each answer is out before the driver waits for the next line (a caller may wait for
        // it before it writes one), and not sooner: a script of many lines is written in blocks.
        if (in.rdbuf()->in_avail() <= 0) out.flush();
        if (!out) return 1;
    }
    out.flush();
    if (!out) return 1;
    return in.bad() ? 1 : 0;
}

}  // namespace tarbelo::cli
