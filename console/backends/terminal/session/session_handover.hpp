#pragma once
// The session's part of what a chain hands on: the next program carries the session on
// instead of setting the terminal up again.

#include <termios.h>

namespace console {

struct SessionHandover {
    termios found{};                // the terminal settings before the first program started
    bool alternateScreen = false;   // whether the screen is up on the terminal's alternate screen
    int realStandardError = -1;     // the descriptor the real standard error is kept on, or -1
};

}  // namespace console
