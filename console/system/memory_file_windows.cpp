// A memory file on Windows, which has no anonymous files: a temporary file that the system
// keeps in memory as long as it can and deletes when its last handle is closed, in the first
// folder it can be made in.
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "console/system/memory_file.hpp"
#include "console/system/windows_folders.hpp"
#include "console/system/windows_names.hpp"

namespace console {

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

}  // namespace console
