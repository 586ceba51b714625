/*
 * Works on the text screen's character and attribute bytes directly, and builds framed windows
 * from that. The fill, attribute, save and restore routines all go through forEachCell, which
 * checks the rectangle, finds the video memory and visits the cells in one fixed order. Saving and
 * restoring depend on that shared order, since a save area holds bytes but no position or size.
 * DrawWindow mixes both ways of writing: attributes for the shadow, printed text for the panel.
 */
#include "convert/screen_primitives.hpp"

#include <cstddef>
#include <span>

#include "console/base/cp437.hpp"
#include "console/base/pc_palette.hpp"
#include "console/machine/video_firmware.hpp"
#include "console/base/error.hpp"
#include "console/text/text_operations.hpp"

namespace convert {

using namespace console::literals;
using namespace console::colour;
using console::Console;

namespace {

constexpr std::size_t kRowBytes = console::kColumns * 2;  // rows lie 160 bytes apart in every mode

// The cells of the current text mode, as the video firmware names the mode.
struct TextScreen {
    // A view of the video memory, not a copy, so writing through it changes the screen.
    std::span<std::uint8_t> memory;
    int columns;
};

TextScreen currentTextScreen(Console& console) {
    namespace video = console::video;
    // The function number goes in the high byte of AX; the answer comes back in AX with the mode
    // in the low byte and the column count in the high byte.
    console.setRegister(video::kRegisterAX, video::kModeQuery << 8);
    console.callInterrupt(video::kInterrupt);
    const int ax = console.registerValue(video::kRegisterAX);
    const int mode = ax & 0xFF;
    const int columns = ax >> 8;
    return {console.videoMemory(video::textSegment(mode)), columns};
}

// Visits the cells of the rectangle in save-area order, row by row from the left. The
// operation gets the cell's two bytes and the cell's number within the rectangle.
template <class CellOperation>
void forEachCell(Console& console, int top, int left, int rows, int columns, CellOperation operation) {
    // Checked before any cell is touched, so a bad rectangle leaves the screen unchanged. A
    // rectangle of 2 rows from row 24 ends on row 25 and passes; 3 rows do not.
    if (top < 1 || left < 1 || rows < 1 || columns < 1 || top + rows - 1 > console::kRows ||
        left + columns - 1 > console::kColumns)
        console::raiseError(console::error::kIllegalArgument);
    const TextScreen screen = currentTextScreen(console);
    // Rows and columns count from 1 and a cell takes two bytes: with 80 columns, row 2, column 3
    // starts at (80 + 2) * 2 = 164.
    std::size_t rowStart = static_cast<std::size_t>(((top - 1) * screen.columns + (left - 1)) * 2);
    // This is the offset just past the last cell, so it may equal the memory size. Two rows of
    // three cells from 164 give 164 + 160 + 6 = 330.
    const std::size_t lastByte = rowStart + static_cast<std::size_t>(rows - 1) * kRowBytes +
                                 static_cast<std::size_t>(columns) * 2;
    // Outside the text screen's memory there are no cells to work on.
    if (lastByte > screen.memory.size()) console::raiseError(console::error::kIllegalArgument);
    // The number runs on from row to row without gaps, which packs a rectangle tightly in its save
    // area.
    int cellNumber = 0;
    for (int row = 0; row < rows; ++row, rowStart += kRowBytes) {
        std::size_t offset = rowStart;
        for (int column = 0; column < columns; ++column, offset += 2)
            operation(screen.memory.subspan(offset, 2), cellNumber++);
    }
}

void checkFitsSaveArea(int rows, int columns) {
    // Sizes below 1 pass here and are refused by forEachCell with the same error.
    if (rows > 0 && columns > 0 && rows * columns > SaveArea::kCells)
        console::raiseError(console::error::kIllegalArgument);
}

std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

void QFILL(Console& console, int top, int left, int rows, int columns, int character, int attribute) {
    forEachCell(console, top, left, rows, columns, [&](std::span<std::uint8_t> cell, int) {
        cell[0] = lowByte(character);
        cell[1] = lowByte(attribute);
    });
}

// The characters stay as they are; only colours change, which lets a bar move over printed labels.
void QATTR(Console& console, int top, int left, int rows, int columns, int attribute) {
    forEachCell(console, top, left, rows, columns,
                [&](std::span<std::uint8_t> cell, int) { cell[1] = lowByte(attribute); });
}

// Cell 5 goes to bytes 10 and 11. The size check must come first, because the loop writes the area
// without checking.
void QSAVE(Console& console, int top, int left, int rows, int columns, SaveArea& area) {
    checkFitsSaveArea(rows, columns);
    forEachCell(console, top, left, rows, columns, [&](std::span<std::uint8_t> cell, int number) {
        const auto at = static_cast<std::size_t>(number) * 2;
        area.bytes[at] = cell[0];
        area.bytes[at + 1] = cell[1];
    });
}

// Needs the rows and columns used for the save; another width would shift every row after the
// first.
void QREST(Console& console, int top, int left, int rows, int columns, const SaveArea& area) {
    checkFitsSaveArea(rows, columns);
    forEachCell(console, top, left, rows, columns, [&](std::span<std::uint8_t> cell, int number) {
        const auto at = static_cast<std::size_t>(number) * 2;
        cell[0] = area.bytes[at];
        cell[1] = area.bytes[at + 1];
    });
}

// The shadow is part of the rectangle check: top + height may not pass row 25, nor left + width +
// 1 column 80. The shadow goes down first and the panel is printed over it.
void DrawWindow(Console& console, int top, int left, int height, int width) {
    constexpr int kUpperHalf = 223, kLowerHalf = 220;
    const int bottom = top + height - 1;

    // The whole rectangle one row down and two columns right goes black; what the window
    // does not cover of it is the shadow.
    QATTR(console, top + 1, left + 2, height, width, 0);

    console.setColours(kWhite, kLightGrey);
    console.placeCursor(top, left);
    console.print("█"_cp437);
    console.print(console::repeatedCharacter(width - 2, kUpperHalf));
    console.setColours(kDarkGrey, kLightGrey);
    console.print("▄"_cp437);

    for (int row = top + 1; row < bottom; ++row) {
        console.setColours(kWhite, kLightGrey);
        console.placeCursor(row, left);
        console.print("█"_cp437);
        // The blanks also wipe whatever stood inside, including the part blackened for the shadow.
        console.print(console::blanks(width - 2));
        console.setColours(kDarkGrey, kLightGrey);
        console.print("█"_cp437);
    }

    console.placeCursor(bottom, left);
    console.setColours(kWhite, kLightGrey);
    console.print("▀"_cp437);
    console.setColours(kDarkGrey, kLightGrey);
    console.print(console::repeatedCharacter(width - 2, kLowerHalf));
    console.print("█"_cp437);

    console.setColours(kBlack, kLightGrey);
}

void OpenWindow(console::Console& console, const Window& window, SaveArea& area) {
    // One row more than the window's height takes in the shadow below it; saved() does the same
    // for the columns.
    QSAVE(console, window.top, window.left, window.height + 1, window.saved(), area);
    DrawWindow(console, window.top, window.left, window.height, window.width);
}

// Pass the same window as at opening, with its area not reused since. Only cells come back; the
// cursor and colours stay as they are.
void CloseWindow(console::Console& console, const Window& window, const SaveArea& area) {
    QREST(console, window.top, window.left, window.height + 1, window.saved(), area);
}

}  // namespace convert
