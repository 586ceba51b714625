#pragma once
// The command line of a program that takes no arguments of its own: it answers --help and
// --version as Linux commands do, and refuses anything else before the screen is touched.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

struct CommandDescription {
    // The command's name on PATH, which its manual page has; on Windows the program is the
    // name without "kam-", as an .exe.
    std::string_view name;
    // What the program does, as --help writes it after the usage line, before the options:
    // each line ended, none longer than 79 columns.
    std::string_view help;
    std::string_view version;  // what --version writes after the command's name
};

// The exit status when the command line held an argument: 0 after the help or the version on
// standard output (1 when that cannot be written), 2 after a one-line usage message on
// standard error for any other argument or more than one. Nothing when there was no
// argument: the program runs as it always does.
// It also learns the command's name for programName.
std::optional<int> answerCommandLine(std::span<char* const> arguments, const CommandDescription& command);

// The name that begins the program's messages: the last part of the path it was started
// under, without the dash a login shell puts before a name; when that leaves nothing, the
// command's name (answerCommandLine), or "kam" before it ran.
std::string programName(std::string_view invokedAs);

}  // namespace console
