#include "console/system/open_file.hpp"

#include <cerrno>
#include <filesystem>
#include <string>

#include "console/system/open_descriptor.hpp"

namespace console {

namespace {
// A name that the file system says is missing may lack its directory instead.
bool directoryOfExists(const std::string& name) {
    const std::filesystem::path directory = std::filesystem::path(name).parent_path();
    if (directory.empty()) return true;
    std::error_code failure;
    return std::filesystem::is_directory(directory, failure);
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
    OpenedFile file;
    do file.handle.reset(openDescriptor(path, keepAcrossChain));
    while (!file.handle.valid() && errno == EINTR);
    if (!file.handle.valid()) {
        const int failure = errno;
        if (failure == ENOENT && !directoryOfExists(path)) raiseError(error::kPathNotFound, where);
        raiseError(fileSystemErrorNumber(failure), where);
    }
    FileKind kind{};
    if (!describe(file.handle.get(), kind, file.size)) raiseError(fileSystemErrorNumber(errno), where);
    // A directory opens for reading here, but holds no bytes to read; a FIFO or a socket
    // holds no file either, only whatever some other process may or may not send.
    if (kind != FileKind::readable) raiseError(error::kAccessDenied, where);
    // Reads of what remains (files, devices) wait as reads always did.
    readsWait(file.handle.get());
    return file;
}

}  // namespace console
