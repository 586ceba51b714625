/*
 * Lets the command line settle the run first, and starts the notice on a backend only when that
 * yields no exit status.
 */
#include "console/run/backend_runner.hpp"
#include "console/run/command_line.hpp"
#include "notice/notice_program.hpp"

namespace {
constexpr console::CommandDescription kCommand{
    "kam-notice",
    "Shows the start-up notice of the diskette on an 80 x 25 text screen, with the\n"
    "text of K2.ASC, and then hands over to the main menu module MAIN.CHN.\n"
    "Both files are read from the current folder.\n",
    KAM_VERSION};
}  // namespace

int main(int argc, char** argv) {
    // Braces reject an implicit conversion from the signed argc to an unsigned size, hence the
    // cast.
    if (const auto status = console::answerCommandLine({argv, static_cast<std::size_t>(argc)}, kCommand)) return *status;
    return console::runOnBackend(notice::runNotice);
}
