/*
 * Draws the credits and returns once a key is waiting.
 */
#include "convert/credits.hpp"

#include <string>

#include "console/base/pc_palette.hpp"
#include "console/text/text_operations.hpp"
#include "convert/convert_texts.hpp"

namespace convert {

void showCredits(console::Console& console) {
    using namespace console::colour;
    console.clearScreen();
    console.selectScreenMode(0, 0, 0, 0);
    console.setColours(kYellow, kBlack);
    console.placeCursor(10, 2);
    console.printLine(console::blanks(14) + std::string(texts::kAuthorCredit));
    console.placeCursor(12, 16);
    console.print(texts::kCreditsNotice);
    // Tests for a key without reading it, so one already waiting on entry ends the screen at once.
    while (!console.keyWaiting()) {
    }
    console.placeCursor(14, 1);
}

}  // namespace convert
