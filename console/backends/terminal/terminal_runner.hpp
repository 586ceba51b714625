#pragma once
// Running a program on the terminal, from a program's main().

#include "console/run/chain_handover.hpp"
#include "console/run/program.hpp"

namespace console {

// Runs a program on the terminal: checks that standard input and output are terminals (if
// not: a plain message on standard error, exit status 2, nothing drawn), sets the terminal
// up, runs the body, restores the terminal exactly as found, writes the error report line
// (if any) to standard error after the restore, and returns the exit status: 0 for a normal
// end (Ctrl+Break included), 1 for an end on an error report.
int runOnTerminal(const ProgramBody& body);

// The same for a program started by a chain (runChainedProgram): the terminal is taken over
// as the chaining program left it, from the backend's part of the hand-over, and restored at
// the end to the state found before the first program of the chain started. A hand-over
// that cannot be taken over gives exit status 2, nothing drawn.
int runChainedOnTerminal(const ChainHandover& handover, const ProgramBody& body);

}  // namespace console
