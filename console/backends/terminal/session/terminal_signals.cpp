#include "console/backends/terminal/session/terminal_signals.hpp"

#include <time.h>

#include <cerrno>

#include "console/backends/terminal/session/terminal_restore.hpp"

namespace console {

SignalShared signalShared;

namespace {
constexpr int kOtherHeldSignals[] = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};

SignalShared& shared = signalShared;

void wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(shared.wakeWrite.get(), &byte, 1);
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
    if (ignoredAtStart(signal) && signal != SIGCONT && signal != SIGWINCH) return;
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

bool ignoredAtStart(int signal) { return shared.previous[signal].sa_handler == SIG_IGN; }

bool terminalInForeground() {
    const pid_t foreground = ::tcgetpgrp(kTerminalInput);
    return foreground < 0 ? errno == ENOTTY : foreground == ::getpgrp();
}

std::int64_t monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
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
