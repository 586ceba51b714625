#pragma once
// How every runner ends a program, whatever its backend.

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/base/error.hpp"
#include "console/run/program.hpp"

namespace console {

// The outcome of an end on the error's report.
ProgramOutcome reportOutcome(const Error& error);

// Runs what sets a backend up, runs the program on it and gives the backend back. An error or
// a lack of memory outside the program's body (in setting up, or giving back) ends on the
// error's report all the same (error 7's for memory), once the backend has unwound. A template,
// not a std::function: in a page the call stays direct, with no wrapper for ASYNCIFY to unwind.
template <typename Run>
ProgramOutcome outcomeOutsideTheBody(const Run& run) {
    try {
        return run();
    } catch (const Error& error) {
        return reportOutcome(error);
    } catch (const std::bad_alloc&) {
        return reportOutcome(outOfMemoryError());
    }
}

// The lines for standard error once the screen is given back, so that they outlive it: the
// error report and, after the program's name, its cause. None for a normal end.
std::vector<std::string> endingLines(const ProgramOutcome& outcome, std::string_view programName);

}  // namespace console
