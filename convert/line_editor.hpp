#pragma once
// The line editor every number is typed in.

#include <string>
#include <string_view>

#include "console/machine/console.hpp"

namespace convert {

// Reads up to 18 characters of the allowed set at the cursor, with an underscore as the
// typing mark; Backspace takes the last one back. Letters are taken in upper case. Enter and
// Esc both end the entry and give the text typed so far; every other key is dropped without
// a sound. Keys typed ahead are read as input.
std::string EditLine(console::Console& console, std::string_view allowedSet);

}  // namespace convert
