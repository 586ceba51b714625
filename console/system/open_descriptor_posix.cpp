/*
 * Opens a path without waiting, reports through the descriptor what was opened, then clears the
 * flag that avoided the wait.
 */
#include "console/system/open_descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace console {

int openDescriptor(const std::string& path, bool inheritable) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | (inheritable ? 0 : O_CLOEXEC));
}

bool describe(int descriptor, FileKind& kind, std::uint64_t& size) {
    struct stat status {};
    // Asking the descriptor rather than the path describes the very file opened, even if its name
    // has since moved.
    if (::fstat(descriptor, &status) != 0) return false;
    kind = S_ISDIR(status.st_mode)                              ? FileKind::directory
           : S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) ? FileKind::stream
                                                                : FileKind::readable;
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

// F_SETFL replaces the status flags, so the current ones are read first.
void readsWait(int descriptor) { ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK); }

}  // namespace console
