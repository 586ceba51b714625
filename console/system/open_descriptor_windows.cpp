// Windows: the system's handle under a descriptor of the C library, in binary mode.
#include "console/system/open_descriptor.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/system/windows_names.hpp"

namespace console {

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

}  // namespace console
