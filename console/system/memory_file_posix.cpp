// A memory file on every system but Windows: an anonymous file, which the compatibility
// layer makes.
#include <cerrno>

#include "console/system/memory_file.hpp"
#include "console/system/open_file.hpp"
#include "console/system/system_compat.hpp"

namespace console {

namespace {
// Memory, or the room of the temporary folder that stands in for it, that runs out is a module
// that does not fit; a temporary folder that is missing, no folder or a name too long is the
// file error it is.
int memoryFileFailure(int errnoValue) {
    switch (errnoValue) {
        case ENOMEM:
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return error::kModuleTooLarge;
        case ENOENT: return error::kPathNotFound;
        default: return fileSystemErrorNumber(errnoValue);
    }
}
}  // namespace

FileDescriptor newMemoryFile(const char* name, AcrossStart across, Executable executable, RaiseSite where) {
    const int handle = system_compat::anonymousFile(name, across, executable);
    if (handle < 0) raiseError(memoryFileFailure(errno), where);
    return FileDescriptor(handle);
}

}  // namespace console
