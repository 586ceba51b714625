/*
 * Writes go out in a loop that polls for room whenever the descriptor is full. The time-limited
 * variant first turns a blocking descriptor non-blocking, since the clock is looked at only after
 * EAGAIN, and puts the flags back afterwards. Meanwhile the shared signal state holds the
 * descriptor and its old flags, so that a handler ending the program can undo the change.
 */
#include "console/backends/terminal/session/terminal_writes.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/backends/terminal/session/terminal_signals.hpp"

namespace console {

bool writeAll(int fd, const char* data, std::size_t size, const sigset_t* waitMask, int limitMilliseconds) {
    timespec started{};
    ::clock_gettime(CLOCK_MONOTONIC, &started);
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n, size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            int waitMilliseconds = -1;
            if (limitMilliseconds >= 0) {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                // Counted from the one start, so partial progress earns no extra time: with a
                // limit of 2000 and 1500 ms passed, the poll gets 500.
                const long passed = (now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
                if (passed >= limitMilliseconds) return false;  // given up on, though still there
                waitMilliseconds = limitMilliseconds - static_cast<int>(passed);
            }
            pollfd p{fd, POLLOUT, 0};
            const timespec wait{waitMilliseconds / 1000, (waitMilliseconds % 1000) * 1000000L};
            terminal_compat::pollWithMask(&p, 1, waitMilliseconds < 0 ? nullptr : &wait, waitMask);
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;  // the terminal is gone
        }
    }
    return true;
}

bool writeWithinLimit(int fd, const char* data, std::size_t size, int limitMilliseconds) {
    struct stat target {};
    // A regular file, or a descriptor whose status or flags cannot be read, gives -1 and is
    // written as it stands.
    const int flags = ::fstat(fd, &target) == 0 && !S_ISREG(target.st_mode) ? ::fcntl(fd, F_GETFL) : -1;
    const bool blocking = flags >= 0 && !(flags & O_NONBLOCK);
    if (blocking) {
        // Stored before the descriptor: a handler takes a non-negative madeNonBlocking to mean
        // that these flags are already valid.
        signalShared.flagsBefore = flags;
        signalShared.madeNonBlocking = fd;
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    const bool written = writeAll(fd, data, size, nullptr, limitMilliseconds);
    if (blocking) {
        ::fcntl(fd, F_SETFL, flags);
        signalShared.madeNonBlocking = -1;
    }
    return written;
}

void undoNonBlocking() {
    if (signalShared.madeNonBlocking >= 0) ::fcntl(signalShared.madeNonBlocking, F_SETFL, signalShared.flagsBefore);
}

}  // namespace console
