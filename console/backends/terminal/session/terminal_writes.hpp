#pragma once
// Writes a signal handler may make too: a terminal that stopped reading holds them up only as
// long as they allow, and never the signals that end the program.

#include <signal.h>

#include <cstddef>

namespace console {

// Writes all of it to a descriptor that may be non-blocking; false when the terminal is gone.
// While it waits for a terminal that stopped reading, only the signals in waitMask stay held,
// so that a signal that ends the program is never held up by it; with a time limit it gives
// up once that has passed, and returns false then too.
bool writeAll(int fd, const char* data, std::size_t size, const sigset_t* waitMask, int limitMilliseconds = -1);
// The same within the time limit on any descriptor: one that can block (a terminal, a pipe)
// and is shared blocking, as the shell gave it, is made non-blocking for that long.
bool writeWithinLimit(int fd, const char* data, std::size_t size, int limitMilliseconds);
// Makes blocking again what writeWithinLimit made non-blocking, for a signal handler that ends
// the program in the middle of it.
void undoNonBlocking();

}  // namespace console
