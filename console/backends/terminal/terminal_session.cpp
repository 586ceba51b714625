#include "console/backends/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace console {

namespace {
constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
// What was written to standard error while the screen was up is passed on up to this much.
constexpr off_t kLongestPassedOn = 64 * 1024;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Held back while a frame is written, so that a restore never lands inside a sequence.
constexpr int kHeldSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP, SIGCONT, SIGWINCH};

// Everything the signal handlers touch: plain data, set up before they are installed.
struct Shared {
    termios found{};
    termios raw{};
    char enter[128]{};  // what sets the screen up again after a suspend
    std::size_t enterLength = 0;
    char leave[128]{};  // what gives the screen back
    std::size_t leaveLength = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    int realStderr = -1;   // where standard error went before the screen was up
    int captureFd = -1;    // what stands in for it meanwhile
    volatile sig_atomic_t up = 0;  // the terminal is in the screen's settings
    volatile sig_atomic_t restored = 0;
    volatile sig_atomic_t breakPressed = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t resumed = 0;
    struct sigaction previous[NSIG]{};
    bool installed[NSIG]{};
};
Shared shared;
bool sessionLives = false;

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n, size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the terminal is gone
        }
    }
}

void wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(shared.wakeWrite, &byte, 1);
}

// The pieces of a restore, async-signal-safe.
void giveTerminalBack() {
    if (!shared.up) return;
    shared.up = 0;
    writeAll(kOutput, shared.leave, shared.leaveLength);
    // TCSANOW: keys typed ahead stay for whatever reads the terminal next.
    ::tcsetattr(kInput, TCSANOW, &shared.found);
}

void takeTerminal() {
    ::tcsetattr(kInput, TCSANOW, &shared.raw);
    writeAll(kOutput, shared.enter, shared.enterLength);
    shared.up = 1;
}

void passOnStandardError() {
    if (shared.realStderr < 0) return;
    ::dup2(shared.realStderr, STDERR_FILENO);
    if (shared.captureFd >= 0) {
        char buffer[4096];
        off_t at = 0;
        ssize_t n;
        while (at < kLongestPassedOn && (n = ::pread(shared.captureFd, buffer, sizeof buffer, at)) > 0) {
            writeAll(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }
}

void restoreAll() {
    if (shared.restored) return;
    shared.restored = 1;
    giveTerminalBack();
    passOnStandardError();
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

void onSuspend(int, siginfo_t*, void*) {
    const int savedErrno = errno;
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
    errno = savedErrno;
}

void onContinue(int, siginfo_t*, void*) {
    const int savedErrno = errno;
    // Continued in the background, the terminal is not ours yet; the next SIGCONT (fg) tries
    // again.
    if (!shared.up && !shared.restored && ::tcgetpgrp(kInput) == ::getpgrp()) takeTerminal();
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

void uninstallAll() {
    for (int signal = 1; signal < NSIG; ++signal)
        if (shared.installed[signal]) {
            ::sigaction(signal, &shared.previous[signal], nullptr);
            shared.installed[signal] = false;
        }
}

void copyInto(char* target, std::size_t capacity, std::size_t& length, const std::string& text) {
    length = std::min(text.size(), capacity);
    std::memcpy(target, text.data(), length);
}

termios rawFrom(const termios& found) {
    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG stays: Ctrl+C is Ctrl+Break even while the program sleeps, and Ctrl+Z suspends.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // Reads never wait: the backend waits in poll, and reads only what is there.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

sigset_t heldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kHeldSignals) sigaddset(&set, signal);
    return set;
}

// Standard error goes to an anonymous file while the screen is up; a file rather than a
// pipe, so that a writer can never block on it.
void captureStandardError(const TerminalHandover* inherited) {
    if (inherited && inherited->realStandardError >= 0) {
        // Standard error is still the capture file of the program that chained here.
        shared.realStderr = inherited->realStandardError;
        ::fcntl(shared.realStderr, F_SETFD, FD_CLOEXEC);
        shared.captureFd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        return;
    }
    int capture = ::memfd_create("standard error", MFD_CLOEXEC);
    if (capture < 0) capture = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (capture < 0) return;
    shared.realStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (shared.realStderr < 0) {
        ::close(capture);
        return;
    }
    ::dup2(capture, STDERR_FILENO);
    shared.captureFd = capture;
}
}  // namespace

TerminalSession::TerminalSession(const TerminalCapabilities& caps, const TerminalHandover* inherited) {
    if (sessionLives) throw std::logic_error("a terminal session already lives");
    sessionLives = true;
    shared.restored = 0;
    shared.up = 0;
    shared.breakPressed = 0;
    shared.resized = 0;
    shared.resumed = 0;
    shared.realStderr = shared.captureFd = -1;

    if (inherited) {
        shared.found = inherited->found;
    } else if (::tcgetattr(kInput, &shared.found) != 0) {
        sessionLives = false;
        throw std::runtime_error("cannot read the terminal settings");
    }
    shared.raw = rawFrom(shared.found);
    const bool alternate = inherited ? inherited->alternateScreen : !caps.enterAlternateScreen.empty();
    copyInto(shared.enter, sizeof shared.enter, shared.enterLength, alternate ? caps.enterAlternateScreen : "");
    copyInto(shared.leave, sizeof shared.leave, shared.leaveLength,
             caps.resetRendition + (alternate ? caps.leaveAlternateScreen : ""));

    int wakePipe[2];
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        sessionLives = false;
        throw std::runtime_error("cannot make the wake-up pipe");
    }
    shared.wakeRead = wakePipe[0];
    shared.wakeWrite = wakePipe[1];

    // Handlers first, with their signals held back, so that no way out finds the terminal
    // half set up.
    const sigset_t held = heldSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &held, &before);
    for (const int signal : kEndingSignals) install(signal, onEnding, 0);
    for (const int signal : kCrashSignals) install(signal, onCrash, SA_NODEFER);
    install(SIGINT, onBreak, SA_RESTART);
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGTSTP, onSuspend, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
    captureStandardError(inherited);
    if (inherited) {
        // The screen is already up; only the key settings are made sure of.
        ::tcsetattr(kInput, TCSANOW, &shared.raw);
        shared.up = 1;
    } else {
        takeTerminal();
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

TerminalSession::~TerminalSession() {
    restore();
    uninstallAll();
    ::close(shared.wakeRead);
    ::close(shared.wakeWrite);
    shared.wakeRead = shared.wakeWrite = -1;
    sessionLives = false;
}

void TerminalSession::restore() {
    const sigset_t held = heldSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &held, &before);
    restoreAll();
    if (shared.captureFd >= 0) ::close(shared.captureFd);
    if (shared.realStderr >= 0) ::close(shared.realStderr);
    shared.captureFd = shared.realStderr = -1;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalSession::write(std::string_view bytes) {
    if (bytes.empty()) return;
    const sigset_t held = heldSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &held, &before);
    if (shared.up) writeAll(kOutput, bytes.data(), bytes.size());
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

int TerminalSession::inputFd() const { return kInput; }
int TerminalSession::outputFd() const { return kOutput; }
int TerminalSession::wakeFd() const { return shared.wakeRead; }

TerminalSession::Events TerminalSession::takeEvents() {
    char drain[64];
    while (::read(shared.wakeRead, drain, sizeof drain) > 0) {
    }
    Events events;
    if (shared.resized) shared.resized = 0, events.resized = true;
    if (shared.resumed) shared.resumed = 0, events.resumed = true;
    return events;
}

bool TerminalSession::takeBreak() {
    if (!shared.breakPressed) return false;
    shared.breakPressed = 0;
    return true;
}

bool TerminalSession::breakPending() const { return shared.breakPressed != 0; }

TerminalHandover TerminalSession::handOver(const ShownScreen& shown) const {
    TerminalHandover handover;
    handover.found = shared.found;
    handover.alternateScreen = shared.enterLength > 0;
    handover.realStandardError = shared.realStderr;
    handover.shown = shown;
    // The next program finds the real standard error on this descriptor.
    if (shared.realStderr >= 0) ::fcntl(shared.realStderr, F_SETFD, 0);
    return handover;
}

}  // namespace console
