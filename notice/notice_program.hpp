#pragma once
// The start-up notice: it reads its text file, finds out what the display can do, draws the
// notice screen and chains to the main menu module, handing it a ChainBlock. It reads no
// key, and it ends only by the chain or on an error.

#include "console/machine/console.hpp"

namespace notice {

void runNotice(console::Console& console);

}  // namespace notice
