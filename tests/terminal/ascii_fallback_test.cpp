// A terminal whose character set is not UTF-8 gets every glyph as the nearest ASCII
// character: only ASCII bytes go out, every cell keeps its place, and frames stay frames.
#include <gtest/gtest.h>

#include "console/base/ascii_glyphs.hpp"
#include "console/backends/terminal/output/screen_writer.hpp"
#include "console/base/cp437.hpp"
#include "virtual_terminal.hpp"

namespace console::testing {
namespace {

using namespace console::literals;

// Checks the way from code page 437 bytes to ASCII at two levels. A full frame goes through
// ScreenWriter, and its output is fed to a VirtualTerminal whose cells are compared with
// nearestAscii. That shows each glyph's place but not whether the glyph is well chosen, so a
// second table calls nearestAscii directly and compares with literals.
TEST(AsciiFallback, EveryByteGoesOutAsOnePrintableAsciiCharacterInItsOwnCell) {
    Frame frame;
    // b counts cells in reading order, so b = kColumns falls in row 2, column 1; the character is
    // b % 256, starting again at 0 after 255.
    for (int b = 0; b < kRows * kColumns; ++b)
        frame.cells.set(1 + b / kColumns, 1 + b % kColumns, static_cast<std::uint8_t>(b % 256), 0x1E);
    ScreenWriter writer(ColourDepth::palette256, false);
    const std::string out = writer.render(frame, TerminalSize{});
    for (const char c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Esc is let through because it begins the writer's control sequences; any other control
        // byte, or one from 7Fh up, ends the test.
        ASSERT_TRUE((byte >= 0x20 && byte < 0x7F) || byte == 0x1B) << "byte " << int(byte);
    }
    VirtualTerminal terminal(kRows, kColumns);
    terminal.feed(out);
    EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
    for (int b = 0; b < kRows * kColumns; ++b) {
        const int row = 1 + b / kColumns, column = 1 + b % kColumns;
        ASSERT_EQ(terminal.cell(row, column).glyph, static_cast<char32_t>(nearestAscii(static_cast<std::uint8_t>(b % 256))))
            << "row " << row << " column " << column;
    }
}

TEST(AsciiFallback, GlyphsBecomeWhatTheyLookLike) {
    struct Case {
        std::string_view text;
        std::string_view ascii;
        const char* why;
    };
    const Case cases[] = {
        {"╔══╗║ ║╚══╝"_cp437, "+--+| |+--+", "a double frame"},
        {"┌─┬┐│├┼┤└┴┘"_cp437, "+-++|++++++", "a single frame with its tees"},
        {"░▒▓█▀▄▌▐■"_cp437, ".:%#-_||#", "shades and blocks"},
        {"█▀▀▄█ A █▀▄▄█"_cp437, "#--_# A #-__#", "a frame of half blocks"},
        {"Kopiëren Stère µ ±"_cp437, "Kopieren Stere u +", "letters lose their accents"},
        {"↑↓ ◄─┘ ►"_cp437, "^v <-+ >", "arrows of the key help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string ascii;
        // The cast keeps bytes above 7Fh from becoming negative where char is signed.
        for (const char b : c.text) ascii += nearestAscii(static_cast<std::uint8_t>(b));
        EXPECT_EQ(ascii, c.ascii);
    }
}

}  // namespace
}  // namespace console::testing
