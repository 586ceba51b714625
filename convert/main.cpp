/*
 * Answers the command line first and runs the converter on a backend only when that gives no exit
 * status.
 */
#include "console/run/backend_runner.hpp"
#include "console/run/command_line.hpp"
#include "convert/convert_program.hpp"

namespace {
constexpr console::CommandDescription kCommand{
    "kam-convert",
    "Converts units: temperature, number bases and six factor categories, on an\n"
    "80 x 25 text screen. Arrow keys and Enter pick, Esc goes back, Space pages the\n"
    "results; Esc in the main menu ends through the credits.\n",
    KAM_VERSION};
}  // namespace

int main(int argc, char** argv) {
    // Tests whether a status is present, not its value, so a status of 0 ends here too.
    if (const auto status = console::answerCommandLine({argv, static_cast<std::size_t>(argc)}, kCommand)) return *status;
    return console::runOnBackend(convert::runConvert);
}
