#pragma once
// The terminal given back as found, on the session's end, a signal's or the keeper's, and
// taken again after a suspend. Everything here is async-signal-safe.

#include "console/backends/terminal/session/standard_error_pass_on.hpp"

namespace console {

// Puts the terminal in the screen's settings and the screen up.
void takeTerminal();
// Gives the terminal back as found and standard error back where it went, passing on what
// was written to it meanwhile. Only the first call does anything.
void restoreAll();
// Its first half: the terminal back as found, the restore marked done. The keeper passes on
// more than the second half does.
void restoreTerminal();
// Its second half: standard error back where it went, what its capture file holds passed on
// (head and tail when it is long).
void giveStandardErrorBack(StandardErrorPassOn& passOn);
// The screen given back and the settings as found, where the screen is up; a suspend does
// only this.
void giveTerminalBack();

}  // namespace console
