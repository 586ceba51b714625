#pragma once
// A body run in a child process, so that a start that takes the process's place replaces the
// child and not the test.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "console/system/file_descriptor.hpp"

namespace console::testing {

// What a child process wrote to its standard output, and how it ended.
struct ChildRun {
    std::string output;
    int exitStatus = -1;
    std::map<std::string, std::string> fields() const {
        std::map<std::string, std::string> values;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (const auto equals = line.find('='); equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        return values;
    }
};

// Runs the body in a child process, its standard output into the run's; the body's value is
// the child's exit status.
inline ChildRun runInChild(const std::function<int()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    console::FileDescriptor readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(writeEnd.get(), STDOUT_FILENO);
        readEnd.reset();
        writeEnd.reset();
        const int status = body();
        std::fflush(nullptr);
        ::_exit(status);
    }
    writeEnd.reset();
    ChildRun run;
    std::uint8_t chunk[4096];
    for (ssize_t count; (count = readEnd.read(chunk, console::ReadUntil::firstBytes)) > 0;)
        run.output.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(count));
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    return run;
}

}  // namespace console::testing
