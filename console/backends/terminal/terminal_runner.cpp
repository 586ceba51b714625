#include "console/run/backend_runner.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/backends/terminal/terminal_backend.hpp"
#include "console/run/command_line.hpp"
#include "console/run/program_ending.hpp"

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
    const TerminalOptions options = terminalOptionsFromEnvironment();
    TerminalCapabilities caps = readTerminalCapabilities(STDOUT_FILENO);
    caps.mouseReports = caps.mouseReports && options.access.mouse;
    if (!caps.canPlaceCursor) return refuse("the terminal (TERM) cannot place the cursor");
    if (!TerminalSession::sequencesFit(caps))
        return refuse("the terminal's (TERM) sequences to set up and leave the screen are too long");

    std::optional<TerminalSession> session;
    const ProgramOutcome outcome = outcomeOutsideTheBody([&] {
        session.emplace(caps, inherited ? &inherited->session : nullptr);
        TerminalBackend backend(*session, caps, options, inherited);
        const ProgramOutcome ended = handover ? runChainedProgram(backend.platform(), *handover, body)
                                              : runProgram(backend.platform(), body);
        backend.finish();
        session->restore();
        return ended;
    });
    session.reset();
    for (const std::string& line : endingLines(outcome, programName(terminal_compat::invocationName())))
        std::fprintf(stderr, "%s\n", line.c_str());
    return outcome.exitStatus;
}
}  // namespace

int runOnBackend(const ProgramBody& body) { return run(nullptr, nullptr, body); }

int runChainedOnBackend(const ChainHandover& handover, const ProgramBody& body) {
    std::optional<TerminalHandover> inherited;
    try {
        inherited = TerminalHandover::deserialize(handover.backend);
    } catch (const std::invalid_argument& bad) {
        return refuse(bad.what());
    }
    return run(&handover, &*inherited, body);
}

}  // namespace console
