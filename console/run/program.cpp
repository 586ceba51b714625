#include "console/run/program.hpp"

#include <new>
#include <optional>
#include <stdexcept>

#include "console/base/cp437.hpp"

namespace console {

namespace {
constexpr int kHandOverRefused = 2;

// A number in the report is written with one blank before it and one after it.
std::string reportNumber(int number) { return " " + std::to_string(number) + " "; }

ProgramOutcome run(Console& console, const ProgramBody& body) {
    ProgramOutcome outcome;
    std::optional<Error> ending;
    try {
        try {
            body(console);
            console.errors().endOfProgramText();
        } catch (const ProgramEnd&) {
        }
    } catch (const Error& error) {
        ending = error;
    } catch (const std::bad_alloc&) {
        ending = outOfMemoryError();
    }
    if (ending) {
        const std::string report = errorReportText(*ending);
        // The report: sound played out, light grey on black, on a line of its own. A
        // Ctrl+Break now only cuts the report short.
        try {
            console.finishSound();
            console.setColours(7, 0);
            console.printLine("");
            console.print(report);
        } catch (const ProgramEnd&) {
        }
        outcome.exitStatus = 1;
        outcome.errorReport = cp437ToUtf8(report);
        outcome.cause = ending->cause();
    }
    console.finishEnding();
    return outcome;
}
}  // namespace

std::string errorReportText(const Error& error) {
    std::string text = "Error" + reportNumber(error.number());
    if (error.number() < error::kFirstUntrappable) text += " at pgm-ctr:" + reportNumber(error.place());
    return text;
}

ProgramOutcome runProgram(Platform platform, const ProgramBody& body) {
    Console console(platform);
    return run(console, body);
}

ProgramOutcome runChainedProgram(Platform platform, const ChainHandover& handover,
                                 const ProgramBody& body) {
    Console console(platform, handover.console);
    try {
        console.files().adopt(handover.openFiles);
    } catch (const std::invalid_argument& damaged) {
        return {kHandOverRefused, std::string("the chain hand-over is damaged: ") + damaged.what(), {}};
    }
    return run(console, body);
}

}  // namespace console
