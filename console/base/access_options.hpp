#pragma once
// What the user asks of the pointer and the cursor, the same in every backend, read once from
// the environment by the runner: KAM_MOUSE=off leaves the mouse to the terminal or the console
// (its own selection, as before), and KAM_SCREEN_READER=1 puts the cursor on the selected item's
// first cell whenever a list is shown, where screen readers and braille displays follow it.

#include "console/base/platform.hpp"

namespace console {

struct AccessOptions {
    bool mouse = true;
    bool screenReader = false;
};

AccessOptions accessOptionsFromEnvironment();

// The frame as a screen reader is shown it: while a list is shown, the cursor on the selected
// item's first cell; with no list, where the program put it.
void putCursorOnSelection(Frame& frame);

}  // namespace console
