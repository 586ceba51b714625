#include "console/backends/terminal/terminal_runner.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "console/backends/terminal/terminal_backend.hpp"

namespace console {

namespace {
constexpr int kNotOnATerminal = 2;

// The backend of the program running now, for a chain to hand over.
TerminalBackend* runningBackend = nullptr;

int refuse(const char* why) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why);
    return kNotOnATerminal;
}

int run(const TerminalHandover* inherited, const ConsoleState* inheritedState, const ProgramBody& body) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return refuse("standard input and standard output must be a terminal");
    const TerminalCapabilities caps = readTerminalCapabilities(STDOUT_FILENO);
    if (!caps.canPlaceCursor) return refuse("the terminal (TERM) cannot place the cursor");

    ProgramOutcome outcome;
    {
        TerminalSession session(caps, inherited);
        TerminalBackend backend(session, caps, inherited ? &inherited->shown : nullptr);
        struct Running {
            explicit Running(TerminalBackend& backend) { runningBackend = &backend; }
            ~Running() { runningBackend = nullptr; }
        } running(backend);
        outcome = inheritedState ? runChainedProgram(backend.platform(), *inheritedState, body)
                                 : runProgram(backend.platform(), body);
        session.restore();
    }
    // After the restore, so that the report outlives the screen.
    if (outcome.errorReport) std::fprintf(stderr, "%s\n", outcome.errorReport->c_str());
    return outcome.exitStatus;
}
}  // namespace

int runOnTerminal(const ProgramBody& body) { return run(nullptr, nullptr, body); }

int runChainedOnTerminal(std::span<const std::uint8_t> handover, const ConsoleState& inherited,
                         const ProgramBody& body) {
    std::optional<TerminalHandover> taken;
    try {
        taken = TerminalHandover::deserialize(handover);
    } catch (const std::invalid_argument& bad) {
        return refuse(bad.what());
    }
    return run(&*taken, &inherited, body);
}

std::vector<std::uint8_t> handOverTerminal() {
    if (runningBackend == nullptr) return {};
    return runningBackend->handOver();
}

}  // namespace console
