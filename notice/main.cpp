/*
 * Answers the command line first and otherwise runs the notice, in a console on Windows and in a
 * terminal elsewhere. The platform test here picks the header and the one in main picks the
 * runner, so the two must agree.
 */
#if defined(_WIN32)
#include "console/backends/windows/console_runner.hpp"
#else
#include "console/backends/terminal/terminal_runner.hpp"
#endif
#include "console/run/command_line.hpp"
#include "notice/notice_program.hpp"

namespace {
constexpr console::CommandDescription kCommand{
    "kam-notice",
    "Shows the start-up notice of the diskette on an 80 x 25 text screen in the terminal,\n"
    "with the text of K2.ASC, and then starts the main menu module MAIN.CHN in its place.\n"
    "Both files are read from the current folder.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "The manual page kam-notice(1) says more.\n",
    KAM_VERSION};
}  // namespace

int main(int argc, char** argv) {
    // A status means the command line has been dealt with: the program ends with it and the notice
    // is not started.
    if (const auto status = console::answerCommandLine({argv, static_cast<std::size_t>(argc)}, kCommand)) return *status;
#if defined(_WIN32)
    return console::runInConsole(notice::runNotice);
#else
    return console::runOnTerminal(notice::runNotice);
#endif
}
