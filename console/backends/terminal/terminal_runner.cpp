#include "console/backends/terminal/terminal_runner.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>

#include "console/backends/terminal/terminal_compat.hpp"
#include "console/backends/terminal/terminal_backend.hpp"
#include "console/base/cp437.hpp"
#include "console/run/command_line.hpp"

namespace console {

namespace {
constexpr int kNotOnATerminal = 2;

int refuse(const char* why) {
    std::fprintf(stderr, "%s: %s\n", programName(terminal_compat::invocationName()).c_str(), why);
    return kNotOnATerminal;
}

// A handle of 0 to 2 that was closed when the program started would be the first one opened,
// and standard error laid over it: each is opened on /dev/null first.
// False when /dev/null cannot be opened.
bool makeStandardHandlesValid() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        // The handles below it are open by now, so /dev/null lands on this one.
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF && ::open("/dev/null", O_RDWR) < 0) return false;
    return true;
}

// With a hand-over, its terminal part is the inherited terminal.
int run(const ChainHandover* handover, const TerminalHandover* inherited, const ProgramBody& body) {
    if (!makeStandardHandlesValid()) return refuse("a closed standard handle cannot be opened on /dev/null");
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return refuse("standard input and standard output must be a terminal");
    const TerminalCapabilities caps = readTerminalCapabilities(STDOUT_FILENO);
    if (!caps.canPlaceCursor) return refuse("the terminal (TERM) cannot place the cursor");
    if (!TerminalSession::sequencesFit(caps))
        return refuse("the terminal's (TERM) sequences to set up and leave the screen are too long");

    std::optional<TerminalSession> session;
    ProgramOutcome outcome;
    try {
        try {
            session.emplace(caps, inherited);
        } catch (const Error& error) {
            // Nothing was drawn yet: the report is all the program shows.
            outcome = ProgramOutcome{1, cp437ToUtf8(errorReportText(error)), error.cause()};
        }
        if (session) {
            TerminalBackend backend(*session, caps, inherited);
            outcome = handover ? runChainedProgram(backend.platform(), *handover, body)
                               : runProgram(backend.platform(), body);
            backend.finish();
            session->restore();
        }
    } catch (const std::bad_alloc&) {
        // Outside the program's body: the report goes out after the restore all the same.
        outcome = ProgramOutcome{1, cp437ToUtf8(errorReportText(outOfMemoryError())), {}};
    }
    session.reset();
    // After the restore, so that the report outlives the screen.
    if (outcome.errorReport) std::fprintf(stderr, "%s\n", outcome.errorReport->c_str());
    if (!outcome.cause.empty())
        std::fprintf(stderr, "%s: %s\n", programName(terminal_compat::invocationName()).c_str(), outcome.cause.c_str());
    return outcome.exitStatus;
}
}  // namespace

int runOnTerminal(const ProgramBody& body) { return run(nullptr, nullptr, body); }

int runChainedOnTerminal(const ChainHandover& handover, const ProgramBody& body) {
    std::optional<TerminalHandover> inherited;
    try {
        inherited = TerminalHandover::deserialize(handover.backend);
    } catch (const std::invalid_argument& bad) {
        return refuse(bad.what());
    }
    return run(&handover, &*inherited, body);
}

}  // namespace console
