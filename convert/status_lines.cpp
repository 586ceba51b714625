#include "convert/status_lines.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/text/text_operations.hpp"
#include "convert/convert_texts.hpp"

namespace convert {

using console::Console;

namespace {
constexpr int kStatusRow = 25;

constexpr console::KeyCode kUp{0, console::scan::kUp}, kDown{0, console::scan::kDown};
constexpr console::KeyCode kEnter{13, 0}, kEsc{27, 0}, kSpace{' ', 0};

// A key the line names, by the words that name it there.
struct Named {
    std::string_view name;
    console::KeyCode key;
};

// Lines of 80 cells fill the last cell of row 25, which leaves the screen unscrolled. The
// console is told where the line names its keys, and that a line without them names none.
void showLine(Console& console, int column, std::string_view text, std::initializer_list<Named> keys = {}) {
    console.placeCursor(kStatusRow, column);
    console.print(text);
    std::vector<console::LegendKey> legend;
    for (const Named& named : keys) {
        const int at = column + static_cast<int>(text.find(named.name));
        legend.push_back({{kStatusRow, at, static_cast<int>(named.name.size())}, named.key});
    }
    console.showLegend(std::move(legend));
}

// To fill the row the text must have 80 cells less both margins: 31 on each side leaves 18, and 32
// leaves 16.
std::string centred(int blanksAround, std::string_view text) {
    return console::blanks(blanksAround) + std::string(text) + console::blanks(blanksAround);
}
}  // namespace

void StatusEntry(Console& console) { showLine(console, 1, centred(31, texts::kEnterValue)); }

void StatusRange(Console& console) { showLine(console, 1, centred(6, texts::kRangeNote)); }

void StatusPick(Console& console) {
    using namespace texts;
    showLine(console, 1, kPickHelp,
             {{kUpName, kUp}, {kDownName, kDown}, {kPickEnterName, kEnter}, {kPickEscName, kEsc}});
}

void StatusMenu(Console& console) {
    using namespace texts;
    showLine(console, 2, std::string(kMenuAuthor) + std::string(kMenuKeys) + std::string(kMenuNotice),
             {{kUpName, kUp}, {kDownName, kDown}, {kMenuEnterName, kEnter}, {kMenuEscName, kEsc}});
}

void WaitSpace(Console& console) {
    showLine(console, 1, centred(32, texts::kSpaceToContinue), {{texts::kSpaceToContinue, kSpace}});
    while (console.keyWaiting()) console.readKey();
    while (console.readKey() != " ") {
    }
}

}  // namespace convert
