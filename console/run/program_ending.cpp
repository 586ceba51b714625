/*
 * Turns an error into an outcome, and an outcome into the lines to print.
 */
#include "console/run/program_ending.hpp"

#include "console/base/cp437.hpp"

namespace console {

namespace {
constexpr int kEndedOnAReport = 1;
}  // namespace

ProgramOutcome reportOutcome(const Error& error) {
    return {kEndedOnAReport, cp437ToUtf8(errorReportText(error)), error.cause()};
}

std::vector<std::string> endingLines(const ProgramOutcome& outcome, std::string_view programName) {
    std::vector<std::string> lines;
    // The report decides, not the exit status: a refused hand-over carries a report too, so its
    // line is also given.
    if (!outcome.errorReport) return lines;
    lines.push_back(*outcome.errorReport);
    if (!outcome.cause.empty()) lines.push_back(std::string(programName) + ": " + outcome.cause);
    return lines;
}

}  // namespace console
