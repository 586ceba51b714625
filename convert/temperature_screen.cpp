#include "convert/temperature_screen.hpp"

#include <string>

#include "console/text/number_text.hpp"
#include "convert/line_editor.hpp"
#include "convert/pick_lists.hpp"
#include "convert/status_lines.hpp"

namespace convert {

using console::Console;

namespace {

constexpr int kListTop = 9, kListLeft = 15, kListHeight = 6, kListWidth = 14;
constexpr int kLabelColumn = 17;
constexpr int kBarColumn = 16, kBarWidth = 12;

// The entry and result windows move with the chosen scale s: the entry window's top edge
// lies on the chosen scale's row in the list, the result window one row higher.
constexpr int kWindowLeft = 25;
constexpr int kEntryHeight = 3, kEntryWidth = 43;
constexpr int kResultsHeight = 6, kResultsWidth = 38;
constexpr int kTextColumn = 27;
constexpr int kValueColumn = 38;

constexpr std::string_view kTemperatureSet = "-0123456789.";
constexpr std::string_view kResultTemplate = ": ######.####";

}  // namespace

void runTemperatureScreen(Console& console, ProgramState& state) {
    const UnitTables& tables = state.unitTables;
    const int scales = UnitTables::kTemperatureUnits;

    const Window list{kListTop, kListLeft, kListHeight, kListWidth};
    StatusPick(console);
    OpenWindow(console, list, state.outerSaveArea);
    for (int scale = 1; scale <= scales; ++scale) {
        console.placeCursor(kListTop + scale, kLabelColumn);
        console.print(tables.TempLabel(scale));
    }
    PickList(console, state, kListTop + 1, kBarColumn, scales, kBarWidth, 1);
    if (state.Selection == 0) {
        CloseWindow(console, list, state.outerSaveArea);
        return;
    }
    const int chosen = state.Selection;

    StatusEntry(console);
    const Window entry{chosen + 9, kWindowLeft, kEntryHeight, kEntryWidth};
    OpenWindow(console, entry, state.innerSaveArea);
    console.placeCursor(entry.top + 1, kTextColumn);
    console.print("Temp. in " + tables.TempLabel(chosen) + ": ");
    const std::string typed = EditLine(console, kTemperatureSet);
    const double kelvin = tables.TempFactor(chosen) * console::textToNumber(typed) + tables.TempOffset(chosen);
    console.statementEnd();
    CloseWindow(console, entry, state.innerSaveArea);

    const Window results{chosen + 8, kWindowLeft, kResultsHeight, kResultsWidth};
    OpenWindow(console, results, state.innerSaveArea);
    for (int scale = 1; scale <= scales; ++scale) {
        const double result = (kelvin - tables.TempOffset(scale)) / tables.TempFactor(scale);
        console.statementEnd();
        console.placeCursor(results.top + scale, kTextColumn);
        console.print(tables.TempLabel(scale));
        console.placeCursor(results.top + scale, kValueColumn);
        console.printFormatted(kResultTemplate, result);
    }
    WaitSpace(console);
    CloseWindow(console, results, state.innerSaveArea);
    CloseWindow(console, list, state.outerSaveArea);
}

}  // namespace convert
