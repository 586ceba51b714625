#pragma once
// The converter's start: title bar, status row, background pattern and the title window.

#include "console/machine/console.hpp"
#include "convert/program_state.hpp"

namespace convert {

// Prepares the screen the whole run keeps, makes the unit tables ready and shows the title
// window for three seconds. Keys typed meanwhile are thrown away.
void startUp(console::Console& console, ProgramState& state);

}  // namespace convert
