// The rectangle routines and the framed window, on a console of their own.
#include "console/base/cp437.hpp"
#include "console/base/error.hpp"
#include "convert/screen_primitives.hpp"
#include "tests/support/console_fixture.hpp"

namespace convert::testing {
namespace {

using console::testing::expectError;
using namespace console::literals;

// Calls the rectangle routines and the window drawing directly and compares single cells, their
// characters and colours apart. Rectangles are given as top row, left column, height and width,
// counted from 1. The pattern gives neighbouring cells different contents, so a copy or a shadow
// that is one cell off shows up, and a test can work out what an untouched cell must hold. Some
// tests build a second console on a backend of their own to get another video mode.
struct ScreenPrimitivesTest : console::testing::ConsoleTest {
    // A screen whose every cell differs from its neighbours in character and colour.
    void fillWithPattern() {
        // One step to the right changes both character and colour by 1, one step down changes them
        // by 1 and 3. Row 17, column 16 gets colour 17 * 3 + 16 = 67.
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column)
                QFILL(console, row, column, 1, 1, 'A' + (row + column) % 26, (row * 3 + column) % 256);
    }
};

TEST_F(ScreenPrimitivesTest, FillsAndRecoloursOnlyTheRectangle) {
    QFILL(console, 3, 5, 2, 4, 'x', 0x1E);
    EXPECT_EQ(rowText(3, 4, 9), " xxxx ");
    EXPECT_EQ(rowText(4, 4, 9), " xxxx ");
    EXPECT_EQ(rowText(5, 4, 9), "      ");
    EXPECT_EQ(console.attributeAt(4, 8), 0x1E);
    EXPECT_EQ(console.attributeAt(4, 9), 7);

    // Starting in column 6, a width of 75 ends exactly in column 80, the last one that is allowed.
    QATTR(console, 4, 6, 1, 80 - 5, 0);
    EXPECT_EQ(rowText(4, 4, 9), " xxxx ") << "the characters stay, unseen in black on black";
    EXPECT_EQ(console.attributeAt(4, 5), 0x1E);
    EXPECT_EQ(console.attributeAt(4, 6), 0);
    EXPECT_EQ(console.attributeAt(4, 80), 0);
    QATTR(console, 4, 6, 1, 3, 0x4F);
    EXPECT_EQ(console.attributeAt(4, 7), 0x4F);
    EXPECT_EQ(console.characterAt(4, 7), 'x');
}

TEST_F(ScreenPrimitivesTest, SaveAndRestoreGiveBackTheCellsExactly) {
    fillWithPattern();
    const console::CellGrid before = console.cells();
    SaveArea area;
    // The saved rectangle must hold the shadow as well as the window. The window covers rows 6 to
    // 17 and columns 12 to 51, its shadow row 18 and columns 52 and 53; 13 rows of 44 columns take
    // in both.
    QSAVE(console, 6, 12, 13, 44, area);
    DrawWindow(console, 6, 12, 12, 40);
    console.placeCursor(8, 14);
    console.print("drawn over");
    QREST(console, 6, 12, 13, 44, area);
    EXPECT_EQ(console.cells(), before);
}

TEST_F(ScreenPrimitivesTest, KeepsRectangleOrderInTheSaveArea) {
    fillWithPattern();
    SaveArea area;
    QSAVE(console, 2, 3, 2, 3, area);
    // Restoring the same cells into a rectangle of another shape shows their order.
    QREST(console, 10, 1, 1, 6, area);
    EXPECT_EQ(rowText(10, 1, 6), rowText(2, 3, 5) + rowText(3, 3, 5));
    // The fourth saved cell is the first one of the second row, so it lands in column 4, and its
    // colour has to travel with it.
    EXPECT_EQ(console.attributeAt(10, 4), console.attributeAt(3, 3));
}

TEST_F(ScreenPrimitivesTest, DrawsTheTitleWindowWithItsShadow) {
    fillWithPattern();
    DrawWindow(console, 8, 15, 9, 52);
    // The codes are those of code page 437: 219 is the full block, 223 the upper half and 220 the
    // lower half.
    EXPECT_EQ(console.characterAt(8, 15), 219);
    EXPECT_EQ(console.characterAt(8, 16), 223);
    EXPECT_EQ(console.characterAt(8, 65), 223);
    EXPECT_EQ(console.characterAt(8, 66), 220);
    EXPECT_EQ(console.characterAt(12, 15), 219);
    EXPECT_EQ(console.characterAt(12, 40), ' ');
    EXPECT_EQ(console.characterAt(12, 66), 219);
    EXPECT_EQ(console.characterAt(16, 15), 223);
    EXPECT_EQ(console.characterAt(16, 40), 220);
    EXPECT_EQ(console.characterAt(16, 66), 219);
    EXPECT_EQ(console.attributeAt(8, 15), 0x7F) << "the lit edges, white on light grey";
    EXPECT_EQ(console.attributeAt(16, 15), 0x7F);
    EXPECT_EQ(console.attributeAt(12, 40), 0x7F);
    EXPECT_EQ(console.attributeAt(8, 66), 0x78) << "the dark edges, dark grey on light grey";
    EXPECT_EQ(console.attributeAt(16, 40), 0x78);

    // The window covers rows 8 to 16 and columns 15 to 66. Its shadow is one row lower and two
    // columns to the right, so the bottom strip is row 17, columns 17 to 68, and the side strip is
    // columns 67 and 68 from row 9 on.
    for (int column = 17; column <= 68; ++column) {
        EXPECT_EQ(console.attributeAt(17, column), 0) << "shadow row, column " << column;
        EXPECT_EQ(console.characterAt(17, column), 'A' + (17 + column) % 26) << "the shadow keeps the characters";
    }
    for (int row = 9; row <= 16; ++row)
        for (const int column : {67, 68}) EXPECT_EQ(console.attributeAt(row, column), 0) << row << "," << column;
    EXPECT_EQ(console.attributeAt(17, 16), (17 * 3 + 16) % 256) << "no shadow left of column 17";
    EXPECT_EQ(console.attributeAt(8, 67), (8 * 3 + 67) % 256) << "no shadow on the window's top row";
    EXPECT_EQ(console.attributeAt(17, 69), (17 * 3 + 69) % 256);
    EXPECT_EQ(console.attribute(), 0x70) << "texts go into the window in black on light grey";
}

TEST_F(ScreenPrimitivesTest, DrawsAWindowOfTwoRowsAsItsEdgesOnly) {
    DrawWindow(console, 5, 5, 2, 6);
    // rowText gives the raw screen bytes, so the expected edges are turned into code page 437 by
    // the literal suffix.
    EXPECT_EQ(rowText(5, 5, 10), "█▀▀▀▀▄"_cp437);
    EXPECT_EQ(rowText(6, 5, 10), "▀▄▄▄▄█"_cp437);
    EXPECT_EQ(rowText(7, 5, 10), "      ");
    // Even this small window casts its shadow, beginning two columns right of its left edge. It
    // changes colours, which is why the row above still reads as blanks.
    EXPECT_EQ(console.attributeAt(7, 7), 0);
}

TEST_F(ScreenPrimitivesTest, WorksOnTheMonochromeBufferInMode7) {
    console::HeadlessBackend monochromeBackend(console::DisplayFacts{3, false, {}});
    console::Console monochrome(monochromeBackend.platform());
    // The remaining checks mean something only if these display facts really led to mode 7, so the
    // test stops here otherwise.
    ASSERT_EQ(monochrome.biosVideoMode(), 7);
    QFILL(monochrome, 2, 2, 1, 3, '#', 0x70);
    EXPECT_EQ(monochrome.characterAt(2, 3), '#');
    EXPECT_EQ(monochrome.attributeAt(2, 4), 0x70);
}

TEST_F(ScreenPrimitivesTest, RefusesRectanglesOffTheScreenOrBeyondASaveArea) {
    SaveArea area;
    const console::CellGrid before = console.cells();
    expectError(5, [&] { QATTR(console, 25, 1, 2, 1, 0); });
    expectError(5, [&] { QATTR(console, 1, 80, 1, 2, 0); });
    expectError(5, [&] { QFILL(console, 0, 1, 1, 1, 'x', 7); });
    expectError(5, [&] { QFILL(console, 1, 1, 0, 1, 'x', 7); });
    // This rectangle lies wholly on the screen; it is refused for its size, 25 * 49 = 1225 cells.
    // The next one fails likewise with 16 * 80 = 1280.
    expectError(5, [&] { QSAVE(console, 1, 1, 25, 49, area); });
    expectError(5, [&] { QREST(console, 1, 1, 16, 80, area); });
    // The refused calls must not have written part of their rectangle first.
    EXPECT_EQ(console.cells(), before);
    QSAVE(console, 1, 1, 15, 80, area);  // 1200 cells fit
}

TEST_F(ScreenPrimitivesTest, HasNoCellsToWorkOnInAGraphicsMode) {
    console::DisplayFacts facts;
    facts.acceptedGraphicsModes = {12};
    console::HeadlessBackend graphicsBackend(facts);
    console::Console graphics(graphicsBackend.platform());
    graphics.selectScreenMode(12);
    // The rectangle itself is valid, so the error can come only from the graphics mode.
    expectError(5, [&] { QATTR(graphics, 1, 1, 1, 1, 0); });
}

}  // namespace
}  // namespace convert::testing
