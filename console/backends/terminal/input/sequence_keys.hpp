#pragma once
// The PC keys that the fixed forms of a terminal's key sequences stand for, whatever its
// terminfo entry says.

#include <cstdint>
#include <optional>

#include "console/base/key_code.hpp"

namespace console {

// An ordinary key, as one character; a cursor or function key, as 0 and its scan code.
inline KeyCode ordinary(std::uint8_t character) { return KeyCode{character, 0}; }
inline KeyCode extended(std::uint8_t scanCode) { return KeyCode{0, scanCode}; }

// The cursor keys by the final letter they share in the CSI and SS3 forms.
std::optional<KeyCode> cursorKey(std::uint8_t final);
// The keys of the "CSI number ~" form (vt220 and xterm; 7 and 8 are rxvt's Home and End).
std::optional<KeyCode> tildeKey(int number);
// The keypad in application mode sends SS3 and a letter for its keys.
std::optional<KeyCode> applicationKeypadKey(std::uint8_t final);

}  // namespace console
