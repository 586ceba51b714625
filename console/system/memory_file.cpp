#include "console/system/memory_file.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace console {

namespace {
FileDescriptor newMemoryFile(const char* name, AcrossStart across, Executable executable, RaiseSite where) {
    const unsigned flags = across == AcrossStart::kept ? 0u : MFD_CLOEXEC;
#ifdef MFD_EXEC
    // Where memory files are not executable by default, ask for it; older systems do not
    // know the flag and make every memory file executable.
    int handle = ::memfd_create(name, flags | (executable == Executable::yes ? MFD_EXEC : 0u));
    if (handle < 0 && errno == EINVAL) handle = ::memfd_create(name, flags);
#else
    (void)executable;
    int handle = ::memfd_create(name, flags);
#endif
    if (handle < 0) raiseError(errno == EMFILE || errno == ENFILE ? error::kTooManyFiles : error::kModuleTooLarge, where);
    return FileDescriptor(handle);
}
}  // namespace

FileDescriptor memoryFileWith(const char* name, std::span<const std::uint8_t> bytes, AcrossStart across,
                              Executable executable, RaiseSite where) {
    FileDescriptor file = newMemoryFile(name, across, executable, where);
    const std::uint8_t* from = bytes.data();
    for (std::size_t left = bytes.size(); left > 0;) {
        const ssize_t part = ::write(file.get(), from, left);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) raiseError(error::kModuleTooLarge, where);
        from += part;
        left -= static_cast<std::size_t>(part);
    }
    return file;
}

}  // namespace console
