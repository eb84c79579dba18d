// The headless driver's loop over streams: line ends, the end of input, flushing and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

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

// Counts flushes, and the answers flushed, so that each answer is seen to leave before the driver
// waits for the next line.
class CountingBuffer final : public std::stringbuf {
public:
    int flushes = 0;
    std::size_t flushedLines = 0;

protected:
    int sync() override {
        ++flushes;
        const std::string text = str();
        flushedLines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        return std::stringbuf::sync();
    }
};

// Input as a pipe gives it to a caller that waits for each answer: one line at each read, and
// the answers to the lines before flushed by then.
class LineAtATime final : public std::streambuf {
public:
    LineAtATime(std::vector<std::string> lines, const CountingBuffer& out) : lines_(std::move(lines)), out_(out) {}
    std::size_t unanswered = 0;  // reads that found an earlier answer not yet out

protected:
    int_type underflow() override {
        if (next_ == lines_.size()) return traits_type::eof();
        if (out_.flushedLines < next_) ++unanswered;
        current_ = lines_[next_++];
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_.front());
    }

private:
    std::vector<std::string> lines_;
    const CountingBuffer& out_;
    std::size_t next_ = 0;
    std::string current_;
};

TEST(Cli_Driver, AnswersEachLineBeforeWaitingForTheNext) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    LineAtATime source({"1\n", "2\n", "3\n"}, buffer);
    std::istream in(&source);
    ASSERT_EQ(RunDriver(in, out), 0);
    EXPECT_EQ(source.unanswered, 0u);
    EXPECT_EQ(buffer.flushedLines, 3u);
}

TEST(Cli_Driver, WritesAScriptReadAtOnceInBlocks) {
    std::istringstream in("1\n2\n3\n");
    CountingBuffer buffer;
    std::ostream out(&buffer);
    ASSERT_EQ(RunDriver(in, out), 0);
    EXPECT_LT(buffer.flushes, 3);
    EXPECT_EQ(buffer.flushedLines, 3u);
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
