/*
 * Runs a program on the web backend and tells the page how it ended; a fresh start and a chained
 * one differ only in the hand-over, null for the first.
 */
#include "console/run/backend_runner.hpp"

#include "console/backends/web/page_imports.hpp"
#include "console/backends/web/web_backend.hpp"
#include "console/run/program_ending.hpp"

namespace console {

namespace {
// The page shows the report itself, below the screen.
int run(const ChainHandover* inherited, const ProgramBody& body) {
    const ProgramOutcome outcome = outcomeOutsideTheBody([&] {
        // Lives only inside the lambda, so it is gone, and takes no more pointer events, before
        // the page hears of the end.
        WebBackend backend;
        const Platform platform = backend.platform();
        return inherited ? runChainedProgram(platform, *inherited, body) : runProgram(platform, body);
    });
    kam_page_ended(outcome.exitStatus, outcome.errorReport ? outcome.errorReport->c_str() : nullptr);
    return outcome.exitStatus;
}
}  // namespace

int runOnBackend(const ProgramBody& body) { return run(nullptr, body); }

int runChainedOnBackend(const ChainHandover& handover, const ProgramBody& body) { return run(&handover, body); }

}  // namespace console
