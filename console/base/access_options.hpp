#pragma once
// What the user asks of the pointer and the cursor, the same in every backend, read once from
// the environment by the runner: KAM_MOUSE=off leaves the mouse to the terminal or the console
// (its own selection, as before), and KAM_SCREEN_READER=1 puts the cursor on the selected item's
// first cell whenever a list is shown, where screen readers and braille displays follow it.

#include <utility>

#include "console/base/platform.hpp"

namespace console {

struct AccessOptions {
    bool mouse = true;
    bool screenReader = false;
};

AccessOptions accessOptionsFromEnvironment();

// Where the cursor is shown, as row and column: for a screen reader on the selected item's
// first cell while a list is shown; otherwise where the program put it.
std::pair<int, int> cursorShown(const Frame& frame, const AccessOptions& options);

}  // namespace console
