#pragma once
// Opening a file by name for reading, and the error numbers of what the file system says.

#include <cstdint>
#include <string_view>

#include "console/base/error.hpp"
#include "console/system/file_descriptor.hpp"

namespace console {

// A file opened for reading, with its size as the file system gave it at the open.
struct OpenedFile {
    FileDescriptor handle;
    std::uint64_t size = 0;
};

// Opens a file by name for reading, raising the error number of what went wrong: 53 a missing
// file, 76 a missing directory, 75 a file that may not be read, 67 too many open files, 64 a
// name the file system cannot take, 57 a device fault, 51 anything else. A handle that is to
// pass to a chained module must stay open across the start of another program; any other is
// closed there.
OpenedFile openFileForReading(std::string_view name, bool keepAcrossChain,
                              RaiseSite where = RaiseSite::current());

// The error number for a failure the file system reports as errno.
int fileSystemErrorNumber(int errnoValue);

}  // namespace console
