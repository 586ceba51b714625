/*
 * Answers the help and version options and derives the name that messages begin with.
 * answerCommandLine stores the command's name, which programName later falls back on, so it has to
 * run first for that fallback to be the program's own.
 */
#include "console/run/command_line.hpp"

#include <cstdio>
#include <string>

#include "console/system/command_on_system.hpp"

namespace console {

namespace {
constexpr int kUsageError = 2;
// A view, not a copy: the characters behind the description's name must outlive every later call
// of programName.
std::string_view commandName = "kam";

std::string usageLine(const std::string& name) { return "usage: " + name + " [--help | --version]\n"; }

// What the help ends with: the options, what a screen reader and the mouse are given, where
// the program runs, and where more is said.
std::string helpEnd(std::string_view name) {
    std::string end =
        "\n"
        "  --help     show this text\n"
        "  --version  show the version\n"
        "\n"
        "For a screen reader or a braille display, set KAM_SCREEN_READER=1: the cursor\n"
        "then stands on the selected item of every list. A click on an item moves the\n"
        "bar there, a click on the selected item starts it, the wheel moves the bar;\n"
        "KAM_MOUSE=off leaves the mouse to the window the program runs in.\n"
        "\n";
    return end + whereMoreIsSaid(name);
}

// Standard output written and flushed, or a message on standard error and status 1.
int written(const std::string& text, const std::string& name) {
    // fputs may only fill the buffer, so a failed write can first show at the flush.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", name.c_str());
        return 1;
    }
    return 0;
}
}  // namespace

std::optional<int> answerCommandLine(std::span<char* const> arguments, const CommandDescription& command) {
    // Stored before the early return, so a program started without arguments has its name set too.
    commandName = command.name;
    if (arguments.size() <= 1) return std::nullopt;
    const std::string name = commandOnThisSystem(command.name);
    // The first element is the program itself, so one argument makes a size of 2. More arguments,
    // or a null one, become the empty text, which matches no option and ends at the usage line.
    const std::string_view argument = arguments.size() == 2 && arguments[1] ? arguments[1] : "";
    if (argument == "--help") return written(usageLine(name) + std::string(command.help) + helpEnd(command.name), name);
    if (argument == "--version") return written(name + " " + std::string(command.version) + "\n", name);
    std::fputs(usageLine(name).c_str(), stderr);
    return kUsageError;
}

std::string programName(std::string_view invokedAs) {
    while (invokedAs.ends_with('/')) invokedAs.remove_suffix(1);
    // Trailing slashes are gone by now, otherwise the last part would be empty. "/usr/bin/-kam/"
    // becomes "/usr/bin/-kam", then "-kam", then "kam".
    if (const std::size_t slash = invokedAs.rfind('/'); slash != std::string_view::npos) invokedAs.remove_prefix(slash + 1);
    while (invokedAs.starts_with('-')) invokedAs.remove_prefix(1);
    return std::string(invokedAs.empty() ? commandName : invokedAs);
}

}  // namespace console
