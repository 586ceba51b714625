// The keeper's decisions once the module it waits for stops or ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include "console/backends/terminal/chain_keeper.hpp"

namespace console::testing {
namespace {

using Kind = KeeperStep::Kind;

TEST(ChainKeeper, StepsForEveryWayTheModuleStopsOrEnds) {
    struct Case {
        int waitStatus;
        bool foreground;
        bool givenBack;
        bool resumable;
        Kind kind;
        bool giveTerminalBack;
        int signal;  // the stop signal, or the one to end by
        int exitStatus;
        const char* why;
    };
    const Case cases[] = {
        {W_EXITCODE(0, 0), true, true, true, Kind::end, false, 0, 0, "a module of ours that gave the terminal back"},
        {W_EXITCODE(3, 0), true, false, true, Kind::end, true, 0, 3, "a foreign module that left it raw"},
        {W_EXITCODE(0, SIGABRT), true, false, true, Kind::end, true, SIGABRT, 128 + SIGABRT, "a crash in the foreground"},
        {W_EXITCODE(0, SIGTERM), false, false, true, Kind::end, false, SIGTERM, 128 + SIGTERM,
         "kill %1 of a stopped chain: bash at its prompt has the terminal"},
        {W_EXITCODE(7, 0), false, false, true, Kind::end, false, 0, 7, "a module that ended in the background"},
        {W_EXITCODE(0, SIGKILL), true, true, true, Kind::end, false, SIGKILL, 128 + SIGKILL,
         "killed after giving the terminal back"},
        {W_STOPCODE(SIGTSTP), true, true, true, Kind::stopAlong, false, SIGTSTP, 0, "Ctrl+Z in the module"},
        {W_STOPCODE(SIGSTOP), true, false, true, Kind::stopAlong, false, SIGSTOP, 0, "SIGSTOP to the module"},
        {W_STOPCODE(SIGTTIN), false, false, true, Kind::stopAlong, false, SIGTTIN, 0, "a read from the background"},
        {W_STOPCODE(SIGTSTP), true, true, false, Kind::waitOn, false, 0, 0, "nothing could continue the job"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const KeeperStep step = keeperStep({c.waitStatus, c.foreground, c.givenBack, c.resumable});
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.giveTerminalBack, c.giveTerminalBack);
        EXPECT_EQ(c.kind == Kind::stopAlong ? step.stopSignal : step.endSignal, c.signal);
        EXPECT_EQ(step.exitStatus, c.exitStatus);
    }
}

}  // namespace
}  // namespace console::testing
