#include "console/backends/terminal/session/terminal_compat.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#if defined(__linux__) && !defined(KAM_STRICT_POSIX)
#define KAM_LINUX_CALLS 1
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#elif defined(__FreeBSD__)
#include <sys/procctl.h>
#endif

namespace console::terminal_compat {

#if KAM_LINUX_CALLS
int pollWithMask(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    return ::ppoll(fds, count, timeout, mask);
}

int closingNonBlockingPipe(int ends[2]) { return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK); }

const char* invocationName() { return program_invocation_name; }

const char* ownOutputPath() { return "/proc/self/fd/1"; }

namespace {
// The first bytes of a small file of /proc, or nothing.
std::string procText(const char* path) {
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
    char text[4096];
    // One read is enough for a setting; longer text is cut at 4096 bytes, and a failed read looks
    // the same as an empty file.
    const ssize_t read = ::read(file, text, sizeof text);
    ::close(file);
    return read > 0 ? std::string(text, static_cast<std::size_t>(read)) : std::string();
}

// Asked of the kernel (the C library has no call for it) rather than read from
// /proc/self/status, which the kernel writes out whole for every read: some 20 µs a start.
bool hasSystemAdministration() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, sets) != 0) return false;
    // The sets come as 32-bit words: CAP_SYS_ADMIN is 21, so its bit is number 21 of word 0.
    return (sets[CAP_SYS_ADMIN / 32].effective >> (CAP_SYS_ADMIN % 32)) & 1;
}
}  // namespace

bool inputMayBePutBack(int fd) {
    if (hasSystemAdministration()) return true;
    // A kernel without the setting always allows it.
    const std::string setting = procText("/proc/sys/dev/tty/legacy_tiocsti");
    if (!setting.empty() && setting[0] != '1') return false;
    // Equal only when fd is this process's controlling terminal; for anything else tcgetsid gives
    // -1, which is no session's id.
    return ::tcgetsid(fd) == ::getsid(0);
}

bool sentByProcess(const siginfo_t& info) { return info.si_code <= 0; }

bool endWithParent(int signal) { return ::prctl(PR_SET_PDEATHSIG, signal) == 0; }

// Private anonymous pages read as zeros after this, so nothing in the range may still be needed.
void releasePages(void* start, std::size_t length) { ::madvise(start, length, MADV_DONTNEED); }

void closeDescriptors(unsigned int first, unsigned int last) { ::close_range(first, last, 0); }

void enlargePipe(int fd, int bytes) { ::fcntl(fd, F_SETPIPE_SZ, bytes); }

long dropFromPipe(int fd, std::size_t size) {
    // Opened at the first call and kept from then on, so that later calls cost only the splice.
    static const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing < 0) return -1;
    // An empty pipe gives -1 with EAGAIN instead of a wait.
    return ::splice(fd, nullptr, nothing, nullptr, size, SPLICE_F_NONBLOCK);
}
#else
int pollWithMask(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    sigset_t previous;
    if (mask) ::pthread_sigmask(SIG_SETMASK, mask, &previous);
    // Rounded up, so that a wait of 1 ns becomes 1 ms and not a poll that returns at once; no
    // timeout becomes -1, which waits without end.
    const int milliseconds =
        timeout ? static_cast<int>(timeout->tv_sec * 1000 + (timeout->tv_nsec + 999999) / 1000000) : -1;
    const int ready = ::poll(fds, count, milliseconds);
    // Putting the mask back can let a held signal's handler run, and the caller needs the errno of
    // poll.
    const int failure = errno;
    if (mask) ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = failure;
    return ready;
}

int closingNonBlockingPipe(int ends[2]) {
    if (::pipe(ends) != 0) return -1;
    for (int i = 0; i < 2; ++i) {
        // O_NONBLOCK is added to the flags already there, since F_SETFL replaces them all. If
        // either end fails, both are closed, so the caller owns nothing after -1.
        if (::fcntl(ends[i], F_SETFD, FD_CLOEXEC) != 0 ||
            ::fcntl(ends[i], F_SETFL, ::fcntl(ends[i], F_GETFL) | O_NONBLOCK) != 0) {
            const int failure = errno;
            ::close(ends[0]);
            ::close(ends[1]);
            errno = failure;
            return -1;
        }
    }
    return 0;
}

const char* invocationName() {
#if defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__) || defined(__DragonFly__)
    return ::getprogname();
#else
    return "kam";  // no portable way to ask
#endif
}

const char* ownOutputPath() { return "/dev/fd/1"; }

bool inputMayBePutBack(int fd) {
#ifdef TIOCSTI
    return ::tcgetsid(fd) == ::getsid(0);
#else
    (void)fd;
    return false;
#endif
}

bool sentByProcess(const siginfo_t& info) {
    return info.si_code == SI_USER || info.si_code == SI_QUEUE
#ifdef SI_LWP
           || info.si_code == SI_LWP  // the BSDs' thr_kill, raise's own
#endif
#ifdef SI_TKILL
           || info.si_code == SI_TKILL  // Linux's tgkill, raise's own
#endif
        ;
}

void releasePages(void* start, std::size_t length) { ::posix_madvise(start, length, POSIX_MADV_DONTNEED); }

void closeDescriptors(unsigned int first, unsigned int last) {
    const long most = ::sysconf(_SC_OPEN_MAX);
    if (most <= 0) return;
    // A last far above the limit is cut to it: with at most 256 descriptors the loop ends at 255.
    // Numbers that are not open just fail to close.
    const unsigned int end = std::min(last, static_cast<unsigned int>(most - 1));
    for (unsigned int fd = first; fd <= end; ++fd) ::close(static_cast<int>(fd));
}

void enlargePipe(int, int) {}

long dropFromPipe(int fd, std::size_t size) {
    char buffer[65536];
    std::size_t dropped = 0;
    while (dropped < size) {
        const ssize_t n = ::read(fd, buffer, std::min(size - dropped, sizeof buffer));
        // An error or an empty pipe after some bytes still reports those bytes: asked for 100000
        // with 70000 held, reads of 65536 and 4464 are followed by a failing one, and 70000 is
        // returned. This relies on the pipe being non-blocking, or the last read would wait.
        if (n <= 0) return dropped > 0 ? static_cast<long>(dropped) : static_cast<long>(n);
        dropped += static_cast<std::size_t>(n);
    }
    return static_cast<long>(dropped);
}

bool endWithParent(int signal) {
#if defined(__FreeBSD__)
    // Process id 0 stands for the calling process.
    return ::procctl(P_PID, 0, PROC_PDEATHSIG_CTL, &signal) == 0;
#else
    (void)signal;
    return false;
#endif
}
#endif

std::size_t pipeHolds(int fd) {
    int holds = 0;
    // A failed call and an empty pipe both give 0.
    return ::ioctl(fd, FIONREAD, &holds) == 0 && holds > 0 ? static_cast<std::size_t>(holds) : 0;
}

}  // namespace console::terminal_compat
