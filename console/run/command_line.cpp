#include "console/run/command_line.hpp"

#include <cstdio>
#include <string>

namespace console {

namespace {
constexpr int kUsageError = 2;
std::string_view commandName = "kam";

std::string usageLine(const std::string& name) { return "usage: " + name + " [--help | --version]\n"; }

// The command as the user types it on this system: on Windows the program's file,
// kam-convert being convert.exe there.
std::string nameOnThisSystem(std::string_view name) {
#if defined(_WIN32)
    if (name.starts_with("kam-")) name.remove_prefix(4);
    return std::string(name) + ".exe";
#else
    return std::string(name);
#endif
}

// What the help ends with: the options, where the program runs, and where more is said.
std::string helpEnd(std::string_view name) {
    std::string end =
        "\n"
        "  --help     show this text\n"
        "  --version  show the version\n"
        "\n";
#if defined(_WIN32)
    (void)name;
    end += "It runs in a console window. README.txt beside it says more.\n";
#else
    end += "It runs in the terminal. The manual page " + std::string(name) + "(1) says more.\n";
#endif
    return end;
}

// Standard output written and flushed, or a message on standard error and status 1.
int written(const std::string& text, const std::string& name) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", name.c_str());
        return 1;
    }
    return 0;
}
}  // namespace

std::optional<int> answerCommandLine(std::span<char* const> arguments, const CommandDescription& command) {
    commandName = command.name;
    if (arguments.size() <= 1) return std::nullopt;
    const std::string name = nameOnThisSystem(command.name);
    const std::string_view argument = arguments.size() == 2 && arguments[1] ? arguments[1] : "";
    if (argument == "--help") return written(usageLine(name) + std::string(command.help) + helpEnd(command.name), name);
    if (argument == "--version") return written(name + " " + std::string(command.version) + "\n", name);
    std::fputs(usageLine(name).c_str(), stderr);
    return kUsageError;
}

std::string programName(std::string_view invokedAs) {
    while (invokedAs.ends_with('/')) invokedAs.remove_suffix(1);
    if (const std::size_t slash = invokedAs.rfind('/'); slash != std::string_view::npos) invokedAs.remove_prefix(slash + 1);
    while (invokedAs.starts_with('-')) invokedAs.remove_prefix(1);
    return std::string(invokedAs.empty() ? commandName : invokedAs);
}

}  // namespace console
