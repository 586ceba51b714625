/*
 * Builds the lasting screen in layers: light grey rows at top and bottom, the pattern between
 * them, then the title window for a while. The unit tables are loaded into the shared state along
 * the way, before a screen can ask for them. The title borrows the outer save area and gives it up
 * again before the menu starts.
 */
#include "convert/start_up.hpp"

#include "console/base/pc_palette.hpp"
#include "console/text/text_operations.hpp"
#include "convert/convert_texts.hpp"
#include "convert/unit_table_items.hpp"

namespace convert {

using console::Console;
using namespace console::colour;

namespace {

constexpr int kBackgroundCharacter = 178;  // ▓

constexpr int kTitleTop = 8, kTitleLeft = 15, kTitleHeight = 9, kTitleWidth = 52;
constexpr double kTitleSeconds = 3;

void drawFrame(Console& console) {
    console.clearScreen();
    console.setColours(kBlack, kLightGrey);
    console.placeCursor(1, 1);
    // Blanks in the current colours paint the whole row as a light grey bar, on which the title is
    // then printed.
    console.print(console::blanks(console::kColumns));
    console.placeCursor(1, 31);
    console.printLine(texts::kTitleBar);
    // The last cell of row 25 is written without a scroll.
    console.placeCursor(25, 1);
    console.print(console::blanks(console::kColumns));
}

// Covers columns 2 to 79 of rows 2 to 24, leaving a column free at either side.
void drawBackground(Console& console) {
    console.setColours(kDarkGrey, kBlack);
    for (int row = 2; row <= 24; ++row) {
        console.placeCursor(row, 2);
        console.print(console::repeatedCharacter(78, kBackgroundCharacter));
    }
}

void showTitle(Console& console, ProgramState& state) {
    const Window title{kTitleTop, kTitleLeft, kTitleHeight, kTitleWidth};
    // The save takes 10 rows of 54 cells, 540 in all, well within a save area.
    OpenWindow(console, title, state.outerSaveArea);
    console.placeCursor(10, 32);
    console.print(texts::kTitle);
    console.placeCursor(13, 26);
    console.print(texts::kTitleNotice);
    console.pause(kTitleSeconds);
    CloseWindow(console, title, state.outerSaveArea);
}

}  // namespace

void startUp(Console& console, ProgramState& state) {
    drawFrame(console);
    state.unitTables = UnitTables::read(unitTableItems());
    // Must come before the title, whose window saves the pattern under it and puts it back.
    // Drawing the title also turns the colours back to black on light grey, which the status lines
    // print in.
    drawBackground(console);
    showTitle(console, state);
    while (console.keyWaiting()) console.readKey();
}

}  // namespace convert
