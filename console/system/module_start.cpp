#include "console/system/module_start.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/system/handover_environment.hpp"
#include "console/system/memory_file.hpp"
#include "console/system/open_file.hpp"
#include "console/system/system_compat.hpp"

extern char** environ;

namespace console {

namespace {
// What a start that the system refused turns into: memory that ran out, a program that is
// no program of this machine, or what the file system says. The program is open already, so
// a file that is missing is one it names to start it: a script's interpreter (a script in
// memory cannot be read by one), or an executable's loader.
int startFailureNumber(int errnoValue) {
    switch (errnoValue) {
        case ENOMEM:
        case E2BIG: return error::kModuleTooLarge;
        case ENOEXEC:
        case ELIBBAD:
        case EINVAL:
        case ENOENT:
        case ENOTDIR:
        case ELOOP: return error::kNotAModule;
        default: return fileSystemErrorNumber(errnoValue);
    }
}

}  // namespace

void becomeModule(std::string_view name, std::span<const std::uint8_t> program, std::span<const std::uint8_t> handover,
                  RaiseSite where) {
    const FileDescriptor programFile = memoryFileWith("kam-module", program, AcrossStart::closed, Executable::yes, where);
    const FileDescriptor handoverFile =
        memoryFileWith("kam-chain-handover", handover, AcrossStart::kept, Executable::no, where);
    ::setenv(kChainHandOverVariable, std::to_string(handoverFile.get()).c_str(), 1);
    std::fflush(nullptr);
    std::string programName(name);
    char* arguments[] = {programName.data(), nullptr};
    system_compat::startProgram(programFile.get(), arguments, environ);
    const int failure = errno;
    ::unsetenv(kChainHandOverVariable);
    raiseError(startFailureNumber(failure), where);
}

ProgramSystem programSystemHere() {
    // This file is every POSIX system's; the compiler tells Linux from the others.
#if defined(__linux__)
    return ProgramSystem::linuxPrograms;
#else
    return ProgramSystem::none;
#endif
}

}  // namespace console
