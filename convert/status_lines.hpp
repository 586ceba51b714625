#pragma once
// The status lines of row 25: each screen's key help and messages, in black on light grey.

#include "console/machine/console.hpp"

namespace convert {

void StatusEntry(console::Console& console);  // "Voer een waarde in"
void StatusRange(console::Console& console);  // the range note of the number bases
void StatusPick(console::Console& console);   // the keys of a pick list
void StatusMenu(console::Console& console);   // the main menu's keys, with author and publisher

// "<SPATIE> vervolg", then waits for the Space bar alone. Keys typed before it are thrown
// away, so a page is never skipped by a key meant for the page before.
void WaitSpace(console::Console& console);

}  // namespace convert
