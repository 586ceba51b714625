#pragma once
// What the notice finds out about the display before it draws: the display type from the
// equipment byte, and the best graphics mode with its size in pixels.

#include "console/machine/console.hpp"
#include "notice/chain_block.hpp"

namespace notice {

// DisplayType: bits 4 and 5 of the equipment byte, 0 to 3.
void readDisplayType(console::Console& console, ChainBlock& block);

// GraphicsMode: the highest mode from 12 down that the display takes, tried under an error
// trap that turns each refusal into the next lower number; 0 when none is taken. Its size in
// pixels goes to GraphicsWidth and GraphicsHeight, measured through a graphics window. The
// trap is off again afterwards; the display is left in the mode found.
void probeGraphics(console::Console& console, ChainBlock& block);

}  // namespace notice
