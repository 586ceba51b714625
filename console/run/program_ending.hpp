#pragma once
// How every runner ends a program, whatever its backend.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/run/program.hpp"

namespace console {

// Runs what sets a backend up, runs the program on it and gives the backend back. An error or
// a lack of memory outside the program's body (in setting up, or giving back) ends on the
// error's report all the same (error 7's for memory), once the backend has unwound.
ProgramOutcome outcomeOutsideTheBody(const std::function<ProgramOutcome()>& run);

// The lines for standard error once the screen is given back, so that they outlive it: the
// error report and, after the program's name, its cause. None for a normal end.
std::vector<std::string> endingLines(const ProgramOutcome& outcome, std::string_view programName);

}  // namespace console
