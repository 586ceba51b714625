#include "console/system/file_descriptor.hpp"

#include <unistd.h>

#include <cerrno>

namespace console {

void FileDescriptor::reset(int descriptor) {
    // No retry after EINTR: the descriptor is gone whatever close says.
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
}

ssize_t FileDescriptor::read(std::span<std::uint8_t> into, ReadUntil until) const {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t part = ::read(descriptor_, into.data() + done, into.size() - done);
        if (part < 0 && errno == EINTR) continue;
        // A failure after some bytes have arrived still returns -1; their count is lost to the
        // caller.
        if (part < 0) return -1;
        if (part == 0) break;
        done += static_cast<std::size_t>(part);
        if (until == ReadUntil::firstBytes) break;
    }
    return static_cast<ssize_t>(done);
}

bool writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* from = bytes.data();
    for (std::size_t left = bytes.size(); left > 0;) {
        const ssize_t part = ::write(descriptor, from, left);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) {
            if (part == 0) errno = ENOSPC;
            return false;
        }
        from += part;
        left -= static_cast<std::size_t>(part);
    }
    return true;
}

}  // namespace console
