#pragma once
// The unit converter: temperatures, number bases and six categories of units, each chosen
// from a menu; Esc in the menu ends it through the credits.

#include "console/machine/console.hpp"

namespace convert {

void runConvert(console::Console& console);

}  // namespace convert
