#pragma once
// Running a program in a Windows console, from a program's main().

#include "console/run/chain_handover.hpp"
#include "console/run/program.hpp"

namespace console {

// Runs a program in the console: checks that standard input and output are the console (if
// not: a plain message on standard error, exit status 2, nothing drawn), takes the console
// over, runs the body, gives the console back as found, writes the error report line (if
// any) to standard error after that, and returns the exit status: 0 for a normal end
// (Ctrl+Break included), 1 for an end on an error report.
int runInConsole(const ProgramBody& body);

// The same for a program started by a chain (runChainedProgram).
int runChainedInConsole(const ChainHandover& handover, const ProgramBody& body);

}  // namespace console
