// The terminal handover that passes from a chaining program to the next one.
#include <gtest/gtest.h>

#include <stdexcept>

#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/run/chain_handover.hpp"

namespace console::testing {
namespace {

// Other tests change single fields of this sample or single bytes of its serialized form. The one
// answered column and the four typed bytes are counted in the offsets of
// RefusesBytesThatAreNoHandover, so changing their number means changing those offsets.
TerminalHandover sample() {
    TerminalHandover h;
    h.session.found.c_lflag = ICANON | ECHO;
    h.session.found.c_cc[VINTR] = 3;
    h.session.alternateScreen = true;
    h.session.realStandardError = 11;
    Frame frame;
    frame.cursorRow = 25;
    frame.cursorColumn = 80;
    frame.border = 9;
    // 13 shares no factor with 256, so the pattern takes 256 bytes to repeat: byte 20 is 260,
    // stored as 4. Cells shifted by a few bytes would therefore not compare equal.
    for (std::size_t i = 0; i < CellGrid::kByteCount; ++i) frame.cells.bytes()[i] = static_cast<std::uint8_t>(i * 13);
    h.shown = ShownScreen{frame, TerminalSize{40, 132}};
    h.answers.width = AmbiguousWidth::wide;
    h.answers.abilities = TerminalAbilities{true, false, true};
    h.answers.escapeTimeout = std::chrono::milliseconds(140);
    h.answersAwaited = 2;
    h.sinceAsked = std::chrono::milliseconds(2500);
    h.answers.columns = {3};
    // An x followed by ESC [ B, the bytes of a cursor key: what was typed is carried raw, with the
    // ESC inside it.
    h.typedAhead = {'x', 0x1B, '[', 'B'};
    return h;
}

TEST(TerminalHandover, RoundTripsEveryField) {
    const TerminalHandover h = sample();
    const TerminalHandover back = TerminalHandover::deserialize(h.serialize());
    EXPECT_EQ(back.session.found.c_lflag, h.session.found.c_lflag);
    EXPECT_EQ(back.session.found.c_cc[VINTR], 3);
    EXPECT_TRUE(back.session.alternateScreen);
    EXPECT_EQ(back.session.realStandardError, 11);
    ASSERT_TRUE(back.shown.frame.has_value());
    EXPECT_EQ(back.shown.size, (TerminalSize{40, 132}));
    EXPECT_EQ(back.shown.frame->cursorRow, 25);
    EXPECT_EQ(back.shown.frame->cursorColumn, 80);
    EXPECT_EQ(back.shown.frame->border, 9);
    EXPECT_EQ(back.shown.frame->cells, h.shown.frame->cells);
    EXPECT_EQ(back.answers.width, AmbiguousWidth::wide) << "a chained module does not ask again";
    EXPECT_EQ(back.answers.abilities, (TerminalAbilities{true, false, true}));
    EXPECT_EQ(back.answers.escapeTimeout, std::chrono::milliseconds(140)) << "the Esc wait of a slow line goes on";
    EXPECT_EQ(back.answersAwaited, 2) << "the module takes the answers still on their way";
    EXPECT_EQ(back.sinceAsked, std::chrono::milliseconds(2500));
    EXPECT_EQ(back.answers.columns, std::vector<int>{3});
    EXPECT_EQ(back.typedAhead, h.typedAhead) << "keys read while the answer was awaited reach the module";
}

// A forged or damaged Esc wait is brought within 25 and 500 ms, as a measured one is.
TEST(TerminalHandover, TheEscWaitHandedOverIsCappedLikeAMeasuredOne) {
    // 501 and 500 stand on either side of the upper limit, 1 lies below the lower one, and 140
    // must pass unchanged. A wait out of range is corrected, not refused; only a wait of zero is
    // refused, in RefusesBytesThatAreNoHandover.
    for (const auto& [given, taken] : {std::pair{10000, 500}, std::pair{501, 500}, std::pair{500, 500},
                                       std::pair{1, 25}, std::pair{140, 140}}) {
        TerminalHandover h = sample();
        h.answers.escapeTimeout = std::chrono::milliseconds(given);
        EXPECT_EQ(TerminalHandover::deserialize(h.serialize()).answers.escapeTimeout, std::chrono::milliseconds(taken))
            << given << " ms handed over";
    }
}

// A module refuses a hand-over longer than the longest a chain makes; every genuine one fits.
TEST(TerminalHandover, FitsTheLongestHandOver) {
    // The sample already carries a whole screen, so filling up the parts of varying length, the
    // answered columns and the typed keys, gives the largest size.
    TerminalHandover longest = sample();
    longest.answers.columns = {3, 5, 7};
    longest.typedAhead.assign(TerminalHandover::kLongestTypedAhead, 'x');
    EXPECT_LE(longest.serialize().size(), kLongestBackendPart);
    // The console's own state must have exactly its declared size, whereas the backend's part
    // above only has to stay within a limit.
    EXPECT_EQ(ConsoleState{}.serialize().size(), ConsoleState::kSerializedSize);
}

TEST(TerminalHandover, AScreenNotKnownRoundTrips) {
    // The absent frame must come back as absent. A blank frame in its place would claim that the
    // terminal shows an empty screen.
    TerminalHandover h = sample();
    h.shown.frame.reset();
    EXPECT_FALSE(TerminalHandover::deserialize(h.serialize()).shown.frame.has_value());
}

TEST(TerminalHandover, RefusesBytesThatAreNoHandover) {
    const std::vector<std::uint8_t> good = sample().serialize();
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    // The damage below is done by index, so the order of these rows and of the push_back calls
    // matters: a case put in between would shift every later one onto the wrong damage.
    std::vector<Case> cases = {
        {{}, "empty"},
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), "cut short"},
        {good, "a byte too many"},
        {good, "another signature"},
    };
    cases.push_back({good, "a width that is none"});
    TerminalHandover notKnown = sample();
    notKnown.shown.frame.reset();
    cases.push_back({notKnown.serialize(), "a screen not known, yet drawn"});
    cases.push_back({good, "abilities that are none"});
    cases.push_back({good, "no Esc wait at all"});
    cases.push_back({good, "more answers awaited than the question has"});
    cases.push_back({good, "more keys typed ahead than a hand-over holds"});
    cases[2].bytes.push_back(0);
    cases[3].bytes[0] = 'X';
    // Near the end: the width, the abilities, the Esc wait in two bytes; the answers awaited,
    // when asked (two bytes), one column answered (one byte and two), the keys typed ahead
    // (two bytes and four).
    const std::size_t width = good.size() - 4 - 12;
    // Counted from width, the last 16 bytes are: 0 the width, 1 the abilities, 2 and 3 the Esc
    // wait, 4 the answers awaited, 5 and 6 when asked, 7 the count of columns, 8 and 9 the column,
    // 10 and 11 the count of keys, 12 to 15 the keys.
    cases[8].bytes[width + 4] = 4;
    // The low byte comes first: 0x01 and then 0x10 make 0x1001, which is 4097.
    cases[9].bytes[width + 10] = 0x01;
    cases[9].bytes[width + 11] = 0x10;  // 4097
    cases[4].bytes[width] = 3;
    // This offset was measured on good but is used on the bytes without a screen, which works only
    // while both are equally long. A cell that is not zero contradicts the missing screen.
    cases[5].bytes[width - 2] = 'x';  // the last cell's attribute
    cases[6].bytes[width + 1] = 8;
    cases[7].bytes[width + 2] = cases[7].bytes[width + 3] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(TerminalHandover::deserialize(c.bytes), std::invalid_argument);
    }
}

}  // namespace
}  // namespace console::testing
