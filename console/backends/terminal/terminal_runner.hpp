#pragma once
// Running a program on the terminal, from a program's main().

#include <cstdint>
#include <span>
#include <vector>

#include "console/program/program.hpp"

namespace console {

// Runs a program on the terminal: checks that standard input and output are terminals (if
// not: a plain message on standard error, exit status 2, nothing drawn), sets the terminal
// up, runs the body, restores the terminal exactly as found, writes the error report line
// (if any) to standard error after the restore, and returns the exit status: 0 for a normal
// end (Ctrl+Break included), 1 for an end on an error report.
int runOnTerminal(const ProgramBody& body);

// The same for a program started by a chain: the terminal is taken over as the chaining
// program left it (see handOverTerminal), the console starts from the inherited state, and
// the terminal is restored at the end to the state found before the first program of the
// chain started. Bytes that are not a handover give exit status 2, nothing drawn.
int runChainedOnTerminal(std::span<const std::uint8_t> handover, const ConsoleState& inherited,
                         const ProgramBody& body);

// For a chain, called by the running program just before it execs the next one: what the
// next program passes to runChainedOnTerminal. The terminal is left as it is (the next program
// restores it); if the exec fails the program simply goes on. Empty when the program does not
// run on the terminal.
std::vector<std::uint8_t> handOverTerminal();

}  // namespace console
