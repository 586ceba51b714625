#pragma once
// What the mouse did in a Windows console, as the pointer event it stands for: a press of the
// main button, or a turn of the wheel, over a cell of the 80 x 25 screen. The console reports
// the buttons held after each change, so a press is the main button held that was not before.

#include <cstdint>
#include <optional>

#include "console/base/pointer_event.hpp"

namespace console {

// One mouse event as ReadConsoleInputW reports it; the numbers are the console's own, so that
// the mapping needs no system header.
struct ConsoleMouseEvent {
    int x = 0;  // the cell in the screen buffer, from 0
    int y = 0;
    std::uint32_t buttonState = 0;  // FROM_LEFT_1ST_BUTTON_PRESSED, ...; the wheel's turn in the high word
    std::uint32_t eventFlags = 0;   // MOUSE_MOVED, DOUBLE_CLICK, MOUSE_WHEELED, MOUSE_HWHEELED
};

// The pointer event, or nothing (a release, motion, another button, the wheel sideways, a
// place beyond the screen); heldBefore is the buttonState of the event before it.
std::optional<PointerEvent> pointerEventOf(const ConsoleMouseEvent& event, std::uint32_t heldBefore);
// The buttons held after the event: a wheel's event carries its turn where the others carry
// the buttons, and changes none.
std::uint32_t buttonsHeldAfter(const ConsoleMouseEvent& event, std::uint32_t heldBefore);

}  // namespace console
