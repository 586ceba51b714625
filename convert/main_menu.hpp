#pragma once
// The category menu and the loop that runs the chosen category's screen.

#include "console/machine/console.hpp"
#include "convert/program_state.hpp"

namespace convert {

// Draws the menu and runs the chosen screens until Esc is pressed in the menu.
void runMainMenu(console::Console& console, ProgramState& state);

}  // namespace convert
