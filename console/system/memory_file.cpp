#include "console/system/memory_file.hpp"

#include <unistd.h>

#include <cerrno>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "console/system/windows_folders.hpp"
#include "console/system/windows_names.hpp"
#else
#include "console/system/open_file.hpp"
#include "console/system/system_compat.hpp"
#endif

namespace console {

namespace {
#if defined(_WIN32)
// Windows has no anonymous files: a temporary file that the system keeps in memory as long as
// it can and deletes when its last handle is closed, in the first folder it can be made in.
FileDescriptor newMemoryFile(const char*, AcrossStart across, Executable, RaiseSite where) {
    wchar_t path[MAX_PATH + 1];
    if (!inPassingFolder([&](const std::wstring& folder) { return GetTempFileNameW(folder.c_str(), L"kam", 0, path) != 0; }))
        raiseError(error::kModuleTooLarge, where);
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, across == AcrossStart::kept ? TRUE : FALSE};
    const HANDLE handle = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      &security, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int failure = errnoOfSystemError(GetLastError());
        DeleteFileW(path);
        raiseError(failure == EMFILE ? error::kTooManyFiles : error::kModuleTooLarge, where);
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        raiseError(error::kTooManyFiles, where);
    }
    return FileDescriptor(descriptor);
}
#else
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

FileDescriptor newMemoryFile(const char* name, AcrossStart across, Executable executable, RaiseSite where) {
    const int handle = system_compat::anonymousFile(name, across, executable);
    if (handle < 0) raiseError(memoryFileFailure(errno), where);
    return FileDescriptor(handle);
}
#endif
}  // namespace

FileDescriptor memoryFileWith(const char* name, std::span<const std::uint8_t> bytes, AcrossStart across,
                              Executable executable, RaiseSite where) {
    FileDescriptor file = newMemoryFile(name, across, executable, where);
    if (!writeAll(file.get(), bytes)) raiseError(error::kModuleTooLarge, where);
    return file;
}

}  // namespace console
