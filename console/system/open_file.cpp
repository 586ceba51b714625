#include "console/system/open_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace console {

namespace {
// A name that the file system says is missing may lack its directory instead.
bool directoryOfExists(const std::string& name) {
    const std::filesystem::path directory = std::filesystem::path(name).parent_path();
    if (directory.empty()) return true;
    struct stat status {};
    return ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
}  // namespace

int fileSystemErrorNumber(int errnoValue) {
    switch (errnoValue) {
        case ENOENT: return error::kFileNotFound;
        case ENOTDIR: return error::kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR: return error::kAccessDenied;
        case EMFILE:
        case ENFILE: return error::kTooManyFiles;
        case ENAMETOOLONG: return error::kBadFileName;
        case EIO: return error::kDeviceFault;
        default: return error::kFileSystem;
    }
}

OpenedFile openFileForReading(std::string_view name, bool keepAcrossChain, RaiseSite where) {
    // The file system cannot take a name with a NUL inside it.
    if (name.find('\0') != std::string_view::npos) raiseError(error::kBadFileName, where);
    const std::string path(name);
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    const int flags = O_RDONLY | O_NONBLOCK | (keepAcrossChain ? 0 : O_CLOEXEC);
    OpenedFile file;
    do file.handle.reset(::open(path.c_str(), flags));
    while (!file.handle.valid() && errno == EINTR);
    if (!file.handle.valid()) {
        const int failure = errno;
        if (failure == ENOENT && !directoryOfExists(path)) raiseError(error::kPathNotFound, where);
        raiseError(fileSystemErrorNumber(failure), where);
    }
    struct stat status {};
    if (::fstat(file.handle.get(), &status) != 0) raiseError(fileSystemErrorNumber(errno), where);
    // A directory opens for reading here, but holds no bytes to read; a FIFO or a socket
    // holds no file either, only whatever some other process may or may not send.
    if (S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        raiseError(error::kAccessDenied, where);
    // Reads of what remains (files, devices) wait as reads always did.
    ::fcntl(file.handle.get(), F_SETFL, ::fcntl(file.handle.get(), F_GETFL) & ~O_NONBLOCK);
    file.size = static_cast<std::uint64_t>(status.st_size);
    return file;
}

}  // namespace console
