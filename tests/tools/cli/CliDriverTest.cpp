// The headless driver's loop over streams: line ends, the end of input, flushing and failures.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "Driver.h"

namespace tarbelo::cli {
namespace {

// The "display" value of each output line.
std::vector<std::string> Displays(const std::string& output) {
    std::vector<std::string> displays;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = "{\"display\": \"";
        // rfind from position 0 can match only at the very start, so this demands that "display"
        // is the first key of the line.
        EXPECT_EQ(line.rfind(key, 0), 0u) << line;
        // The key is 13 characters long. For a display of 1. the closing quote is at 15, and 15 -
        // 13 = 2 characters are taken. This relies on display texts having no quote in them.
        displays.push_back(line.substr(key.size(), line.find('"', key.size()) - key.size()));
    }
    return displays;
}

// The lines of one input share a session, so 1 and then 2 shows 12. rather than 2.
TEST(Cli_Driver, WritesOneLineForEachInputLine) {
    const struct {
        const char* what;
        const char* input;
        std::vector<std::string> displays;
    } cases[] = {
        {"LF line ends", "1\n2\n", {"1.", "12."}},
        {"CRLF line ends", "1\r\n2\r\n", {"1.", "12."}},
        {"a last line without its end", "1\n2", {"1.", "12."}},
        {"empty lines print the state", "\n\r\n5\n", {"0.", "0.", "5."}},
        {"no input, no output", "", {}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(RunDriver(in, out), 0) << c.what;
        EXPECT_EQ(Displays(out.str()), c.displays) << c.what;
        // The info text does contain a carriage return, but as the two characters of its JSON
        // escape; only a raw one is found here.
        EXPECT_EQ(out.str().find('\r'), std::string::npos) << c.what;
    }
}

// Reading the line takes the LF and the driver one CR; the other CR belongs to the clipboard text
// and comes out escaped.
TEST(Cli_Driver, OnlyOneTrailingCarriageReturnIsALineEnd) {
    std::istringstream in(":clip a\r\r\n");
    std::ostringstream out;
    ASSERT_EQ(RunDriver(in, out), 0);
    EXPECT_NE(out.str().find(R"("clipboard": "a\r")"), std::string::npos) << out.str();
}

// Counts flushes, so that each line is seen to leave before the next is read.
class CountingBuffer final : public std::stringbuf {
public:
    int flushes = 0;

protected:
    // Flushing an ostream ends up here. The base result is passed on, since -1 would put the
    // stream into its bad state.
    int sync() override {
        ++flushes;
        return std::stringbuf::sync();
    }
};

TEST(Cli_Driver, FlushesAfterEveryLine) {
    std::istringstream in("1\n2\n3\n");
    CountingBuffer buffer;
    std::ostream out(&buffer);
    ASSERT_EQ(RunDriver(in, out), 0);
    EXPECT_EQ(buffer.flushes, 3);
}

// It has no buffer of its own, so the first character written already goes to overflow, whose eof
// makes the ostream bad.
class FailingBuffer final : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(Cli_Driver, FailsWhenItCannotWrite) {
    std::istringstream in("1\n2\n");
    FailingBuffer buffer;
    std::ostream out(&buffer);
    EXPECT_NE(RunDriver(in, out), 0);
}

class BrokenInput final : public std::streambuf {
protected:
    int_type underflow() override { throw std::ios_base::failure("disk gone"); }
};

// The istream catches the exception and sets its bad bit, so to a reading loop this looks much
// like the end of input. The driver must tell the two apart, since an ordinary end returns 0.
TEST(Cli_Driver, FailsWhenItCannotRead) {
    BrokenInput buffer;
    std::istream in(&buffer);
    std::ostringstream out;
    EXPECT_NE(RunDriver(in, out), 0);
}

}  // namespace
}  // namespace tarbelo::cli
