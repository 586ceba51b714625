/*
 * Asks for a number until one passes the range test, placing the prompt afresh on each round. The
 * text from EditLine gets the base prefix before it is converted. The first test gives the range
 * note and empties the text; the second then decides whether to return.
 */
#include "convert/value_entry.hpp"

#include "console/text/number_text.hpp"
#include "convert/line_editor.hpp"
#include "convert/status_lines.hpp"
#include "convert/value_windows.hpp"

namespace convert {

namespace {
constexpr double kLargestValue = 65534;
constexpr double kFirstTooLarge = 65535;
constexpr double kRangeNoteSeconds = 3;
}  // namespace

EnteredValue EnterValue(console::Console& console, const ProgramState& state, std::string_view allowedSet,
                        std::string_view prefix) {
    for (;;) {
        console.placeCursor(value_windows::promptRow(state.Selection), value_windows::kTextColumn);
        console.print("Waarde : ");
        EnteredValue entered;
        entered.text = EditLine(console, allowedSet);
        entered.value = console::textToNumber(std::string(prefix) + entered.text);
        console.statementEnd();

        if ((!entered.text.empty() && entered.value == 0) || entered.value < 0 || entered.value > kLargestValue) {
            console.beep();
            StatusRange(console);
            console.pause(kRangeNoteSeconds);
            StatusEntry(console);
            // Emptying the text lets a typed 0 through the test below as an empty entry; a decimal
            // 70000 still fails there and is asked for again.
            entered.text.clear();
        }
        if (entered.value >= 0 && entered.value < kFirstTooLarge && (entered.value != 0 || entered.text.empty()))
            return entered;
    }
}

}  // namespace convert
