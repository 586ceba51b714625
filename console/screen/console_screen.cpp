// The print, wrap, blank-fill and scroll rules of the text screen.
#include <algorithm>

#include "console/screen/console.hpp"

namespace console {

namespace {
// Other codes below 32, such as 8 or 27, are stored in a cell like a letter.
bool isControlCharacter(std::uint8_t c) {
    return c == 7 || (c >= 9 && c <= 13) || (c >= 28 && c <= 31);
}
}  // namespace

int Console::characterAt(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) raiseError(error::kIllegalArgument);
    return pages_[activePage_].character(row, column);
}

std::uint8_t Console::attributeAt(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) raiseError(error::kIllegalArgument);
    return pages_[activePage_].attribute(row, column);
}

void Console::placeCursor(std::optional<int> row, std::optional<int> column) {
    const int newRow = row.value_or(cursorRow_);
    const int newColumn = column.value_or(cursorColumn());
    if (newRow < 1 || newRow > kRows || newColumn < 1 || newColumn > kColumns)
        raiseError(error::kIllegalArgument);
    cursorRow_ = newRow;
    // A new row alone keeps a deferred wrap, so the next characters printed still scroll and start
    // on row 24, whatever row was set here.
    if (column) {
        cursorColumn_ = newColumn;
        deferredWrap_ = false;
    }
}

void Console::setColours(std::optional<int> foreground, std::optional<int> background,
                         std::optional<int> border) {
    // Checked and applied one after the other: a fault leaves the earlier values applied.
    if (foreground) {
        if (*foreground < 0 || *foreground > 31) raiseError(error::kIllegalArgument);
        // Foregrounds 16 to 31 are 0 to 15 blinking.
        const int blink = *foreground >= 16 ? 0x80 : 0;
        // Bits 0 to 3 are the foreground, 4 to 6 the background, 7 the blink. Foreground 20 on
        // attribute 0x17 keeps 0x10, adds 0x80 and 4, and gives 0x94.
        attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | blink | (*foreground & 0x0F));
    }
    if (background) {
        if (*background < 0 || *background > 15) raiseError(error::kIllegalArgument);
        // The background has three bits, so 8 to 15 pass the check but give colours 0 to 7: 12
        // becomes 4. The mask 0x8F keeps blink and foreground.
        attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((*background & 7) << 4));
    }
    if (border) {
        if (*border < 0 || *border > 15) raiseError(error::kIllegalArgument);
        border_ = *border;
    }
}

void Console::scrollPrintArea() {
    auto& page = pages_[activePage_];
    // Top to bottom, so that each row is copied up before it is overwritten. Row 25 lies outside
    // the print area and stays.
    for (int row = 1; row < kPrintAreaRows; ++row)
        std::ranges::copy(page.rowBytes(row + 1), page.rowBytes(row).begin());
    for (int column = 1; column <= kColumns; ++column) page.blank(kPrintAreaRows, column, attribute_);
}

void Console::clearScreen() {
    pages_[activePage_].blankAll(attribute_);
    cursorRow_ = cursorColumn_ = 1;
    deferredWrap_ = false;
}

// A wrap deferred at the end of row 24 or 25 happens now: the print area scrolls and the
// cursor starts row 24.
void Console::takeUpDeferredWrap() {
    if (!deferredWrap_) return;
    scrollPrintArea();
    cursorRow_ = kPrintAreaRows, cursorColumn_ = 1, deferredWrap_ = false;
}

// From row 25 as from row 24, the print area scrolls and the cursor lands on row 24.
void Console::lineEnd() {
    if (cursorRow_ >= kPrintAreaRows) {
        scrollPrintArea();
        cursorRow_ = kPrintAreaRows;
    } else {
        ++cursorRow_;
    }
    cursorColumn_ = 1;
    deferredWrap_ = false;
}

// Blanks and cursor part ways at the end of a row. With 80 columns, 20 blanks from row 3, column
// 70 fill that row and columns 1 to 9 of row 4, yet the cursor ends at row 4, column 1.
void Console::fillBlanks(int count) {
    takeUpDeferredWrap();
    const int startRow = cursorRow_;
    const int first = (cursorRow_ - 1) * kColumns + cursorColumn_ - 1;
    // The cap keeps blanks that start near the end of row 25 from running past the page.
    const int last = std::min(first + count, kCellCount);
    // The blanks run on into the next row, as in video memory.
    for (int index = first; index < last; ++index)
        pages_[activePage_].blank(1 + index / kColumns, 1 + index % kColumns, attribute_);
    cursorColumn_ += count;
    // The end of the row is checked once, after the last blank.
    if (cursorColumn_ > kColumns) {
        if (startRow >= kPrintAreaRows) {
            cursorRow_ = kPrintAreaRows;
            deferredWrap_ = true;
        } else {
            cursorRow_ = startRow + 1;
        }
        cursorColumn_ = 1;
    }
}

void Console::printCharacters(std::string_view text) {
    takeUpDeferredWrap();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (isControlCharacter(c)) {
            switch (c) {
                case 7: beep(); break;
                // Tab stops are columns 1, 9, 17 and so on: column 12 gets 5 blanks, and column 9,
                // already a stop, gets 8.
                case 9: fillBlanks(8 - (cursorColumn_ - 1) % 8); break;
                case 10:
                // Either code is a whole line end, so a carriage return followed by a line feed
                // moves two lines.
                case 13: lineEnd(); break;
                case 11: cursorRow_ = cursorColumn_ = 1; break;
                case 12: clearScreen(); break;
                case 28:
                    // Cursor right goes on to the next row, but at the end of row 24 or 25 it
                    // stays in the last column: it neither scrolls nor defers a wrap.
                    if (++cursorColumn_ > kColumns) {
                        if (cursorRow_ >= kPrintAreaRows) cursorColumn_ = kColumns;
                        else ++cursorRow_, cursorColumn_ = 1;
                    }
                    break;
                case 29:
                    if (cursorColumn_ > 1) --cursorColumn_;
                    else if (cursorRow_ > 1) --cursorRow_, cursorColumn_ = kColumns;
                    break;
                case 30:
                    if (cursorRow_ > 1) --cursorRow_;
                    break;
                case 31:
                    // Cursor down stops at row 24 and does not scroll.
                    if (cursorRow_ < kPrintAreaRows) ++cursorRow_;
                    break;
            }
            // A tab ending the text at the end of row 24 or 25 leaves the deferred wrap; a
            // later character of the same text takes it up.
            if (i + 1 < text.size()) takeUpDeferredWrap();
            continue;
        }
        pages_[activePage_].set(cursorRow_, cursorColumn_, c, attribute_);
        if (++cursorColumn_ <= kColumns) continue;
        cursorColumn_ = 1;
        if (cursorRow_ < kPrintAreaRows) {
            ++cursorRow_;
        } else if (i + 1 < text.size()) {
            // More text follows, so the scroll cannot wait.
            scrollPrintArea();
            cursorRow_ = kPrintAreaRows;
        } else {
            // The text ends exactly at the row's end: the scroll waits for the next output, so a
            // full last line stays where it is. Until then the cursor fields already say row 24,
            // column 1, and only the flag tells of the scroll still due.
            cursorRow_ = kPrintAreaRows;
            deferredWrap_ = true;
        }
    }
}

void Console::checkBreak() {
    if (!platform_.keys.takeBreak()) return;
    platform_.keys.discardKeys();
    // run() in console/run/program.cpp catches this as an end without an error report.
    throw ProgramEnd{};
}

void Console::print(std::string_view text) {
    checkBreak();
    if (text.empty()) return;
    // A text that would cross the row's end but fits in one row starts on a new line. With 80
    // columns, 11 characters at column 70 just fit and 12 move down; a text longer than a row
    // starts where the cursor is. A deferred wrap counts as column 0, so that its own new line is
    // not followed by a second one.
    const int column = deferredWrap_ ? 0 : cursorColumn_;
    if (text.size() <= kColumns && column + static_cast<int>(text.size()) - 1 > kColumns) lineEnd();
    printCharacters(text);
}

void Console::printLine(std::string_view text) {
    print(text);
    // This line end comes on top of a wrap: a text that fills row 10 to its last column leaves the
    // cursor on row 12.
    printCharacters("\r");
}

void Console::printBlanks(int count) {
    checkBreak();
    // The count wraps at 256 and then at the row's width. With 80 columns, 300 gives 44 blanks,
    // 170 gives 10 and 80 gives none, though even then a deferred wrap is taken up.
    fillBlanks((count & 255) % kColumns);
}

void Console::printNumber(double value) { print(plainNumberText(value)); }

void Console::printFormatted(std::string_view numberTemplate, double value) {
    template_.set(numberTemplate);
    print(template_.format(value));
}

}  // namespace console
