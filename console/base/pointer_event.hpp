#pragma once
// What a pointer did on the screen, as a backend reports it: a mouse button pressed or the
// wheel turned over a cell, or a tap on a touch screen (a press). The console turns it into
// the keys it stands for, so that the programs read keys only, as they always did.

#include <cstdint>

namespace console {

enum class PointerAction : std::uint8_t {
    press,      // the main button, or a tap
    wheelUp,
    wheelDown,
};

struct PointerEvent {
    int row = 1;     // 1 to 25
    int column = 1;  // 1 to 80
    PointerAction action = PointerAction::press;
    friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

}  // namespace console
