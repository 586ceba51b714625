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

}  // namespace
}  // namespace console
