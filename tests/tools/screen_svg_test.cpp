/*
 * Draws small screens of cells as SVG and looks for the exact pieces of markup that must, or must
 * not, be in the text. Each test starts from a blank screen, puts characters with a PC attribute
 * on it and searches the result of screenSvg. The places follow from a cell 9 wide and 16 high,
 * with rows and columns counted from 1. As the pieces are compared as text, a change in the order
 * of attributes or the form of numbers fails here even if the picture looks the same.
 */
#include "tools/screen_picture/screen_svg.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/base/cp437.hpp"

namespace screen_picture {
namespace {

using namespace console::literals;

// A blank screen, light grey on black, as the PC starts.
console::CellGrid blankScreen() { return console::CellGrid{}; }

// Each byte of the text is one CP437 character and takes one cell; nothing wraps at the end of the
// row.
void put(console::CellGrid& cells, int row, int column, std::string_view text, std::uint8_t attribute) {
    for (const char c : text) cells.set(row, column++, static_cast<std::uint8_t>(c), attribute);
}

// The element is left open at its end, so that the caller can add either "/>" or a fill-opacity
// first. It takes whole numbers only; the half cells below write out their own place.
std::string rectAt(int left, int top, int width, int height, std::string_view fill) {
    return "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" + std::string(fill) + "\"";
}

TEST(ScreenSvg, ACellShowsItsBackgroundAndItsGlyphInThePcColours) {
    auto cells = blankScreen();
    // The high digit of the attribute is the background, 1 for blue, and the low digit the
    // foreground, E for yellow.
    put(cells, 3, 5, "A", 0x1E);  // yellow on blue
    const std::string svg = screenSvg(cells);
    // Column 5 starts at 4 * 9 = 36 and row 3 at 2 * 16 = 32. The glyph stands at half the cell's
    // width, 36 + 4.5, and 12 below the cell's top, at 44.
    EXPECT_NE(svg.find(rectAt(36, 32, 9, 16, "#0000AA") + "/>"), std::string::npos) << svg.substr(0, 2000);
    EXPECT_NE(svg.find("<g fill=\"#FFFF55\"><text x=\"40.5\" y=\"44\">A</text></g>"), std::string::npos);
    // The row's other cells stay black around it.
    EXPECT_NE(svg.find(rectAt(0, 32, 36, 16, "#000000") + "/>"), std::string::npos);
    // The blank cells on either side are joined into one rectangle each: 4 cells make 36, and the
    // 75 after the letter make 675, which ends at 720, the full 80 columns.
    EXPECT_NE(svg.find(rectAt(45, 32, 675, 16, "#000000") + "/>"), std::string::npos);
}

TEST(ScreenSvg, ABlinkingCellShowsItsDimBackgroundAndASteadyGlyph) {
    auto cells = blankScreen();
    // 0xCE is 1100 1110 in bits: the top one blinks, the next three give red, and the low four
    // give yellow. Read as a background of four bits, it would be the bright red that must not
    // appear.
    put(cells, 1, 1, "X", 0xCE);  // blink, red background, yellow
    const std::string svg = screenSvg(cells);
    EXPECT_NE(svg.find(rectAt(0, 0, 9, 16, "#AA0000") + "/>"), std::string::npos);
    EXPECT_EQ(svg.find("#FF5555"), std::string::npos) << "the blink bit is no bright background";
    EXPECT_NE(svg.find("<g fill=\"#FFFF55\"><text x=\"4.5\" y=\"12\">X</text></g>"), std::string::npos);
    EXPECT_EQ(svg.find("<animate"), std::string::npos);
}

TEST(ScreenSvg, BlockElementsAndShadesAreRectanglesNotText) {
    // The cell at row 2, column 3 starts at 18, 16.
    struct Case {
        std::string_view glyph;
        const char* place;     // of the rectangle
        const char* coverage;  // empty: solid
        const char* why;
    };
    // Half a cell is 4.5 wide or 8 high, so the right half starts at 18 + 4.5 = 22.5 and the lower
    // half at 16 + 8 = 24. Shades fill the whole cell and differ only in their opacity.
    const Case cases[] = {
        {"█"_cp437, R"(x="18" y="16" width="9" height="16")", "", "full block"},
        {"▀"_cp437, R"(x="18" y="16" width="9" height="8")", "", "upper half"},
        {"▄"_cp437, R"(x="18" y="24" width="9" height="8")", "", "lower half"},
        {"▌"_cp437, R"(x="18" y="16" width="4.5" height="16")", "", "left half"},
        {"▐"_cp437, R"(x="22.5" y="16" width="4.5" height="16")", "", "right half"},
        {"░"_cp437, R"(x="18" y="16" width="9" height="16")", "0.25", "light shade"},
        {"▒"_cp437, R"(x="18" y="16" width="9" height="16")", "0.5", "medium shade"},
        {"▓"_cp437, R"(x="18" y="16" width="9" height="16")", "0.75", "dark shade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto cells = blankScreen();
        put(cells, 2, 3, c.glyph, 0x04);  // red on black
        const std::string svg = screenSvg(cells);
        // The rest of the screen is blank and gives no text either, so the search can cover the
        // whole picture.
        EXPECT_EQ(svg.find("<text"), std::string::npos) << "no glyph from a font";
        std::string expected = "<rect " + std::string(c.place) + " fill=\"#AA0000\"";
        // An empty coverage has the terminating zero as its first character, which selects the
        // solid form without an opacity.
        expected += *c.coverage ? " fill-opacity=\"" + std::string(c.coverage) + "\"/>" : "/>";
        EXPECT_NE(svg.find(expected), std::string::npos) << expected;
    }
}

TEST(ScreenSvg, ARunOfOneShadeIsOneRectangle) {
    // The converter's background: a whole screen of shade would otherwise be thousands.
    auto cells = blankScreen();
    // Character B2 is the dark shade. 78 cells from column 2 start at 9 and are 78 * 9 = 702 wide.
    put(cells, 2, 2, std::string(78, '\xB2'), 0x08);
    const std::string svg = screenSvg(cells);
    EXPECT_NE(svg.find(rectAt(9, 16, 702, 16, "#555555") + " fill-opacity=\"0.75\"/>"), std::string::npos);
}

TEST(ScreenSvg, MarkupCharactersAreEscapedAndGlyphsAreUnicode) {
    auto cells = blankScreen();
    // The literal turns each glyph into one CP437 byte, so the two that are not ASCII take one
    // cell each. The blank in column 5 would stand at 40.5; the next glyph is at 49.5, in its own
    // column all the same.
    put(cells, 1, 1, "a<&> ╔é"_cp437, 0x07);
    const std::string svg = screenSvg(cells);
    const char* expected =
        R"(<g fill="#AAAAAA"><text x="4.5" y="12">a</text><text x="13.5" y="12">&lt;</text>)"
        R"(<text x="22.5" y="12">&amp;</text><text x="31.5" y="12">&gt;</text>)"
        R"(<text x="49.5" y="12">╔</text><text x="58.5" y="12">é</text></g>)";
    EXPECT_NE(svg.find(expected), std::string::npos) << "each glyph in its own cell, the blank left out";
    EXPECT_EQ(svg.find("<&"), std::string::npos);
}

}  // namespace
}  // namespace screen_picture
