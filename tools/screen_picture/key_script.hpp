#pragma once
// A key script for a scripted run, written as words between blanks:
//
//   ENTER ESC SPACE UP DOWN BKSP   one key each
//   WAIT=<seconds>                 the next key comes that long after the last one (waits in
//                                  a row add up); at the end of the script: the picture is
//                                  taken that long after the last key
//   any other word                 typed, character by character
//
// The first key comes at once, every next one a tenth of a second after the one before
// unless a WAIT says otherwise.
// Throws std::invalid_argument for a WAIT whose seconds are not a number of 0 or more.

#include <optional>
#include <string_view>
#include <vector>

#include "console/base/platform.hpp"

namespace screen_picture {

struct TimedKey {
    console::MachineTime at;
    console::KeyCode key;
};

struct KeyScript {
    std::vector<TimedKey> keys;
    // Set when the script ends on a WAIT: the moment to take the picture, whether or not the
    // program waits for a key then.
    std::optional<console::MachineTime> pictureAt;
};

inline constexpr console::MachineTime kKeyGap = std::chrono::milliseconds(100);

KeyScript parseKeyScript(std::string_view text);

}  // namespace screen_picture
