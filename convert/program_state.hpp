#pragma once
// What the converter's routines share for the whole run.

#include "convert/screen_primitives.hpp"
#include "convert/unit_tables.hpp"

namespace convert {

struct ProgramState {
    // The choice a list hands back: the item number from 1, or 0 after Esc.
    int Selection = 0;
    // The factor category the factor-table screen shows, 1 to 6.
    int Category = 0;
    // The main-menu item the bar starts on: the last choice.
    int MenuPosition = 1;
    // Under a screen's first window, and under the windows drawn over it.
    SaveArea outerSaveArea;
    SaveArea innerSaveArea;
    UnitTables unitTables;
};

}  // namespace convert
