#pragma once
// Running a program in a web page, from a program's main(). The page (page_library.js and
// the site's kam-page.js) must have set the module up; the program tells the page its end.

#include "console/run/chain_handover.hpp"
#include "console/run/program.hpp"

namespace console {

// Runs a program in the page and returns its exit status: 0 for a normal end (Ctrl+Break
// included), 1 for an end on an error report. A chain hands the module's program and the
// hand-over to the page, which starts the module when this program has ended.
int runInPage(const ProgramBody& body);

// The same for a module a chain started (runChainedProgram): the screen and the open files
// of the hand-over are taken over before the body runs.
int runChainedInPage(const ChainHandover& handover, const ProgramBody& body);

}  // namespace console
