#pragma once
// The frame a program runs in: its start, its error report and its ending.

#include <functional>
#include <optional>
#include <string>

#include "console/run/chain_handover.hpp"
#include "console/machine/console.hpp"

namespace console {

struct ProgramOutcome {
    // 0 normal end, 1 an end on an error report, 2 a chain hand-over that could not be taken
    // over (the body never ran).
    int exitStatus = 0;
    std::optional<std::string> errorReport; // the report line, as UTF-8, when there was one
    std::string cause;  // the error's cause, for a line of its own after the report; often empty
};

using ProgramBody = std::function<void(Console&)>;

// Runs the body on a console of its own until the program ends: normally, by Ctrl+Break, or
// on an error that no trap takes (then with the error report on the screen).
ProgramOutcome runProgram(Platform platform, const ProgramBody& body);
// The same for a program started by a chain: the whole hand-over is taken over before the
// body runs, the screen as the chaining program left it and the files it left open, which
// the body reads on. Its common block is the receiving program's own to read. A hand-over
// whose open files cannot be taken over ends at once with exit status 2, nothing drawn.
ProgramOutcome runChainedProgram(Platform platform, const ChainHandover& handover,
                                 const ProgramBody& body);

// The report line of an error that ends the program: "Error 53  at pgm-ctr: 1234 ".
std::string errorReportText(const Error& error);

}  // namespace console
