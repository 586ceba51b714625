#pragma once
// Running a program from its main() on the backend the build links: the terminal, a Windows
// console or the page. CMake picks the backend (console_native outside a page, console_web
// in one), and with it the definitions of these two; no program picks one of its own.

#include "console/run/chain_handover.hpp"
#include "console/run/program.hpp"

namespace console {

// Runs a program: checks that standard input and output are the terminal or the console (if
// not: a plain message on standard error, exit status 2, nothing drawn), takes the screen
// over, runs the body, gives the screen back exactly as found, writes the ending's lines
// (program_ending.hpp) to standard error after that, and returns the exit status: 0 for a
// normal end (Ctrl+Break included), 1 for an end on an error report. In a page the page is
// told the end instead; a chain there hands the module's program and the hand-over to the
// page, which starts the module when this program has ended.
int runOnBackend(const ProgramBody& body);

// The same for a program started by a chain (runChainedProgram): the screen is taken over as
// the chaining program left it, with the backend's part of the hand-over (on a terminal: the
// state to restore at the end, the one found before the first program of the chain started).
// A hand-over that cannot be taken over gives exit status 2, nothing drawn.
int runChainedOnBackend(const ChainHandover& handover, const ProgramBody& body);

}  // namespace console
