#include "console/run/program_ending.hpp"

#include <new>

#include "console/base/cp437.hpp"

namespace console {

namespace {
constexpr int kEndedOnAReport = 1;

ProgramOutcome reportOutcome(const Error& error) {
    return {kEndedOnAReport, cp437ToUtf8(errorReportText(error)), error.cause()};
}
}  // namespace

ProgramOutcome outcomeOutsideTheBody(const std::function<ProgramOutcome()>& run) {
    try {
        return run();
    } catch (const Error& error) {
        return reportOutcome(error);
    } catch (const std::bad_alloc&) {
        return reportOutcome(outOfMemoryError());
    }
}

std::vector<std::string> endingLines(const ProgramOutcome& outcome, std::string_view programName) {
    std::vector<std::string> lines;
    if (!outcome.errorReport) return lines;
    lines.push_back(*outcome.errorReport);
    if (!outcome.cause.empty()) lines.push_back(std::string(programName) + ": " + outcome.cause);
    return lines;
}

}  // namespace console
