#pragma once
// The keys a PC keyboard gives, as the terminal's and the Windows console's key mappings
// may give them: any character, or 0 and the scan code of a key the programs know.

#include "console/base/platform.hpp"

namespace console::fuzz {

inline bool aKeyOfThePc(KeyCode key) {
    if (!key.extended()) return true;
    switch (key.scan) {
        case scan::kCtrlAt: case scan::kShiftTab: case scan::kHome: case scan::kUp: case scan::kPageUp:
        case scan::kLeft: case scan::kRight: case scan::kEnd: case scan::kDown: case scan::kPageDown:
        case scan::kInsert: case scan::kDelete: case scan::kF11: case scan::kF12: return true;
        default: return key.scan >= scan::kF1 && key.scan <= scan::kF1 + 9;
    }
}

}  // namespace console::fuzz
