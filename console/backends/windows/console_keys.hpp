#pragma once
// The keys a Windows console reports, as the PC keyboard gave them. The console names a key
// by its virtual-key code and the character it typed, if any; the PC's codes come from the
// code where the key is a cursor or function key, from the character otherwise.

#include <cstdint>
#include <optional>

#include "console/base/platform.hpp"

namespace console {

// One key event as ReadConsoleInputW reports it; the numbers are the console's own, so that
// the mapping needs no system header.
struct ConsoleKeyEvent {
    bool down = true;
    std::uint16_t virtualKey = 0;
    char16_t character = 0;
    std::uint32_t controlState = 0;  // the console's SHIFT_PRESSED, LEFT_CTRL_PRESSED, ...
};

// The PC's code of the key, or nothing for an event that is no key of its own (a key let
// go, Shift alone, a character code page 437 lacks).
std::optional<KeyCode> pcKeyOf(const ConsoleKeyEvent& event);

// A key event that pcKeyOf takes for the key, to put a key back into the console's input.
ConsoleKeyEvent consoleKeyEventOf(KeyCode key);

}  // namespace console
