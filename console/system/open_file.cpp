#include "console/system/open_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <io.h>

#include "console/system/windows_names.hpp"
#endif

namespace console {

namespace {
// A name that the file system says is missing may lack its directory instead.
bool directoryOfExists(const std::string& name) {
    const std::filesystem::path directory = std::filesystem::path(name).parent_path();
    if (directory.empty()) return true;
    std::error_code failure;
    return std::filesystem::is_directory(directory, failure);
}

enum class FileKind { readable, directory, stream };  // stream: a FIFO, a pipe or a socket

#if defined(_WIN32)
// Windows: the system's handle under a descriptor of the C library, in binary mode.
int openDescriptor(const std::string& path, bool inheritable) {
    // No file system of Windows holds a longer name between two separators; the system
    // itself reports one as anything from invalid to missing.
    constexpr std::size_t kLongestComponent = 255;
    std::size_t component = 0;
    for (const char c : path) {
        component = c == '\\' || c == '/' ? 0 : component + 1;
        if (component > kLongestComponent) {
            errno = ENAMETOOLONG;
            return -1;
        }
    }
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, inheritable ? TRUE : FALSE};
    // Others may go on writing, renaming and deleting it, as on the other systems.
    const HANDLE handle = CreateFileW(systemNameOf(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &security,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoOfSystemError(GetLastError());
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return descriptor;
}

bool describe(int descriptor, FileKind& kind, std::uint64_t& size) {
    struct _stat64 status {};
    if (_fstat64(descriptor, &status) != 0) return false;
    const int type = status.st_mode & _S_IFMT;
    kind = type == _S_IFDIR ? FileKind::directory : type == _S_IFIFO ? FileKind::stream : FileKind::readable;
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

void readsWait(int) {}
#else
int openDescriptor(const std::string& path, bool inheritable) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | (inheritable ? 0 : O_CLOEXEC));
}

bool describe(int descriptor, FileKind& kind, std::uint64_t& size) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return false;
    kind = S_ISDIR(status.st_mode)                              ? FileKind::directory
           : S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) ? FileKind::stream
                                                                : FileKind::readable;
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

void readsWait(int descriptor) { ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK); }
#endif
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
