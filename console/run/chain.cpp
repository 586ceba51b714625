#include "console/run/chain.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "console/files/module_format.hpp"
#include "console/run/chain_handover.hpp"
#include "console/system/file_descriptor.hpp"
#include "console/system/open_file.hpp"

namespace console {

namespace {
constexpr std::size_t kLongestName = 255;

// Reads as many bytes as asked for unless the file ends first; the count read.
std::size_t readFully(const FileDescriptor& file, std::span<std::uint8_t> into, RaiseSite where) {
    const ssize_t count = file.read(into, ReadUntil::full);
    if (count < 0) raiseError(fileSystemErrorNumber(errno), where);
    return static_cast<std::size_t>(count);
}

// The module's program, read out of the module file. Memory that runs out means the module
// does not fit.
std::vector<std::uint8_t> loadProgram(const FileDescriptor& module, std::uint64_t length, RaiseSite where) {
    std::vector<std::uint8_t> program;
    try {
        program.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        raiseError(error::kModuleTooLarge, where);
    }
    // The file got shorter than its header says since it was opened.
    if (readFully(module, program, where) < program.size()) raiseError(error::kNotAModule, where);
    return program;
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
    const std::vector<std::uint8_t> program = loadProgram(module.handle, header->programLength, where);

    // From here on the program has handed itself over: the common block, the open files and
    // the screen, shown as it stands, go to the module.
    ModuleStarter& starter = *console.platform().modules;
    console.present();
    ChainHandover handover = ChainHandover::of(console, commonBlock);
    handover.backend = starter.backendHandOver();
    starter.startModule(ModuleStart{fileName, program, handover.serialize(), where});
    throw ProgramEnd{};
}

}  // namespace console
