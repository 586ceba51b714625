#include "console/system/memory_file.hpp"

namespace console {

FileDescriptor memoryFileWith(const char* name, std::span<const std::uint8_t> bytes, AcrossStart across,
                              Executable executable, RaiseSite where) {
    FileDescriptor file = newMemoryFile(name, across, executable, where);
    if (!writeAll(file.get(), bytes)) raiseError(error::kModuleTooLarge, where);
    return file;
}

}  // namespace console
