// Which copy of a press, read by two readers in either order, is acted on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowKeys.h"

namespace tarbelo::x11 {
namespace {

using Reader = PressCopies::Reader;

// One call to IsNew: the reader that hands in the copy, the press's server time and keycode, and
// the answer due after the copies before it in the same row.
struct Copy {
    Reader reader;
    std::uint32_t time;
    std::uint32_t keycode;
    bool isNew;
};

TEST(PressCopies, EachPressIsNewOnceWhicheverReaderComesFirst) {
    constexpr Reader own = Reader::Own, qt = Reader::Toolkit;
    const struct {
        const char* name;
        std::vector<Copy> copies;
    } rows[] = {
        {"own first", {{own, 10, 11, true}, {qt, 10, 11, false}}},
        {"toolkit first", {{qt, 10, 11, true}, {own, 10, 11, false}}},
        {"interleaved keys", {{own, 10, 11, true}, {own, 12, 12, true}, {qt, 10, 11, false}, {qt, 12, 12, false}}},
        {"one key twice in a millisecond",
         {{own, 10, 11, true}, {own, 10, 11, true}, {qt, 10, 11, false}, {qt, 10, 11, false}, {qt, 10, 11, true}}},
        {"the same key again later", {{own, 10, 11, true}, {qt, 10, 11, false}, {qt, 20, 11, true}}},
        {"two keys, the toolkit ahead", {{qt, 10, 11, true}, {qt, 20, 12, true}, {own, 20, 12, false}}},
        {"a copy that never came is forgotten", {{own, 10, 11, true}, {own, 9000, 12, true}, {qt, 10, 11, true}}},
        {"across the server clock's wrap",
         {{own, 0xFFFFFFF0u, 11, true}, {qt, 0xFFFFFFF0u, 11, false}, {own, 5, 11, true}, {qt, 5, 11, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh object for each row, so an unpaired copy left by one row can't pair with a copy
        // in the next.
        PressCopies copies;
        for (std::size_t i = 0; i < row.copies.size(); ++i) {
            const Copy& c = row.copies[i];
            // Each answer depends on the calls before it. In the row with one key twice in a
            // millisecond, both own copies are new presses, the toolkit's first two copies pair
            // off with them, and its third finds no partner left, so it is new.
            EXPECT_EQ(copies.IsNew(c.reader, c.time, c.keycode), c.isNew) << "copy " << i;
        }
    }
}

}  // namespace
}  // namespace tarbelo::x11
