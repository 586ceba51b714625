// The print, wrap, blank-fill and scroll rules of the text screen.
#include <algorithm>

#include "console/machine/console.hpp"
#include "console/base/standard_library.hpp"

namespace console {

namespace {
// Names the same codes as the cases of obeyControl. A code accepted here without a case there
// would vanish from the output; a low code not listed, such as 8 or 27, is written as a glyph.
bool isControlCharacter(std::uint8_t c) {
    return c == 7 || (c >= 9 && c <= 13) || (c >= 28 && c <= 31);
}
}  // namespace

int Console::characterAt(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) raiseError(error::kIllegalArgument);
    return page(activePage_).character(row, column);
}

std::uint8_t Console::attributeAt(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) raiseError(error::kIllegalArgument);
    return page(activePage_).attribute(row, column);
}

void Console::placeCursor(std::optional<int> row, std::optional<int> column) {
    const int newRow = row.value_or(state_.cursorRow);
    const int newColumn = column.value_or(cursorColumn());
    // Both values are checked before either is stored, so a fault leaves the cursor where it was.
    if (newRow < 1 || newRow > kRows || newColumn < 1 || newColumn > kColumns)
        raiseError(error::kIllegalArgument);
    state_.cursorRow = newRow;
    // A row given without a column leaves a deferred wrap pending: the next print then scrolls and
    // starts on row 24, whatever row was set here.
    if (column) {
        state_.cursorColumn = newColumn;
        state_.deferredWrap = false;
    }
}

void Console::setColours(std::optional<int> foreground, std::optional<int> background,
                         std::optional<int> border) {
    // Checked and applied one after the other: a fault leaves the earlier values applied.
    if (foreground) {
        if (*foreground < 0 || *foreground > 31) raiseError(error::kIllegalArgument);
        // Foregrounds 16 to 31 are 0 to 15 blinking.
        const int blink = *foreground >= 16 ? 0x80 : 0;
        // The mask 0x70 keeps the background bits. Foreground 20 over attribute 0x17 gives 0x10 |
        // 0x80 | 0x04 = 0x94.
        state_.attribute = static_cast<std::uint8_t>((state_.attribute & 0x70) | blink | (*foreground & 0x0F));
    }
    if (background) {
        if (*background < 0 || *background > 15) raiseError(error::kIllegalArgument);
        // The mask 0x8F keeps blink and foreground. Three bits hold the background, so 8 to 15
        // look like 0 to 7: background 12 over 0x94 gives 0x84 | 0x40 = 0xC4.
        state_.attribute = static_cast<std::uint8_t>((state_.attribute & 0x8F) | ((*background & 7) << 4));
    }
    if (border) {
        if (*border < 0 || *border > 15) raiseError(error::kIllegalArgument);
        state_.border = *border;
    }
}

void Console::scrollPrintArea() {
    CellGrid& active = page(activePage_);
    // Going from the top down reads each row before it is overwritten. Row 25 stays out of the
    // scroll, and the cursor is left for the caller to set.
    for (int row = 1; row < kPrintAreaRows; ++row)
        copyRange(active.rowBytes(row + 1), active.rowBytes(row).begin());
    for (int column = 1; column <= kColumns; ++column) active.blank(kPrintAreaRows, column, state_.attribute);
}

void Console::clearScreen() {
    page(activePage_).blankAll(state_.attribute);
    state_.cursorRow = state_.cursorColumn = 1;
    state_.deferredWrap = false;
}

// A wrap deferred at the end of row 24 or 25 happens now: the print area scrolls and the
// cursor starts row 24.
void Console::takeUpDeferredWrap() {
    if (!state_.deferredWrap) return;
    scrollPrintArea();
    state_.cursorRow = kPrintAreaRows, state_.cursorColumn = 1, state_.deferredWrap = false;
}

void Console::lineEnd() {
    // A line end on row 25 also scrolls rows 1 to 24 and brings the cursor back to row 24.
    if (state_.cursorRow >= kPrintAreaRows) {
        scrollPrintArea();
        state_.cursorRow = kPrintAreaRows;
    } else {
        ++state_.cursorRow;
    }
    state_.cursorColumn = 1;
    state_.deferredWrap = false;
}

// Callers pass at most 79 blanks, so a run reaches one row further at most. From row 5, column 75,
// ten blanks clear columns 75 to 80 and columns 1 to 4 of row 6; the cursor then stands at row 6,
// column 1, and the next text overwrites those four. A count of 0 still takes up a deferred wrap.
void Console::fillBlanks(int count) {
    takeUpDeferredWrap();
    const int startRow = state_.cursorRow;
    const int first = (state_.cursorRow - 1) * kColumns + state_.cursorColumn - 1;
    // Blanks that would pass the last cell of the screen are dropped.
    const int last = std::min(first + count, kCellCount);
    // The blanks run on into the next row, as in video memory.
    for (int index = first; index < last; ++index)
        page(activePage_).blank(1 + index / kColumns, 1 + index % kColumns, state_.attribute);
    state_.cursorColumn += count;
    // The end of the row is checked once, after the last blank.
    if (state_.cursorColumn > kColumns) {
        if (startRow >= kPrintAreaRows) {
            state_.cursorRow = kPrintAreaRows;
            state_.deferredWrap = true;
        } else {
            state_.cursorRow = startRow + 1;
        }
        state_.cursorColumn = 1;
    }
}

void Console::obeyControl(std::uint8_t character) {
    switch (character) {
        case 7: beep(); break;
        // Tab stops lie at columns 1, 9, 17 and so on: column 10 gives 8 - 9 % 8 = 7 blanks, up to
        // column 17. The tab erases what it passes over.
        case 9: fillBlanks(8 - (state_.cursorColumn - 1) % 8); break;
        // Either code ends a line by itself, so the pair 13, 10 moves down two rows.
        case 10:
        case 13: lineEnd(); break;
        case 11: state_.cursorRow = state_.cursorColumn = 1; break;
        case 12: clearScreen(); break;
        case 28:
            if (++state_.cursorColumn > kColumns) {
                // At the end of row 24 or 25 the cursor stays in the last column; moving it right
                // does not scroll.
                if (state_.cursorRow >= kPrintAreaRows) state_.cursorColumn = kColumns;
                else ++state_.cursorRow, state_.cursorColumn = 1;
            }
            break;
        case 29:
            if (state_.cursorColumn > 1) --state_.cursorColumn;
            else if (state_.cursorRow > 1) --state_.cursorRow, state_.cursorColumn = kColumns;
            break;
        case 30:
            if (state_.cursorRow > 1) --state_.cursorRow;
            break;
        case 31:
            // Moving down stops at row 24, and a cursor already on row 25 stays there.
            if (state_.cursorRow < kPrintAreaRows) ++state_.cursorRow;
            break;
    }
}

// When the glyph fills row 24 or 25, textGoesOn decides between scrolling now and deferring.
// Deferring lets a text end exactly in the last column without pushing the top row off the screen.
void Console::writeGlyph(std::uint8_t character, bool textGoesOn) {
    page(activePage_).set(state_.cursorRow, state_.cursorColumn, character, state_.attribute);
    if (++state_.cursorColumn <= kColumns) return;
    state_.cursorColumn = 1;
    if (state_.cursorRow < kPrintAreaRows) {
        ++state_.cursorRow;
    } else if (textGoesOn) {
        scrollPrintArea();
        state_.cursorRow = kPrintAreaRows;
    } else {
        state_.cursorRow = kPrintAreaRows;
        state_.deferredWrap = true;
    }
}

void Console::printCharacters(std::string_view text) {
    takeUpDeferredWrap();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, codes from 128 up would be negative; the cast keeps them in 128 to
        // 255.
        const auto c = static_cast<std::uint8_t>(text[i]);
        const bool textGoesOn = i + 1 < text.size();
        if (!isControlCharacter(c)) {
            writeGlyph(c, textGoesOn);
            continue;
        }
        obeyControl(c);
        // A tab ending the text at the end of row 24 or 25 leaves the deferred wrap; a
        // later character of the same text takes it up.
        if (textGoesOn) takeUpDeferredWrap();
    }
}

void Console::checkBreak() {
    if (!platform_.keys.takeBreak()) return;
    // Keys typed before the break are dropped, so that they are not read after the program has
    // ended.
    platform_.keys.discardKeys();
    throw ProgramEnd{};
}

void Console::print(std::string_view text) {
    // Comes before the test for empty text, so printing nothing can still end the program.
    checkBreak();
    if (text.empty()) return;
    // With a wrap pending the text gets a fresh row, so no line end is needed here;
    // printCharacters takes the wrap up.
    const int column = state_.deferredWrap ? 0 : state_.cursorColumn;
    // A text that fits a row but not the rest of this one starts on the next: 10 characters at
    // column 72 would end at 81, so they move, while at column 71 they fit. Longer texts are split
    // by writeGlyph. Control characters count as one column each.
    if (text.size() <= kColumns && column + static_cast<int>(text.size()) - 1 > kColumns) lineEnd();
    printCharacters(text);
}

void Console::printLine(std::string_view text) {
    print(text);
    // The line end comes on top of a wrap: 80 characters from column 1 of row 10 leave the cursor
    // on row 11, and this moves it to row 12.
    printCharacters("\r");
}

void Console::printBlanks(int count) {
    checkBreak();
    // The count is taken as a byte and then within one row: 80 gives 0, 200 gives 40, 300 gives 44
    // and -1 gives 15.
    fillBlanks((count & 255) % kColumns);
}

void Console::printNumber(double value) { print(plainNumberText(value)); }

void Console::printFormatted(std::string_view numberTemplate, double value) {
    template_.set(numberTemplate);
    print(template_.format(value));
}

}  // namespace console
