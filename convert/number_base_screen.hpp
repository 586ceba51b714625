#pragma once
// The number-base screen: pick decimal, hexadecimal, binary or octal, type a whole number in
// it, and read the same 16-bit word in all four bases.

#include "console/machine/console.hpp"
#include "convert/program_state.hpp"

namespace convert {

// Leaves the screen as it found it but for the status line.
void runNumberBaseScreen(console::Console& console, ProgramState& state);

}  // namespace convert
