/*
 * Converts a typed temperature to every scale by way of one common value. The chosen scale's
 * factor and offset lead to that value, and each scale's own pair leads back from it, so no table
 * of scale pairs is needed. The list stays open over the outer save area, while the entry and
 * result windows use the inner one in turn.
 */
#include "convert/temperature_screen.hpp"

#include <string>

#include "console/text/number_text.hpp"
#include "convert/line_editor.hpp"
#include "convert/pick_lists.hpp"
#include "convert/status_lines.hpp"
#include "convert/value_windows.hpp"

namespace convert {

using console::Console;

namespace {

using namespace value_windows;

// The entry window's top edge lies on the chosen scale's row in the list, the result window
// one row higher.
constexpr int kListTop = 9, kListWidth = 14;
// The list's width of 14 less its two frame columns.
constexpr int kBarWidth = 12;
constexpr int kValueColumn = 38;

constexpr std::string_view kTemperatureSet = "-0123456789.";
// Six places before the point and four after it, so the results line up on their points.
constexpr std::string_view kResultTemplate = ": ######.####";

}  // namespace

void runTemperatureScreen(Console& console, ProgramState& state) {
    const UnitTables& tables = state.unitTables;
    const int scales = UnitTables::kTemperatureUnits;

    const Window list{kListTop, kListLeft, kListHeight, kListWidth};
    StatusPick(console);
    OpenWindow(console, list, state.outerSaveArea);
    for (int scale = 1; scale <= scales; ++scale) {
        console.placeCursor(kListTop + scale, kListLabelColumn);
        console.print(tables.TempLabel(scale));
    }
    // The first item row is the one below the top edge, matching the rows the labels were printed
    // on.
    PickList(console, state, kListTop + 1, kListBarColumn, scales, kBarWidth, 1);
    if (state.Selection == 0) {
        CloseWindow(console, list, state.outerSaveArea);
        return;
    }
    const int chosen = state.Selection;

    StatusEntry(console);
    const Window entry = entryWindow(chosen);
    OpenWindow(console, entry, state.innerSaveArea);
    console.placeCursor(promptRow(chosen), kTextColumn);
    console.print("Temp. in " + tables.TempLabel(chosen) + ": ");
    // Characters are checked one at a time, not as a number, so an empty text or a lone "-" can
    // reach textToNumber. Esc ends the entry like Enter, and the results still follow.
    const std::string typed = EditLine(console, kTemperatureSet);
    console::Arithmetic& arithmetic = console.arithmetic();
    // Multiply first, then add: with a factor of 1 and an offset of 273.15, an entry of 20 gives
    // 293.15.
    const double kelvin =
        arithmetic.sum(arithmetic.product(tables.TempFactor(chosen), console::textToNumber(typed)),
                       tables.TempOffset(chosen));
    console.statementEnd();
    // Frees the inner save area, which the result window fills next.
    CloseWindow(console, entry, state.innerSaveArea);

    const Window results = resultsWindow(entry.top - 1);
    OpenWindow(console, results, state.innerSaveArea);
    for (int scale = 1; scale <= scales; ++scale) {
        // The steps above undone in reverse order: subtract the offset, then divide by the factor,
        // which must not be zero. For the chosen scale this gives the typed number back, apart
        // from rounding.
        const double result =
            arithmetic.quotient(arithmetic.difference(kelvin, tables.TempOffset(scale)), tables.TempFactor(scale));
        console.statementEnd();
        console.placeCursor(results.top + scale, kTextColumn);
        console.print(tables.TempLabel(scale));
        console.placeCursor(results.top + scale, kValueColumn);
        console.printFormatted(kResultTemplate, result);
    }
    WaitSpace(console);
    // The results go before the list they were opened after, so that the outer restore has the
    // last word.
    CloseWindow(console, results, state.innerSaveArea);
    CloseWindow(console, list, state.outerSaveArea);
}

}  // namespace convert
