/*
 * Runs a program body on a WebBackend that lives for just that run, either fresh or continuing
 * from a chain's hand-over, then reports the end to the page.
 */
#include "console/backends/web/web_runner.hpp"

#include "console/backends/web/page_imports.hpp"
#include "console/backends/web/web_backend.hpp"

namespace console {

namespace {
int run(const ChainHandover* inherited, const ProgramBody& body) {
    WebBackend backend;
    const Platform platform = backend.platform();
    const ProgramOutcome outcome = inherited ? runChainedProgram(platform, *inherited, body)
                                             : runProgram(platform, body);
    // The report's text belongs to outcome, so the pointer is good only until this function
    // returns.
    kam_page_ended(outcome.exitStatus, outcome.errorReport ? outcome.errorReport->c_str() : nullptr);
    return outcome.exitStatus;
}
}  // namespace

int runInPage(const ProgramBody& body) { return run(nullptr, body); }

int runChainedInPage(const ChainHandover& handover, const ProgramBody& body) { return run(&handover, body); }

}  // namespace console
