#pragma once
// An anonymous file in memory, for what passes from a program to the module it starts.

#include <cstdint>
#include <span>

#include "console/base/error.hpp"
#include "console/system/file_descriptor.hpp"

namespace console {

// Whether the file stays open in the program a start brings, and whether it may be started
// as a program itself.
enum class AcrossStart { closed, kept };
enum class Executable { no, yes };

// A new memory file holding the bytes, its position at the end. Memory that runs out means
// the module does not fit (258); no handle left is 67, and a temporary folder that stands in
// for memory raises the file error it meets (76 missing, 64 a name too long).
FileDescriptor memoryFileWith(const char* name, std::span<const std::uint8_t> bytes, AcrossStart across,
                              Executable executable, RaiseSite where = RaiseSite::current());

// A new memory file, empty, failing as memoryFileWith says: each system's own
// (memory_file_posix.cpp, memory_file_windows.cpp).
FileDescriptor newMemoryFile(const char* name, AcrossStart across, Executable executable, RaiseSite where);

}  // namespace console
