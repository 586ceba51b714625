/*
 * Turns one wait status and what the keeper sees of the terminal into its next step, making no
 * system call itself.
 */
#include <sys/wait.h>

#include "console/backends/terminal/chain/chain_keeper.hpp"

namespace console {

KeeperStep keeperStep(const KeeperSees& sees) {
    KeeperStep step;
    if (WIFSTOPPED(sees.waitStatus)) {
        if (sees.resumable) step.kind = KeeperStep::Kind::stopAlong, step.stopSignal = WSTOPSIG(sees.waitStatus);
        return step;
    }
    if (WIFCONTINUED(sees.waitStatus)) return step;
    step.kind = KeeperStep::Kind::end;
    step.giveTerminalBack = sees.foreground && !sees.givenBack;
    // From the background the errors still go out where standard error is not the terminal, a file
    // for example.
    step.passOnStandardError = sees.foreground || !sees.standardErrorOnTerminal;
    if (WIFSIGNALED(sees.waitStatus)) {
        step.endSignal = WTERMSIG(sees.waitStatus);
        // An end by signal 9 gives 137, as a shell reports it.
        step.exitStatus = 128 + step.endSignal;
    } else {
        step.exitStatus = WIFEXITED(sees.waitStatus) ? WEXITSTATUS(sees.waitStatus) : 1;
    }
    return step;
}

}  // namespace console
