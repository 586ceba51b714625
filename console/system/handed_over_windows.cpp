// A hand-over across a start on Windows: the system's handle under the C library's descriptor
// is what the program started inherits.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include "console/system/file_descriptor.hpp"
#include "console/system/handover_environment.hpp"

namespace console {

std::uint64_t handOverValueOf(int descriptor) {
    return static_cast<std::uint64_t>(_get_osfhandle(descriptor));
}

bool handedOverIsOpen(std::uint64_t value) {
    DWORD flags = 0;
    return value != 0 && GetHandleInformation(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value)), &flags);
}

int adoptHandedOver(std::uint64_t value) {
    return _open_osfhandle(static_cast<intptr_t>(value), _O_RDONLY | _O_BINARY);
}

void forgetHandOverVariable() { _putenv_s(kChainHandOverVariable, ""); }

}  // namespace console
