#pragma once
// The signal side of a terminal session: the handlers that give the terminal back on every
// signal that ends the program, that suspend and resume it, and that note a Ctrl+Break or a
// resize, with the plain data they touch. Everything here is async-signal-safe; signals are
// process-wide, so there is one such state.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/system/file_descriptor.hpp"

namespace console {

inline constexpr int kTerminalInput = STDIN_FILENO;
inline constexpr int kTerminalOutput = STDOUT_FILENO;

// The longest sequence that sets the screen up or gives it back: room for a whole terminfo
// entry's strings in its compiled form.
inline constexpr std::size_t kLongestScreenSequence = 4096;

// Everything the signal handlers touch: set up before they are installed.
struct SignalShared {
    termios found{};
    termios raw{};
    char enter[kLongestScreenSequence]{};  // what sets the screen up again after a suspend
    std::size_t enterLength = 0;
    char leave[kLongestScreenSequence]{};  // what gives the screen back
    std::size_t leaveLength = 0;
    FileDescriptor ownOutput;      // the terminal's output on a file description of our own
    int output = kTerminalOutput;  // what the terminal is written on: that, non-blocking, if it could be had
    FileDescriptor wakeRead;
    FileDescriptor wakeWrite;
    FileDescriptor realStderr;  // where standard error went before the screen was up
    FileDescriptor captureFd;   // what stands in for it meanwhile
    int passOnFd = -1;          // where what it caught is passed on: the output when it is the same terminal
    volatile sig_atomic_t madeNonBlocking = -1;  // the descriptor writeWithinLimit made non-blocking
    volatile sig_atomic_t flagsBefore = 0;       // and its flags before
    volatile sig_atomic_t up = 0;  // the terminal is in the screen's settings
    volatile sig_atomic_t restored = 0;
    volatile sig_atomic_t breakPressed = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t resumed = 0;
    // Answers to the program's questions still on their way, and until when (CLOCK_MONOTONIC,
    // in milliseconds) a restore waits for them; what it reads meanwhile.
    volatile sig_atomic_t answersAwaited = 0;
    std::atomic<std::int64_t> answersDueMilliseconds{0};
    std::uint8_t drained[4096]{};
    // Whether bytes may go back into the terminal's input, as asked at the start.
    bool inputMayBePutBack = false;
    struct sigaction previous[NSIG]{};
    bool installed[NSIG]{};
};
extern SignalShared signalShared;

// Every signal whose default action ends the program, besides Ctrl+Break and the crashes; the
// system's own beyond POSIX's (the real-time signals, numbered only at run time) end it too.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                                         SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGTRAP};
template <typename Visit>
void forEachEndingSignal(Visit visit) {
    for (const int signal : kEndingSignals) visit(signal);
    terminal_compat::forEachSystemEndingSignal(visit);
}

// Whether nothing could continue the program after a stop: its process group is orphaned,
// with no shell of the session outside it to bring it back, and the kernel would not even
// stop it.
bool nothingCanResume();

// Whether the signal was ignored when the program started (nohup, a background job).
bool ignoredAtStart(int signal);

// Whether the terminal is this process's to set: its process group has it in the foreground,
// or it is no controlling terminal of the process (setsid -w, su -c), so that no job control
// can have given it to another.
bool terminalInForeground();

// The crash signals, a fault's and abort's: their handlers let a fault recur.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The time on CLOCK_MONOTONIC in milliseconds.
std::int64_t monotonicMilliseconds();
// The signals held back while a frame is written, so that a restore never lands inside a
// sequence.
sigset_t heldSignals();
// What stays held while a frame's write waits for the terminal: all but the signals that end
// the program. One of those may then land inside a sequence; the Esc that begins the restore
// cancels any sequence a terminal was in the middle of.
sigset_t heldWhileWaiting(const sigset_t& before);
// Takes the signal's default action as if it had never been handled: unblocked and raised,
// it ends or stops the process before this returns, or is ignored.
void takeDefaultAction(int signal);
// Ends the program as the signal's default action would, with its exit status where that
// action does not end it.
[[noreturn]] void endByDefaultAction(int signal);
// The terminal hung up (POLLHUP, EIO) though no SIGHUP came (it is ignored, or the terminal
// is not the controlling one): the program ends as that signal's default action would.
[[noreturn]] void endOnHangUp();
void installSignalHandlers();
void uninstallSignalHandlers();

}  // namespace console
