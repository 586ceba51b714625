/*
 * Writes the messages of the bottom row, each over the one before, and holds a page until Space is
 * pressed. No colours are set here: the lines print in those the last DrawWindow left.
 */
#include "convert/status_lines.hpp"

#include <string>
#include <string_view>

#include "console/text/text_operations.hpp"
#include "convert/convert_texts.hpp"

namespace convert {

using console::Console;

namespace {
constexpr int kStatusRow = 25;

// Lines of 80 cells fill the last cell of row 25, which leaves the screen unscrolled.
void showLine(Console& console, int column, std::string_view text) {
    console.placeCursor(kStatusRow, column);
    console.print(text);
}

// To fill the row the text must have 80 cells less both margins: 31 on each side leaves 18, and 32
// leaves 16.
std::string centred(int blanksAround, std::string_view text) {
    return console::blanks(blanksAround) + std::string(text) + console::blanks(blanksAround);
}
}  // namespace

void StatusEntry(Console& console) { showLine(console, 1, centred(31, texts::kEnterValue)); }

void StatusRange(Console& console) { showLine(console, 1, centred(6, texts::kRangeNote)); }

void StatusPick(Console& console) { showLine(console, 1, texts::kPickHelp); }

void StatusMenu(Console& console) {
    showLine(console, 2,
             std::string(texts::kMenuAuthor) + std::string(texts::kMenuKeys) + std::string(texts::kMenuNotice));
}

void WaitSpace(Console& console) {
    showLine(console, 1, centred(32, texts::kSpaceToContinue));
    while (console.keyWaiting()) console.readKey();
    // The loop takes keys one by one and drops them until a space arrives, so Esc does not end the
    // wait.
    while (console.readKey() != " ") {
    }
}

}  // namespace convert
