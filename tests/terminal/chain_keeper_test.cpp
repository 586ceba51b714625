// The keeper's decisions once the module it waits for stops or ends, and the bounded capture
// of the module's standard error it passes on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "console/backends/terminal/chain/chain_keeper.hpp"
#include "console/backends/terminal/session/standard_error_capture.hpp"

namespace console::testing {
namespace {

using Kind = KeeperStep::Kind;

// Two tables test the keeper's decision and the capture of standard error without a child process
// or a terminal. The first builds wait statuses with the W_EXITCODE and W_STOPCODE macros and
// hands them to keeperStep with the facts about the job. The second cuts a generated text into
// pieces for a BoundedCapture and compares what passOn delivers with slices of that text.
TEST(ChainKeeper, StepsForEveryWayTheModuleStopsOrEnds) {
    struct Case {
        int waitStatus;
        bool foreground;
        bool givenBack;
        bool resumable;
        bool errorsOnTerminal;
        Kind kind;
        bool giveTerminalBack;
        bool passOnErrors;
        int signal;  // the stop signal, or the one to end by
        int exitStatus;
        const char* why;
    };
    // An ending by a signal expects 128 plus its number, so SIGABRT, 6, gives 134. The terminal is
    // given back only after an ending in the foreground where the module had not done so itself.
    // Errors are held back for an ending in the background while they would go to the terminal,
    // and for every stop.
    const Case cases[] = {
        {W_EXITCODE(0, 0), true, true, true, true, Kind::end, false, true, 0, 0,
         "a module of ours that gave the terminal back"},
        {W_EXITCODE(3, 0), true, false, true, true, Kind::end, true, true, 0, 3, "a foreign module that left it raw"},
        {W_EXITCODE(0, SIGABRT), true, false, true, true, Kind::end, true, true, SIGABRT, 128 + SIGABRT,
         "a crash in the foreground"},
        {W_EXITCODE(0, SIGTERM), false, false, true, true, Kind::end, false, false, SIGTERM, 128 + SIGTERM,
         "kill %1 of a stopped chain: bash at its prompt has the terminal"},
        {W_EXITCODE(0, SIGTERM), false, false, true, false, Kind::end, false, true, SIGTERM, 128 + SIGTERM,
         "the same with standard error in a file: written there all the same"},
        {W_EXITCODE(7, 0), false, false, true, true, Kind::end, false, false, 0, 7,
         "a module that ended in the background"},
        {W_EXITCODE(0, SIGKILL), true, true, true, true, Kind::end, false, true, SIGKILL, 128 + SIGKILL,
         "killed after giving the terminal back"},
        {W_STOPCODE(SIGTSTP), true, true, true, true, Kind::stopAlong, false, false, SIGTSTP, 0, "Ctrl+Z in the module"},
        {W_STOPCODE(SIGSTOP), true, false, true, true, Kind::stopAlong, false, false, SIGSTOP, 0,
         "SIGSTOP to the module"},
        {W_STOPCODE(SIGTTIN), false, false, true, true, Kind::stopAlong, false, false, SIGTTIN, 0,
         "a read from the background"},
        {W_STOPCODE(SIGTSTP), true, true, false, true, Kind::waitOn, false, false, 0, 0,
         "nothing could continue the job"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The braces fill the facts by position, and four of them are bools in a row: a swapped
        // pair would still compile.
        const KeeperStep step = keeperStep({c.waitStatus, c.foreground, c.givenBack, c.resumable, c.errorsOnTerminal});
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.giveTerminalBack, c.giveTerminalBack);
        EXPECT_EQ(step.passOnStandardError, c.passOnErrors);
        // One expected signal serves two fields. A waitOn step is checked through endSignal, which
        // must be 0.
        EXPECT_EQ(c.kind == Kind::stopAlong ? step.stopSignal : step.endSignal, c.signal);
        EXPECT_EQ(step.exitStatus, c.exitStatus);
    }
}

// What passes on of a capture: all of it while it fits, else its head and tail whole with the
// count of the bytes between them, those it skipped unseen among them.
TEST(BoundedCapture, KeepsHeadAndTailAndCountsWhatItLeftOut) {
    struct Case {
        std::size_t written;
        std::size_t chunk;  // written in pieces of this size
        std::size_t skipAt = 0;  // where skipped bytes begin, once the head is whole
        std::size_t skipped = 0;
        const char* why;
    };
    const Case cases[] = {
        {10, 10, 0, 0, "a short message"},
        {kCapturedHead + kCapturedTail, 4096, 0, 0, "exactly what fits"},
        {kCapturedHead + kCapturedTail + 1, 4096, 0, 0, "one byte too many"},
        {3 * 1000 * 1000 + 7, 65536, 0, 0, "a flood in a pipe's reads"},
        {kCapturedHead + 3 * kCapturedTail + 5, kCapturedHead + 3 * kCapturedTail + 5, 0, 0, "a flood in one write"},
        {kCapturedHead + kCapturedTail + 100, 1, 0, 0, "a byte at a time"},
        {kCapturedHead + 5 * kCapturedTail, 4096, kCapturedHead, 3 * kCapturedTail, "skipped right after the head"},
        {kCapturedHead + 4 * kCapturedTail + 7, 1000, kCapturedHead + kCapturedTail + 1000, kCapturedTail + 3,
         "skipped once the tail's ring went round"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string written;
        // The 7 runs through all 26 letters and at / 251 shifts the pattern by one every 251
        // bytes, so a head or tail cut at the wrong place differs from the expected slice. Byte 0
        // is 'a', byte 1 is 'h', and byte 251 is 'q' where it would be 'p' without the shift.
        for (std::size_t at = 0; at < c.written; ++at) written += static_cast<char>('a' + (at * 7 + at / 251) % 26);
        static BoundedCapture capture;
        // The same object serves every case, so the assignment has to clear the bytes and counts
        // of the case before.
        capture = BoundedCapture{};
        for (std::size_t at = 0; at < written.size();) {
            if (c.skipped > 0 && at == c.skipAt) {
                // The capture learns only the number of these bytes, while at moves over them in
                // the text, so the expected tail and count still include them.
                capture.skip(c.skipped);
                at += c.skipped;
                continue;
            }
            // A piece that would run over skipAt ends there, or the equality test above would miss
            // it: from 2000 with chunk 1000 and skipAt 2500, it stops at 2500. Without a skip
            // skipAt is 0 and pieces keep their full size.
            const std::size_t until = at < c.skipAt ? std::min(at + c.chunk, c.skipAt) : at + c.chunk;
            capture.add(written.data() + at, std::min(until, written.size()) - at);
            at = until;
        }
        std::string passed;
        capture.passOn([&](const char* data, std::size_t size) {
            passed.append(data, size);
            return true;
        });
        if (c.written <= kCapturedHead + kCapturedTail) {
            EXPECT_EQ(passed, written);
            EXPECT_EQ(capture.leftOut(), 0u);
            continue;
        }
        // Skipped bytes count as left out too. In the case that skips right after the head, 5
        // tails follow the head: 3 are skipped, 1 is given but dropped and 1 is kept, which makes
        // 4 tails left out.
        const std::size_t leftOut = c.written - kCapturedHead - kCapturedTail;
        EXPECT_EQ(capture.leftOut(), leftOut);
        EXPECT_EQ(passed, written.substr(0, kCapturedHead) + "\n... " + std::to_string(leftOut) +
                              " bytes of standard error left out ...\n" + written.substr(written.size() - kCapturedTail));
    }
}

}  // namespace
}  // namespace console::testing
