/*
 * Echoes an entry cell by cell from the cursor position noted at the start, with the mark kept
 * just after the last character. The text grows and shrinks in step with the screen, and its
 * length doubles as the offset of the mark. The caller gets the raw text, which may be empty, and
 * must turn it into a number itself.
 */
#include "convert/line_editor.hpp"

#include <cstddef>

#include "console/text/text_operations.hpp"

namespace convert {

namespace {
constexpr std::size_t kLongestEntry = 18;
constexpr std::string_view kBackspace = "\b";
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEsc = "\x1b";
}  // namespace

std::string EditLine(console::Console& console, std::string_view allowedSet) {
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    auto printAt = [&](std::size_t offset, std::string_view text) {
        console.placeCursor(row, column + static_cast<int>(offset));
        console.print(text);
    };

    // Nineteen cells are cleared: 18 characters and the mark, which still follows a full entry.
    console.print("_" + console::blanks(static_cast<int>(kLongestEntry)));
    std::string entry;
    for (;;) {
        const std::string key = console::upperCase(console.readKey());
        if (key.empty()) continue;
        // An extended key never occurs in a set, since none holds a zero byte.
        const bool allowed = console::position(allowedSet, key) > 0;
        if (key == kBackspace) {
            if (!entry.empty()) {
                entry.pop_back();
                // The mark replaces the character taken back and the blank wipes the old mark:
                // "12_" becomes "1_" from offset 1.
                printAt(entry.size(), "_ ");
            }
        } else if (key == kEnter || key == kEsc) {
            return entry;
        } else if (allowed && entry.size() < kLongestEntry) {
            // Printing comes before the append, while the size is still the offset of the new
            // character.
            printAt(entry.size(), key + "_");
            entry += key;
        }
    }
}

}  // namespace convert
