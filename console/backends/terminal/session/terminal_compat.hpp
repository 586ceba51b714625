#pragma once
// The terminal backend's calls that Linux has beyond POSIX, each beside its POSIX form, for
// macOS and the BSDs (the operating-system layer's own, the anonymous file among them, stand in
// console/system/system_compat.hpp). The Linux form is taken on Linux, the POSIX form
// everywhere else and in the strict POSIX check (KAM_STRICT_POSIX, see
// console/system/strict_posix.hpp), which builds the whole backend with the Linux-only names
// poisoned.

#include <poll.h>
#include <signal.h>

#include <cstddef>

namespace console::terminal_compat {

// poll with the signal mask set to the mask while it waits (Linux: ppoll). The POSIX form sets
// the mask around a poll: a signal that comes just before the poll is left to the wake pipe,
// which every wait watches.
int pollWithMask(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);

// A pipe whose ends never block and are closed across a start (Linux: pipe2); -1 with errno.
int closingNonBlockingPipe(int ends[2]);

// The name the program was started under (Linux: program_invocation_name; the BSDs and
// macOS: getprogname).
const char* invocationName();

// A path that opens this process's standard output anew (Linux: /proc/self/fd/1; the BSDs
// and macOS: /dev/fd/1, which there opens it anew only where fdescfs is mounted).
const char* ownOutputPath();

// Whether bytes may be put back into the terminal's input (TIOCSTI), asked before any is read
// for it: only into the process's controlling terminal, and on Linux only where its setting
// allows it at all, unless the process has CAP_SYS_ADMIN.
bool inputMayBePutBack(int fd);

// Whether a signal was sent by a process (kill, raise, sigqueue) rather than raised by the
// kernel for a fault or an event. Linux: si_code <= 0; POSIX names SI_USER and SI_QUEUE, which
// macOS and FreeBSD number above 0, so that the Linux test there would take a kill -SEGV for
// a fault that recurs by itself and swallow it.
bool sentByProcess(const siginfo_t& info);

// Ends this process by the signal when its parent ends (Linux: PR_SET_PDEATHSIG; FreeBSD:
// PROC_PDEATHSIG_CTL); false where the system cannot, and the process then outlives it.
bool endWithParent(int signal);

// Closes every descriptor from first to last, both included (Linux: close_range; POSIX: one
// close each, up to the most the process may have open).
void closeDescriptors(unsigned int first, unsigned int last);

// Lets a pipe hold up to the bytes, so that a fast writer wakes its reader less often (Linux:
// F_SETPIPE_SZ, within what the system lets the user have); elsewhere it keeps its size.
void enlargePipe(int fd, int bytes);

// Bytes a pipe holds now (FIONREAD, which Linux, the BSDs and macOS have); 0 where it cannot
// tell.
std::size_t pipeHolds(int fd);

// Takes up to size bytes out of a non-blocking pipe and throws them away (Linux: splice to
// /dev/null, which never copies them; POSIX: read); how many, or -1 with errno.
long dropFromPipe(int fd, std::size_t size);

// Hands whole pages of memory the process will never read again back to the system (Linux:
// madvise, which frees them at once; POSIX: posix_madvise, a hint the system may take).
void releasePages(void* start, std::size_t length);

// The signals beyond POSIX's own whose default action ends the program: Linux's power
// failure, stack fault and I/O signals, and the real-time signals where the system has them.
template <typename Visit>
void forEachSystemEndingSignal(Visit visit) {
#if defined(__linux__) && !defined(KAM_STRICT_POSIX)
    visit(SIGPWR);
    visit(SIGSTKFLT);
    visit(SIGIO);
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
#endif
}

}  // namespace console::terminal_compat
