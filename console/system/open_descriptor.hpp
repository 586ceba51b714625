#pragma once
// The system's own part of opening a file for reading (console/system/open_file.hpp), one file
// of this layer for each system: Windows's (open_descriptor_windows.cpp) and every other's
// (open_descriptor_posix.cpp).

#include <cstdint>
#include <string>

namespace console {

enum class FileKind { readable, directory, stream };  // stream: a FIFO, a pipe or a socket

// The file opened for reading, closed across a start unless inheritable, a FIFO without
// waiting for a writer; -1 with errno.
int openDescriptor(const std::string& path, bool inheritable);
// What the open file is and how long; false with errno.
bool describe(int descriptor, FileKind& kind, std::uint64_t& size);
// Reads from the file wait again, as they always did.
void readsWait(int descriptor);

}  // namespace console
