#pragma once
// The keeper the first program of a chain leaves behind on the terminal: whatever the chain's
// modules do, the terminal is given back as that program found it.

#include <cstdint>
#include <span>

#include "console/base/error.hpp"

namespace console {

// Before the first program of a chain starts a module: the process splits in two; the child
// returns to become the module, the parent stays behind as its keeper and never returns. When
// the module ends, however it ends, the keeper gives the terminal back as found if the module
// did not, passes on the standard error the module wrote meanwhile (its head and tail when it
// is long, for a bounded time, or until a signal that ends a program ends the keeper by it),
// leaves a relay behind for a child of the module that still holds its standard error,
// then ends with the module's exit status or by its signal: a module that is no
// program of ours, or one that crashes at once, leaves the terminal as the first program found
// it. Every signal a process sends the keeper goes on to the module, the crash signals too;
// should the keeper die, the module gets a SIGHUP, and the keeper never leaves a core. Without
// a process for the keeper the chain is refused with error 258 before anything of the module
// runs, so that the program's own ending gives the terminal back.
// The module's program, in memory, is given up in the keeper.
void leaveKeeperBehind(std::span<const std::uint8_t> program, RaiseSite where = RaiseSite::current());

// What the keeper sees when the module it waits for stopped or ended.
struct KeeperSees {
    int waitStatus = 0;       // as waitpid gives it
    bool foreground = false;  // the terminal is the keeper's to set (terminalInForeground)
    bool givenBack = false;   // the terminal is in the settings found at the start
    bool resumable = true;    // something could continue a stopped job
    bool standardErrorOnTerminal = true;  // where the module's standard error is passed on
};

// What it does then.
struct KeeperStep {
    enum class Kind { waitOn, stopAlong, end };
    Kind kind = Kind::waitOn;
    int stopSignal = 0;             // stopAlong: the module's stop signal, so the shell sees the job stopped
    bool giveTerminalBack = false;  // end: first the terminal back as found, never from the background
    bool passOnStandardError = false;  // end: what the module wrote there, never onto the terminal from the background
    int endSignal = 0;              // end: the module's signal to end by, or 0
    int exitStatus = 0;             // end without a signal: the module's exit status
};

KeeperStep keeperStep(const KeeperSees& sees);

}  // namespace console
