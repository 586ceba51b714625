#include "console/backends/terminal/terminal_signals.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace console {

SignalShared signalShared;

namespace {
// What was written to standard error while the screen was up is passed on up to this much.
constexpr off_t kLongestPassedOn = 64 * 1024;
// How long a restore waits for a terminal that stopped reading before it gives up on it.
constexpr int kRestoreWaitMilliseconds = 200;

// Every signal whose default action ends the program, besides Ctrl+Break and the crashes; the
// real-time signals, numbered only at run time, end it too.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGPWR,  SIGIO,   SIGSTKFLT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kOtherHeldSignals[] = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};

template <typename Visit>
void forEachEndingSignal(Visit visit) {
    for (const int signal : kEndingSignals) visit(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

SignalShared& shared = signalShared;

void wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(shared.wakeWrite.get(), &byte, 1);
}

// The pieces of a restore.
void giveTerminalBack() {
    if (!shared.up) return;
    shared.up = 0;
    writeAll(shared.output, shared.leave, shared.leaveLength, nullptr, kRestoreWaitMilliseconds);
    // TCSANOW: keys typed ahead stay for whatever reads the terminal next.
    ::tcsetattr(kTerminalInput, TCSANOW, &shared.found);
}

void passOnStandardError() {
    if (!shared.realStderr.valid()) return;
    ::dup2(shared.realStderr.get(), STDERR_FILENO);
    if (shared.captureFd.valid()) {
        char buffer[4096];
        off_t at = 0;
        ssize_t n;
        while (at < kLongestPassedOn && (n = ::pread(shared.captureFd.get(), buffer, sizeof buffer, at)) > 0) {
            if (!writeAll(shared.passOnFd, buffer, static_cast<std::size_t>(n), nullptr, kRestoreWaitMilliseconds))
                break;
            at += n;
        }
    }
}

// Lets the signal take the course it would have taken without us.
void resignal(int signal, const siginfo_t* info) {
    ::sigaction(signal, &shared.previous[signal], nullptr);
    // A fault the processor raised recurs by itself when the handler returns; a signal sent
    // by kill or raise has to be sent again.
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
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
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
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
    // Continued in the background, the terminal is not ours yet; the next SIGCONT (fg) tries
    // again.
    if (!shared.up && !shared.restored && ::tcgetpgrp(kTerminalInput) == ::getpgrp()) takeTerminal();
    shared.resumed = 1;
    wake();
    errno = savedErrno;
}

// The module a keeper waits for.
volatile sig_atomic_t keptModule = 0;

void forwardToModule(int signal) {
    const int savedErrno = errno;
    ::kill(keptModule, signal);
    errno = savedErrno;
}

// Whether the terminal is in the settings found at the start: the module gave it back itself.
bool givenBackAlready() {
    termios now{};
    if (::tcgetattr(kTerminalInput, &now) != 0) return true;  // no terminal left to give back
    const termios& found = shared.found;
    return now.c_iflag == found.c_iflag && now.c_oflag == found.c_oflag && now.c_cflag == found.c_cflag &&
           now.c_lflag == found.c_lflag && std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(found.c_cc));
}

[[noreturn]] void keepWatchOver(pid_t module) {
    keptModule = module;
    // Whatever is sent to the program goes to the module; what the terminal sends its whole
    // process group the module gets by itself.
    struct sigaction forward {};
    forward.sa_handler = forwardToModule;
    forward.sa_flags = SA_RESTART;
    sigemptyset(&forward.sa_mask);
    forEachEndingSignal([&](int signal) { ::sigaction(signal, &forward, nullptr); });
    ::sigaction(SIGCONT, &forward, nullptr);
    for (const int signal : {SIGINT, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH}) ::signal(signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(module, &status, WUNTRACED);
        if (ended < 0 && errno == EINTR) continue;
        if (ended < 0) ::_exit(1);
        if (!WIFSTOPPED(status)) break;
        // Stopped with the module and by its signal, so that the shell sees the job stopped
        // as usual; fg continues both.
        if (nothingCanResume()) continue;
        const int stop = WSTOPSIG(status);
        ::signal(stop, SIG_DFL);
        ::raise(stop);
        if (stop != SIGSTOP) ::signal(stop, SIG_IGN);
    }
    if (givenBackAlready()) {
        shared.restored = 1;
    } else {
        restoreAll();
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        ::signal(signal, SIG_DFL);
        sigset_t ending;
        sigemptyset(&ending);
        sigaddset(&ending, signal);
        ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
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
                if (passed >= limitMilliseconds) return true;  // given up on, though still there
                waitMilliseconds = limitMilliseconds - static_cast<int>(passed);
            }
            pollfd p{fd, POLLOUT, 0};
            const timespec wait{waitMilliseconds / 1000, (waitMilliseconds % 1000) * 1000000L};
            ::ppoll(&p, 1, waitMilliseconds < 0 ? nullptr : &wait, waitMask);
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;  // the terminal is gone
        }
    }
    return true;
}

void takeTerminal() {
    ::tcsetattr(kTerminalInput, TCSANOW, &shared.raw);
    writeAll(shared.output, shared.enter, shared.enterLength, nullptr, kRestoreWaitMilliseconds);
    shared.up = 1;
}

void restoreAll() {
    if (shared.restored) return;
    shared.restored = 1;
    giveTerminalBack();
    passOnStandardError();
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

void endOnHangUp() {
    restoreAll();
    ::signal(SIGHUP, SIG_DFL);
    sigset_t hangUp;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    ::sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
    ::raise(SIGHUP);
    ::_exit(128 + SIGHUP);
}

void leaveKeeperBehind() {
    // Nothing buffered may go out twice.
    std::fflush(nullptr);
    const pid_t module = ::fork();
    // Without a keeper the chain goes on as it would have: the module's end is its own.
    if (module <= 0) return;
    keepWatchOver(module);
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
