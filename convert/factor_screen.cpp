/*
 * Converts an amount from one unit of a category into the category's units. The source unit is
 * picked from a list, the amount typed in a small window and multiplied by that unit's factor, and
 * the product divided by the factor of each unit shown on the result pages. The list stays open
 * underneath with the outer save area, while the entry and results windows take turns with the
 * inner one.
 */
#include "convert/factor_screen.hpp"

#include <algorithm>
#include <string>

#include "console/text/number_text.hpp"
#include "console/text/text_operations.hpp"
#include "convert/line_editor.hpp"
#include "convert/pick_lists.hpp"
#include "convert/status_lines.hpp"

namespace convert {

using console::Console;

namespace {

// The list and the result pages share the unit list's rows, ten units at a time.
constexpr int kWindowTop = unit_list::kFirstRow - 1, kWindowLeft = 12;
constexpr int kLabelColumn = unit_list::kLabelColumn;
constexpr int kUnitsPerPage = unit_list::kWindowRows;
constexpr int kListWidth = 21;
constexpr int kListSavedColumns = 44;
constexpr int kResultsWidth = 40;
constexpr int kResultsSavedColumns = 42;

constexpr int kEntryTop = 13, kEntryLeft = 11, kEntryHeight = 3, kEntryWidth = 48;
constexpr int kPromptRow = 14, kPromptColumn = 13;
constexpr int kPromptLabelLength = 11;

constexpr int kValueColumn = 26;
constexpr int kBlankedRowLength = 35;  // columns 14 to 48, the label and the value
constexpr std::string_view kFixedTemplate = ": ######.##############";
constexpr std::string_view kExponentTemplate = ": ^^^^#.###############";
constexpr double kSmallestFixed = 1E-5;    // exclusive
constexpr double kLargestFixed = 100000;   // exclusive

constexpr std::string_view kAmountSet = "-0123456789.";

void showResult(Console& console, int row, double result) {
    // The signed value is compared, so zero and negative results take the exponent form whatever
    // their size: 36.6 prints fixed, -40 as "%-40 ".
    const bool fixed = result > kSmallestFixed && result < kLargestFixed;
    console.placeCursor(row, kValueColumn);
    console.printFormatted(fixed ? kFixedTemplate : kExponentTemplate, result);
}

}  // namespace

void runFactorScreen(Console& console, ProgramState& state) {
    // Taken before the unit list runs, because Selection then carries the chosen unit instead of
    // the menu entry; entry 3 gives category 1.
    state.Category = state.Selection - 2;
    const UnitTables& tables = state.unitTables;
    const int category = state.Category;
    const int count = tables.UnitCount(category);
    // More than ten units scroll in a list of ten and fill pages of ten.
    const int windowHeight = std::min(count, kUnitsPerPage) + 2;

    const Window list{kWindowTop, kWindowLeft, windowHeight, kListWidth, kListSavedColumns};
    const Window entry{kEntryTop, kEntryLeft, kEntryHeight, kEntryWidth};
    const Window results{kWindowTop, kWindowLeft, windowHeight, kResultsWidth, kResultsSavedColumns};

    StatusPick(console);
    OpenWindow(console, list, state.outerSaveArea);
    for (int unit = 1; unit <= std::min(count, kUnitsPerPage); ++unit) {
        console.placeCursor(kWindowTop + unit, kLabelColumn);
        console.print(tables.UnitLabel(unit, category));
    }
    if (count <= kUnitsPerPage)
        PickList(console, state, unit_list::kFirstRow, unit_list::kBarColumn, count, unit_list::kBarWidth, 1);
    else
        ScrollList(console, state, count);
    // 0 means no unit was chosen; only the list window is open at this point, so only that one is
    // closed.
    if (state.Selection == 0) {
        CloseWindow(console, list, state.outerSaveArea);
        return;
    }
    const int chosen = state.Selection;

    StatusEntry(console);
    OpenWindow(console, entry, state.innerSaveArea);
    console.placeCursor(kPromptRow, kPromptColumn);
    console.print("Aantal " + console::firstCharacters(tables.UnitLabel(chosen, category), kPromptLabelLength) +
                  " : ");
    // A text that holds no number, such as "--5", counts as 0 and still leads to the results.
    const std::string amount = EditLine(console, kAmountSet);
    // The amount in the category's reference unit.
    const double reference =
        console.arithmetic().product(tables.UnitFactor(chosen, category), console::textToNumber(amount));
    console.statementEnd();
    CloseWindow(console, entry, state.innerSaveArea);

    // The entry window is closed by now, so its save area can serve this one.
    OpenWindow(console, results, state.innerSaveArea);
    for (int pageStart = 0; pageStart < count; pageStart += kUnitsPerPage) {
        // A later page starts on a fresh window: a short result (a negative amount's overflow
        // form) would otherwise stand next to the digits of the longer one before it.
        if (pageStart > 0) DrawWindow(console, results.top, results.left, results.height, results.width);
        // With 23 units the third page runs over units 21 to 30: three are printed and the other
        // seven rows blanked. With ten units or fewer the window is only as high as its units
        // need, so nothing is written below them.
        for (int unit = pageStart + 1; unit <= pageStart + kUnitsPerPage; ++unit) {
            const int row = kWindowTop + unit - pageStart;
            if (unit <= count) {
                console.placeCursor(row, kLabelColumn);
                console.print(tables.UnitLabel(unit, category));
                // An amount of 2 in a unit of factor 1000 makes the reference 2000, which a unit
                // of factor 100 shows as 20.
                const double result = console.arithmetic().quotient(reference, tables.UnitFactor(unit, category));
                console.statementEnd();
                showResult(console, row, result);
            } else if (count > kUnitsPerPage) {
                console.placeCursor(row, kLabelColumn);
                console.print(console::blanks(kBlankedRowLength));
            }
        }
        WaitSpace(console);
    }
    // Closed in reverse order of opening, since the results were drawn over the list.
    CloseWindow(console, results, state.innerSaveArea);
    CloseWindow(console, list, state.outerSaveArea);
}

}  // namespace convert
