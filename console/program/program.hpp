#pragma once
// The frame a program runs in: its start, its error report and its ending.

#include <functional>
#include <optional>
#include <string>

#include "console/screen/console.hpp"

namespace console {

struct ProgramOutcome {
    int exitStatus = 0;                     // 0 normal end, 1 an end on an error report
    std::optional<std::string> errorReport; // the report line, as UTF-8, when there was one
};

using ProgramBody = std::function<void(Console&)>;

// Runs the body on a console of its own until the program ends: normally, by Ctrl+Break, or
// on an error that no trap takes (then with the error report on the screen).
ProgramOutcome runProgram(Platform platform, const ProgramBody& body);
// The same for a program started by a chain, on the screen the chaining program left.
ProgramOutcome runChainedProgram(Platform platform, const ConsoleState& inherited,
                                 const ProgramBody& body);

// The report line of an error that ends the program: "Error 53  at pgm-ctr: 1234 ".
std::string errorReportText(const Error& error);

}  // namespace console
