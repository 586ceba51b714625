// The terminal handover that passes from a chaining program to the next one.
#include <gtest/gtest.h>

#include <stdexcept>

#include "console/backends/terminal/terminal_handover.hpp"

namespace console::testing {
namespace {

TerminalHandover sample() {
    TerminalHandover h;
    h.found.c_lflag = ICANON | ECHO;
    h.found.c_cc[VINTR] = 3;
    h.alternateScreen = true;
    h.realStandardError = 11;
    h.shown.known = true;
    h.shown.size = TerminalSize{40, 132};
    h.shown.cursorRow = 25;
    h.shown.cursorColumn = 80;
    h.shown.border = 9;
    for (std::size_t i = 0; i < h.shown.cells.size(); ++i) h.shown.cells[i] = static_cast<std::uint8_t>(i * 13);
    return h;
}

TEST(TerminalHandover, RoundTripsEveryField) {
    const TerminalHandover h = sample();
    const TerminalHandover back = TerminalHandover::deserialize(h.serialize());
    EXPECT_EQ(back.found.c_lflag, h.found.c_lflag);
    EXPECT_EQ(back.found.c_cc[VINTR], 3);
    EXPECT_TRUE(back.alternateScreen);
    EXPECT_EQ(back.realStandardError, 11);
    EXPECT_TRUE(back.shown.known);
    EXPECT_EQ(back.shown.size, (TerminalSize{40, 132}));
    EXPECT_EQ(back.shown.cursorRow, 25);
    EXPECT_EQ(back.shown.cursorColumn, 80);
    EXPECT_EQ(back.shown.border, 9);
    EXPECT_EQ(back.shown.cells, h.shown.cells);
}

TEST(TerminalHandover, RefusesBytesThatAreNoHandover) {
    const std::vector<std::uint8_t> good = sample().serialize();
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    std::vector<Case> cases = {
        {{}, "empty"},
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), "cut short"},
        {good, "a byte too many"},
        {good, "another signature"},
    };
    cases[2].bytes.push_back(0);
    cases[3].bytes[0] = 'X';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(TerminalHandover::deserialize(c.bytes), std::invalid_argument);
    }
}

}  // namespace
}  // namespace console::testing
