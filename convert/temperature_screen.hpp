#pragma once
// The temperature screen: pick a scale, type a temperature on it, and read it on all four
// scales, each conversion passing through the kelvin value.

#include "console/machine/console.hpp"
#include "convert/program_state.hpp"

namespace convert {

// Leaves the screen as it found it but for the status line.
void runTemperatureScreen(console::Console& console, ProgramState& state);

}  // namespace convert
