#include "console/run/chain.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/run/chain_handover.hpp"
#include "console/files/file_descriptor.hpp"
#include "console/files/module_format.hpp"
#include "console/files/text_files.hpp"

extern char** environ;

namespace console {

namespace {
constexpr std::size_t kLongestName = 255;

// Reads as many bytes as asked for unless the file ends first; the count read.
std::size_t readFully(const FileDescriptor& file, std::span<std::uint8_t> into, RaiseSite where) {
    const ssize_t count = file.read(into, ReadUntil::full);
    if (count < 0) raiseError(fileSystemErrorNumber(errno), where);
    return static_cast<std::size_t>(count);
}

void writeFully(int handle, const std::uint8_t* from, std::size_t count, int failureNumber, RaiseSite where) {
    while (count > 0) {
        const ssize_t part = ::write(handle, from, count);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) raiseError(failureNumber, where);
        from += part;
        count -= static_cast<std::size_t>(part);
    }
}

// An anonymous file in memory. Memory that runs out means the module does not fit.
FileDescriptor memoryFile(const char* name, bool keepAcrossStart, bool executable, RaiseSite where) {
#if defined(__EMSCRIPTEN__)
    // The browser's file system is all in memory: a file of its own, its name gone at once.
    (void)executable;
    // A name another process holds is passed over: the tests under node share the real /tmp.
    static int made = 0;
    std::string path;
    int handle;
    do {
        path = std::string("/tmp/") + name + "-" + std::to_string(++made);
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | (keepAcrossStart ? 0 : O_CLOEXEC), 0600);
    } while (handle < 0 && errno == EEXIST);
    if (handle >= 0) ::unlink(path.c_str());
#else
    unsigned flags = keepAcrossStart ? 0u : MFD_CLOEXEC;
#ifdef MFD_EXEC
    // Where memory files are not executable by default, ask for it; older systems do not
    // know the flag and make every memory file executable.
    int handle = ::memfd_create(name, flags | (executable ? MFD_EXEC : 0u));
    if (handle < 0 && errno == EINVAL) handle = ::memfd_create(name, flags);
#else
    (void)executable;
    int handle = ::memfd_create(name, flags);
#endif
#endif
    if (handle < 0) raiseError(errno == EMFILE || errno == ENFILE ? error::kTooManyFiles : error::kModuleTooLarge, where);
    return FileDescriptor(handle);
}

// The module's program, copied out of the module file into memory so that it can start
// without a name in the file system of its own.
FileDescriptor loadProgram(const FileDescriptor& module, std::uint64_t length, RaiseSite where) {
    FileDescriptor program = memoryFile("kam-module", false, true, where);
    std::uint8_t chunk[1 << 16];
    for (std::uint64_t left = length; left > 0;) {
        const std::size_t want = left < sizeof chunk ? static_cast<std::size_t>(left) : sizeof chunk;
        const std::size_t got = readFully(module, std::span(chunk, want), where);
        // The file got shorter than its header says since it was opened.
        if (got < want) raiseError(error::kNotAModule, where);
        writeFully(program.get(), chunk, got, error::kModuleTooLarge, where);
        left -= got;
    }
    return program;
}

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

// The process becomes the module: the hand-over in a memory file that stays open across the
// start, its handle named in the environment.
[[noreturn]] void becomeModule(const std::string& name, int program, std::span<const std::uint8_t> handover,
                               RaiseSite where) {
    const FileDescriptor handoverFile = memoryFile("kam-chain-handover", true, false, where);
    writeFully(handoverFile.get(), handover.data(), handover.size(), error::kModuleTooLarge, where);
    ::setenv(kChainHandOverVariable, std::to_string(handoverFile.get()).c_str(), 1);
    std::fflush(nullptr);
    std::string programName = name;
    char* arguments[] = {programName.data(), nullptr};
    ::fexecve(program, arguments, environ);
    const int failure = errno;
    ::unsetenv(kChainHandOverVariable);
    raiseError(startFailureNumber(failure), where);
}
}  // namespace

std::string chainFileName(std::string_view name) {
    std::string fileName(name.substr(0, kLongestName));
    const std::size_t separator = fileName.find_last_of("\\/");
    const std::size_t firstOfName = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t firstLooked = fileName.size() >= 4 ? fileName.size() - 4 : 0;
    const std::size_t from = std::max(firstOfName, firstLooked);
    if (fileName.find('.', from) == std::string::npos) fileName += ".CHN";
    return fileName;
}

void chain(Console& console, std::string_view name, std::span<const std::uint8_t> commonBlock, RaiseSite where) {
    const std::string fileName = chainFileName(name);
    console.errors().clearTrap();

    const OpenedFile module = openFileForReading(fileName, false, where);
    std::uint8_t headerBytes[kModuleHeaderSize];
    const std::size_t headerLength = readFully(module.handle, headerBytes, where);
    const auto header = ModuleHeader::decode(std::span<const std::uint8_t>(headerBytes, headerLength));
    if (!header) raiseError(error::kNotAModule, where);
    if (const int refusal = moduleRefusal(*header, module.size, facilitiesOfThisMachine(console.displayFacts())))
        raiseError(refusal, where);
    const FileDescriptor program = loadProgram(module.handle, header->programLength, where);

    // From here on the program has handed itself over: the common block, the open files and
    // the screen go to the module.
    const std::vector<std::uint8_t> bytes = ChainHandover::of(console, commonBlock).serialize();
    const Platform& platform = console.platform();
    if (platform.startModule) {
        platform.startModule(fileName, program.get(), bytes);
        throw ProgramEnd{};
    }
    becomeModule(fileName, program.get(), bytes, where);
}

}  // namespace console
