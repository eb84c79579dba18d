// The headless driver's loop: key scripts in, one JSON line out per input line.
#pragma once

#include <istream>
#include <ostream>

namespace tarbelo::cli {

// Reads lines (a trailing "\r" is dropped) until the end of input and writes one JSON object
// per line, flushed after each. Returns 0 at the end of input, 1 when reading or writing fails.
int RunDriver(std::istream& in, std::ostream& out);

}  // namespace tarbelo::cli
