/*
 * Draws the category menu once, then alternates between picking an item and running its screen
 * until a pick gives 0. Selection is shared with the screens, which use it for their own lists, so
 * the menu keeps its own place in MenuPosition.
 */
#include "convert/main_menu.hpp"

#include <array>
#include <string_view>

#include "convert/factor_screen.hpp"
#include "convert/number_base_screen.hpp"
#include "convert/pick_lists.hpp"
#include "convert/status_lines.hpp"
#include "convert/temperature_screen.hpp"

namespace convert {

using console::Console;

namespace {

constexpr std::array<std::string_view, 8> kItems = {
    "Temperatuur", "Dec/Hex/Bin", "Afstand", "Gewicht", "Oppervlakte", "Volume", "Snelheid", "Preposities",
};
// The window covers rows 9 to 18, so the eight items on rows 10 to 17 just fit between its edges.
constexpr int kWindowTop = 9, kWindowLeft = 3, kWindowHeight = 10, kWindowWidth = 15;
constexpr int kFirstItemRow = 10, kItemColumn = 5;
constexpr int kBarColumn = 4, kBarWidth = 13;  // the window's whole inner width

// These numbers are places in kItems counted from 1; reordering the items means changing them too.
constexpr int kTemperature = 1, kNumberBases = 2;

void drawMenu(Console& console) {
    DrawWindow(console, kWindowTop, kWindowLeft, kWindowHeight, kWindowWidth);
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        console.placeCursor(kFirstItemRow + static_cast<int>(i), kItemColumn);
        console.print(kItems[i]);
    }
}

}  // namespace

void runMainMenu(Console& console, ProgramState& state) {
    drawMenu(console);
    state.MenuPosition = 1;
    // The screens restore what they cover, so the menu is never drawn again.
    for (;;) {
        // Needed on every pass, because the screens leave their own text on the status line.
        StatusMenu(console);
        PickList(console, state, kFirstItemRow, kBarColumn, static_cast<int>(kItems.size()), kBarWidth,
                 state.MenuPosition);
        // Saved before the screen runs, as the lists in it overwrite Selection.
        state.MenuPosition = state.Selection;
        switch (state.Selection) {
            case 0: return;
            case kTemperature: runTemperatureScreen(console, state); break;
            case kNumberBases: runNumberBaseScreen(console, state); break;
            // Items 3 to 8 arrive here with Selection still holding the menu choice, from which
            // the factor screen takes its category.
            default: runFactorScreen(console, state); break;
        }
    }
}

}  // namespace convert
