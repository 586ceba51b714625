#pragma once
// The signal side of a terminal session: the handlers that give the terminal back on every
// signal that ends the program, that suspend and resume it, and that note a Ctrl+Break or a
// resize, with the plain data they touch. Everything here is async-signal-safe; signals are
// process-wide, so there is one such state.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

#include "console/files/file_descriptor.hpp"

namespace console {

inline constexpr int kTerminalInput = STDIN_FILENO;
inline constexpr int kTerminalOutput = STDOUT_FILENO;

// Everything the signal handlers touch: set up before they are installed.
struct SignalShared {
    termios found{};
    termios raw{};
    char enter[128]{};  // what sets the screen up again after a suspend
    std::size_t enterLength = 0;
    char leave[128]{};  // what gives the screen back
    std::size_t leaveLength = 0;
    FileDescriptor wakeRead;
    FileDescriptor wakeWrite;
    FileDescriptor realStderr;  // where standard error went before the screen was up
    FileDescriptor captureFd;   // what stands in for it meanwhile
    volatile sig_atomic_t up = 0;  // the terminal is in the screen's settings
    volatile sig_atomic_t restored = 0;
    volatile sig_atomic_t breakPressed = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t resumed = 0;
    struct sigaction previous[NSIG]{};
    bool installed[NSIG]{};
};
extern SignalShared signalShared;

// Writes all of it, unless the terminal is gone.
void writeAll(int fd, const char* data, std::size_t size);
// Puts the terminal in the screen's settings and the screen up.
void takeTerminal();
// Gives the terminal back as found and standard error back where it went, passing on what
// was written to it meanwhile. Only the first call does anything.
void restoreAll();

// The signals held back while a frame is written, so that a restore never lands inside a
// sequence.
sigset_t heldSignals();
void installSignalHandlers();
void uninstallSignalHandlers();

}  // namespace console
