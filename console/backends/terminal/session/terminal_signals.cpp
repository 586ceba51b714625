#include "console/backends/terminal/session/terminal_signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "console/backends/terminal/session/standard_error_capture.hpp"
#include "console/backends/terminal/session/typed_text.hpp"

namespace console {

SignalShared signalShared;

namespace {
// How long a restore waits for a terminal that stopped reading before it gives up on it.
constexpr int kRestoreWaitMilliseconds = 200;

constexpr int kOtherHeldSignals[] = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};

SignalShared& shared = signalShared;

void wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(shared.wakeWrite.get(), &byte, 1);
}


// Answers still on their way would land at the shell's prompt: within their time they are
// waited for and taken out of what the terminal sent; the typed text read meanwhile goes back.
void takeLateAnswers() {
    if (shared.answersAwaited <= 0 || !shared.up) return;
    std::size_t size = 0;
    while (answersAmong(shared.drained, size) < shared.answersAwaited && size < sizeof shared.drained) {
        const std::int64_t left = shared.answersDueMilliseconds.load() - monotonicMilliseconds();
        if (left <= 0) break;
        pollfd input{kTerminalInput, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(input.revents & POLLIN)) break;
        const ssize_t n = ::read(kTerminalInput, shared.drained + size, sizeof shared.drained - size);
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    shared.answersAwaited = 0;
    int answers = 0;
    const std::size_t text = keepTypedText(shared.drained, size, answers);
    if (shared.inputMayBePutBack) putBackIntoInput(kTerminalInput, shared.drained, text);
}

// The pieces of a restore.
void giveTerminalBack() {
    if (!shared.up) return;
    shared.up = 0;
    writeWithinLimit(shared.output, shared.leave, shared.leaveLength, kRestoreWaitMilliseconds);
    // TCSANOW: keys typed ahead stay for whatever reads the terminal next.
    ::tcsetattr(kTerminalInput, TCSANOW, &shared.found);
}

// Bytes of the capture file from the position up to the end, false when the way it goes is gone.
bool passOnCapturedFrom(off_t at, off_t end, StandardErrorPassOn& passOn) {
    char buffer[4096];
    ssize_t n;
    while (at < end && (n = ::pread(shared.captureFd.get(), buffer,
                                    static_cast<std::size_t>(std::min<off_t>(end - at, sizeof buffer)), at)) > 0) {
        if (!passOn.write(buffer, static_cast<std::size_t>(n))) return false;
        at += n;
    }
    return true;
}

void passOnCaptureFile(StandardErrorPassOn& passOn) {
    struct stat file {};
    if (!shared.captureFd.valid() || ::fstat(shared.captureFd.get(), &file) != 0) return;
    const off_t head = static_cast<off_t>(kCapturedHead), tail = static_cast<off_t>(kCapturedTail);
    if (file.st_size <= head + tail) {
        passOnCapturedFrom(0, file.st_size, passOn);
        return;
    }
    char note[kLongestLeftOutNote];
    if (passOnCapturedFrom(0, head, passOn) &&
        passOn.write(note, leftOutNote(static_cast<std::uint64_t>(file.st_size - head - tail), note)))
        passOnCapturedFrom(file.st_size - tail, file.st_size, passOn);
}
// Lets the signal take the course it would have taken without us.
void resignal(int signal, const siginfo_t* info) {
    ::sigaction(signal, &shared.previous[signal], nullptr);
    // A fault the processor raised recurs by itself when the handler returns; a signal sent
    // by kill or raise has to be sent again.
    if (info == nullptr || terminal_compat::sentByProcess(*info)) ::raise(signal);
}

void onEnding(int signal, siginfo_t*, void*) {
    restoreAll();
    // Always sent again: the kernel's own SIGHUP on a hang-up carries a positive si_code,
    // like a fault, yet would never recur, and the program would live on without a terminal.
    resignal(signal, nullptr);
}

void onCrash(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    restoreAll();
    resignal(signal, info);
    errno = savedErrno;
}

void onBreak(int, siginfo_t*, void*) {
    const int savedErrno = errno;
    shared.breakPressed = 1;
    wake();
    errno = savedErrno;
}

void onResize(int, siginfo_t*, void*) {
    const int savedErrno = errno;
    shared.resized = 1;
    wake();
    errno = savedErrno;
}

void onSuspend(int, siginfo_t*, void*) {
    const int savedErrno = errno;
    // The suspend is ignored then: the screen stays as it is.
    if (nothingCanResume()) {
        errno = savedErrno;
        return;
    }
    giveTerminalBack();
    // Stop as the default action would; SIGCONT's handler sets the terminal up again.
    struct sigaction ours;
    ::sigaction(SIGTSTP, nullptr, &ours);
    takeDefaultAction(SIGTSTP);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &suspend, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    // Stopped and continued, SIGCONT waits for this handler to end. Without it the kernel
    // did not stop the program: its process group is orphaned after all, further up than
    // the parent shows. The screen is set up again and drawn whole.
    sigset_t pending;
    ::sigpending(&pending);
    if (!sigismember(&pending, SIGCONT)) {
        takeTerminal();
        shared.resumed = 1;
        wake();
    }
    errno = savedErrno;
}

void onContinue(int, siginfo_t*, void*) {
    const int savedErrno = errno;
    // Whatever stopped the program (a SIGSTOP gives it no say), the shell may have set the
    // terminal its own way meanwhile: in the foreground it is set up again and drawn whole.
    // Continued in the background, the terminal is not ours yet; the next SIGCONT (fg) tries
    // again.
    if (!shared.restored && terminalInForeground()) takeTerminal();
    shared.resumed = 1;
    wake();
    errno = savedErrno;
}

void install(int signal, void (*handler)(int, siginfo_t*, void*), int flags) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | flags;
    sigfillset(&action.sa_mask);
    // A crash inside a handler must still be able to take its course.
    for (const int crash : kCrashSignals) sigdelset(&action.sa_mask, crash);
    ::sigaction(signal, nullptr, &shared.previous[signal]);
    // A signal ignored when the program started (nohup, a background job) stays ignored.
    if (shared.previous[signal].sa_handler == SIG_IGN && signal != SIGCONT && signal != SIGWINCH) return;
    ::sigaction(signal, &action, nullptr);
    shared.installed[signal] = true;
}
}  // namespace

// Whether nothing could continue the program after a stop: its process group is orphaned,
// with no shell of the session outside it to bring it back, and the kernel would not even
// stop it. Judged from the parent, the one link a process sees: a parent in the same
// session and another group keeps the group; one in the same group only if it does not lead
// the session, whose own parent is outside it (a terminal window's -e, ssh -t, a tmux pane).
bool nothingCanResume() {
    const pid_t parent = ::getppid();
    if (::getsid(parent) != ::getsid(0)) return true;
    if (::getpgid(parent) != ::getpgrp()) return false;
    return parent == ::getsid(0);
}

bool terminalInForeground() {
    const pid_t foreground = ::tcgetpgrp(kTerminalInput);
    return foreground < 0 ? errno == ENOTTY : foreground == ::getpgrp();
}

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
    const int flags = ::fstat(fd, &target) == 0 && !S_ISREG(target.st_mode) ? ::fcntl(fd, F_GETFL) : -1;
    const bool blocking = flags >= 0 && !(flags & O_NONBLOCK);
    if (blocking) {
        shared.flagsBefore = flags;
        shared.madeNonBlocking = fd;
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    const bool written = writeAll(fd, data, size, nullptr, limitMilliseconds);
    if (blocking) {
        ::fcntl(fd, F_SETFL, flags);
        shared.madeNonBlocking = -1;
    }
    return written;
}

void undoNonBlocking() {
    if (shared.madeNonBlocking >= 0) ::fcntl(shared.madeNonBlocking, F_SETFL, shared.flagsBefore);
}

std::int64_t monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void takeTerminal() {
    ::tcsetattr(kTerminalInput, TCSANOW, &shared.raw);
    writeWithinLimit(shared.output, shared.enter, shared.enterLength, kRestoreWaitMilliseconds);
    shared.up = 1;
}

void restoreAll() {
    if (shared.restored) return;
    restoreTerminal();
    StandardErrorPassOn passOn(shared.passOnFd, kPassOnMilliseconds);
    giveStandardErrorBack(passOn);
    passOn.finish();
}

void restoreTerminal() {
    shared.restored = 1;
    takeLateAnswers();
    giveTerminalBack();
}

void giveStandardErrorBack(StandardErrorPassOn& passOn) {
    if (!shared.realStderr.valid()) return;
    ::dup2(shared.realStderr.get(), STDERR_FILENO);
    passOnCaptureFile(passOn);
}

sigset_t heldSignals() {
    sigset_t set;
    sigemptyset(&set);
    forEachEndingSignal([&](int signal) { sigaddset(&set, signal); });
    for (const int signal : kOtherHeldSignals) sigaddset(&set, signal);
    return set;
}

sigset_t heldWhileWaiting(const sigset_t& before) {
    sigset_t set = before;
    for (const int signal : kOtherHeldSignals) sigaddset(&set, signal);
    return set;
}

void takeDefaultAction(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

void endByDefaultAction(int signal) {
    takeDefaultAction(signal);
    // Should the raise not end it, the program ends all the same, with the status a shell gives it.
    ::_exit(128 + signal);
}

void endOnHangUp() {
    restoreAll();
    endByDefaultAction(SIGHUP);
}

void installSignalHandlers() {
    forEachEndingSignal([](int signal) { install(signal, onEnding, 0); });
    for (const int signal : kCrashSignals) install(signal, onCrash, SA_NODEFER);
    install(SIGINT, onBreak, SA_RESTART);
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGTSTP, onSuspend, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
}

void uninstallSignalHandlers() {
    for (int signal = 1; signal < NSIG; ++signal)
        if (shared.installed[signal]) {
            ::sigaction(signal, &shared.previous[signal], nullptr);
            shared.installed[signal] = false;
        }
}

}  // namespace console
