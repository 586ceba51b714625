#pragma once
// The screen of the six factor categories: pick a unit, type an amount in it, and read the
// amount in every unit of the category, ten units a page.

#include "console/machine/console.hpp"
#include "convert/program_state.hpp"

namespace convert {

// Entered with the main-menu choice (3 to 8) in Selection; shows Category Selection - 2.
// Leaves the screen as it found it but for the status line.
void runFactorScreen(console::Console& console, ProgramState& state);

}  // namespace convert
