// A hand-over across a start on every system but Windows: a descriptor stays itself in the
// program started.
#include <fcntl.h>
#include <stdlib.h>

#include <climits>

#include "console/system/file_descriptor.hpp"
#include "console/system/handover_environment.hpp"

namespace console {

std::uint64_t handOverValueOf(int descriptor) { return static_cast<std::uint64_t>(descriptor); }

bool handedOverIsOpen(std::uint64_t value) {
    return value <= INT_MAX && ::fcntl(static_cast<int>(value), F_GETFD) >= 0;
}

int adoptHandedOver(std::uint64_t value) { return static_cast<int>(value); }

void forgetHandOverVariable() { ::unsetenv(kChainHandOverVariable); }

}  // namespace console
