/*
 * Feeds each input line to one session that lives for the whole run, so calculator state and
 * options carry over between lines.
 */
#include "Driver.h"

#include <string>
#include <string_view>

#include "CliSession.h"

namespace tarbelo::cli {

int RunDriver(std::istream& in, std::ostream& out) {
    CliSession session;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        out << session.RunLine(text) << '\n';
        // Flushing before the check lets a failed write show in the stream's state.
        out.flush();
        if (!out) return 1;
    }
    return in.bad() ? 1 : 0;
}

}  // namespace tarbelo::cli
