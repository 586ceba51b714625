#include "console/backends/terminal/terminal_runner.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "console/backends/terminal/terminal_backend.hpp"
#include "console/base/cp437.hpp"

namespace console {

namespace {
constexpr int kNotOnATerminal = 2;

int refuse(const char* why) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why);
    return kNotOnATerminal;
}

// With a hand-over, its terminal part is the inherited terminal.
int run(const ChainHandover* handover, const TerminalHandover* inherited, const ProgramBody& body) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return refuse("standard input and standard output must be a terminal");
    const TerminalCapabilities caps = readTerminalCapabilities(STDOUT_FILENO);
    if (!caps.canPlaceCursor) return refuse("the terminal (TERM) cannot place the cursor");

    std::optional<TerminalSession> session;
    ProgramOutcome outcome;
    try {
        session.emplace(caps, inherited);
    } catch (const Error& error) {
        // Nothing was drawn yet: the report is all the program shows.
        outcome = ProgramOutcome{1, cp437ToUtf8(errorReportText(error))};
    }
    if (session) {
        TerminalBackend backend(*session, caps, inherited);
        outcome = handover ? runChainedProgram(backend.platform(), *handover, body)
                           : runProgram(backend.platform(), body);
        backend.finish();
        session->restore();
    }
    session.reset();
    // After the restore, so that the report outlives the screen.
    if (outcome.errorReport) std::fprintf(stderr, "%s\n", outcome.errorReport->c_str());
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
