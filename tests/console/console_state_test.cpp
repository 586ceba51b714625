// The console state that passes across a chain: the screen exactly as it was left.
#include "tests/support/console_fixture.hpp"

namespace console {
namespace {

using testing::ConsoleTest;

using ConsoleStateTest = ConsoleTest;

TEST_F(ConsoleStateTest, AChainedConsoleTakesOverTheScreenUnchanged) {
    console.selectScreenMode(0, 0);
    console.setColours(14, 1, 3);
    console.placeCursor(24, 80);
    console.print("\xDB");  // ends in the deferred wrap
    const ConsoleState state = ConsoleState::deserialize(console.state().serialize());

    HeadlessBackend next;
    Console chained(next.platform(), state);
    EXPECT_EQ(chained.cells(), console.cells());
    EXPECT_EQ(chained.attribute(), 0x1E);
    EXPECT_EQ(chained.border(), 3);
    EXPECT_TRUE(chained.inDeferredWrap());
    EXPECT_EQ(chained.biosVideoMode(), 2);
    chained.print("x");
    EXPECT_EQ(chained.characterAt(23, 80), 0xDB) << "the deferred wrap scrolls in the chained program";
}

TEST_F(ConsoleStateTest, BytesThatAreNotAConsoleStateAreRefused) {
    std::vector<std::uint8_t> bytes = console.state().serialize();
    EXPECT_THROW(ConsoleState::deserialize(std::span(bytes).first(bytes.size() - 1)), std::invalid_argument);
    bytes[0] = 'X';
    EXPECT_THROW(ConsoleState::deserialize(bytes), std::invalid_argument);
}

TEST_F(ConsoleStateTest, AStateWithAFieldNoConsoleHasIsRefused) {
    const std::vector<std::uint8_t> good = console.state().serialize();
    // The fields behind the cells, from the end: the start mode's colour burst and mode, the
    // mode's colour burst and mode, the border, the attribute, the deferred wrap, the cursor.
    struct Case {
        std::size_t fromEnd;
        std::uint8_t value;
        const char* why;
    };
    const Case cases[] = {
        {1, 2, "the start mode's colour burst is a flag"},
        {2, 13, "a start mode that does not exist"},
        {3, 0x2C, "the colour burst is a flag"},
        {4, 3, "a mode that does not exist"},
        {5, 16, "a border beyond colour 15"},
        {7, 2, "the deferred wrap is a flag"},
        {8, 81, "a cursor beyond column 80"},
        {9, 0, "a cursor above row 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::uint8_t> bytes = good;
        bytes[bytes.size() - c.fromEnd] = c.value;
        EXPECT_THROW(ConsoleState::deserialize(bytes), std::invalid_argument);
    }
    EXPECT_NO_THROW(ConsoleState::deserialize(good));
}

}  // namespace
}  // namespace console
