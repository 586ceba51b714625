/*
 * Takes a base from a list, a number typed in that base, and shows the value in four bases until
 * Space is pressed. The list stays open over the outer save area for the whole visit, while the
 * entry and result windows take turns with the inner one. Esc in the list leaves at once.
 */
#include "convert/number_base_screen.hpp"

#include <array>
#include <string>
#include <string_view>

#include "console/text/number_text.hpp"
#include "convert/pick_lists.hpp"
#include "convert/status_lines.hpp"
#include "convert/value_entry.hpp"
#include "convert/value_windows.hpp"

namespace convert {

using console::Console;

namespace {

// One row of the base list: the label shown, the characters the entry accepts, and the prefix
// handed on with them. The order of kBases is the order on the screen.
struct Base {
    std::string_view menuLabel;
    std::string_view allowedSet;
    std::string_view prefix;  // how the typed digits are read
};

constexpr std::array<Base, 4> kBases = {{
    {"Decimaal", "0123456789", ""},
    {"Hexadecimaal", "0123456789ABCDEF", "&H"},
    {"Binair", "01", "&B"},
    {"Octaal", "01234567", "&O"},
}};

using namespace value_windows;

// The result window lies one row lower than the entry window.
constexpr int kMenuTop = 10, kMenuWidth = 16;
// The menu is 16 wide, less one frame column on each side.
constexpr int kBarWidth = 14;

// The lines stand at offsets 1 to 4, below the window's top edge, so the window must be open
// before this runs.
void showResults(Console& console, int top, double value) {
    const auto line = [&](int offset, const std::string& text) {
        console.placeCursor(top + offset, kTextColumn);
        console.print(text);
    };
    line(1, "Decimaal     :" + console::plainNumberText(value));
    line(2, "Hexadecimaal : " + console::integerDigits(value, 16));
    line(3, "Binair       : " + console::integerDigits(value, 2));
    line(4, "Octaal       : " + console::integerDigits(value, 8));
}

}  // namespace

void runNumberBaseScreen(Console& console, ProgramState& state) {
    const Window menu{kMenuTop, kListLeft, kListHeight, kMenuWidth};
    StatusPick(console);
    OpenWindow(console, menu, state.outerSaveArea);
    for (int item = 1; item <= static_cast<int>(kBases.size()); ++item) {
        console.placeCursor(kMenuTop + item, kListLabelColumn);
        console.print(kBases[static_cast<std::size_t>(item - 1)].menuLabel);
    }
    PickList(console, state, kMenuTop + 1, kListBarColumn, static_cast<int>(kBases.size()), kBarWidth, 1);
    if (state.Selection == 0) {
        // Only the list is open at this point, so the outer area alone is put back.
        CloseWindow(console, menu, state.outerSaveArea);
        return;
    }
    const int chosen = state.Selection;
    // Selection counts from 1 and the array from 0: choice 2 reads kBases[1], the hexadecimal
    // entry with prefix "&H".
    const Base& base = kBases[static_cast<std::size_t>(chosen - 1)];

    StatusEntry(console);
    const Window entry = entryWindow(chosen);
    OpenWindow(console, entry, state.innerSaveArea);
    const EnteredValue entered = EnterValue(console, state, base.allowedSet, base.prefix);
    // The entry window must be gone before the results open, since opening them overwrites the
    // inner save area.
    CloseWindow(console, entry, state.innerSaveArea);

    const Window results = resultsWindow(entry.top + 1);
    OpenWindow(console, results, state.innerSaveArea);
    showResults(console, results.top, entered.value);
    WaitSpace(console);
    // Windows close in reverse order. Were the menu closed first, this restore could bring back
    // parts of it saved under the results.
    CloseWindow(console, results, state.innerSaveArea);
    CloseWindow(console, menu, state.outerSaveArea);
}

}  // namespace convert
