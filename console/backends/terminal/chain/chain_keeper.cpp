#include "console/backends/terminal/chain/chain_keeper.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include "console/backends/terminal/chain/module_errors.hpp"
#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/backends/terminal/session/terminal_restore.hpp"
#include "console/backends/terminal/session/terminal_signals.hpp"
#include "console/system/open_file.hpp"

namespace console {

namespace {
// The module a keeper waits for.
volatile sig_atomic_t keptModule = 0;

// What a process sends the keeper goes on to the module; what the terminal sends (Ctrl+C,
// Ctrl+Z, a resize, a hang-up) reaches the whole process group, the module too, by itself.
// A crash signal of the keeper's own (a fault, its own abort) ends it as it would have; the
// module then gets its SIGHUP.
void forwardToModule(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (!terminal_compat::sentByProcess(*info) || info->si_pid == ::getpid()) {
        if (std::find(std::begin(kCrashSignals), std::end(kCrashSignals), signal) != std::end(kCrashSignals)) {
            ::signal(signal, SIG_DFL);
            // A fault recurs by itself; an abort is raised again.
            if (terminal_compat::sentByProcess(*info)) ::raise(signal);
        }
    } else if (info->si_pid != keptModule) {
        ::kill(keptModule, signal);
    }
    errno = savedErrno;
}

// Every signal the keeper passes on; those that would stop it or leave it to the kernel's
// default never do.
template <typename Visit>
void forEachPassedOn(Visit visit) {
    forEachEndingSignal(visit);
    for (const int signal : kCrashSignals) visit(signal);
    for (const int signal : {SIGCONT, SIGINT, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH}) visit(signal);
}

// Whether the terminal is in the settings found at the start: the module gave it back itself.
bool givenBackAlready() {
    termios now{};
    if (::tcgetattr(kTerminalInput, &now) != 0) return true;  // no terminal left to give back
    const termios& found = signalShared.found;
    return now.c_iflag == found.c_iflag && now.c_oflag == found.c_oflag && now.c_cflag == found.c_cflag &&
           now.c_lflag == found.c_lflag && std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(found.c_cc));
}

// Closes every descriptor but those kept (-1 among them stands for none).
template <std::size_t count>
void closeAllBut(int (&kept)[count]) {
    std::sort(std::begin(kept), std::end(kept));
    unsigned int from = 0;
    for (const int fd : kept) {
        if (fd < 0) continue;
        if (static_cast<unsigned int>(fd) > from) terminal_compat::closeDescriptors(from, static_cast<unsigned int>(fd) - 1);
        from = static_cast<unsigned int>(fd) + 1;
    }
    terminal_compat::closeDescriptors(from, ~0U);
}

// The keeper holds only what it gives back: the terminal, and standard error with its
// capture. The module's file and all else the program had open are closed, so that nothing
// keeps the medium busy.
void closeAllButKept(int errorsFromModule) {
    int kept[] = {STDIN_FILENO,
                  STDOUT_FILENO,
                  STDERR_FILENO,
                  signalShared.output,
                  signalShared.realStderr.get(),
                  signalShared.captureFd.get(),
                  errorsFromModule};
    closeAllBut(kept);
}

// A child of the module may hold its standard error, the keeper's pipe, beyond the module's
// end. A relay of the keeper's stays behind for it, holding nothing else, and passes on what
// comes as it comes until the last writer is gone, so that what such a child writes reaches
// the user and no SIGPIPE ends it. It takes the signals as the first program found them.
// Without a process for it, the child's writes meet the closed pipe.
void leaveRelayBehind(int errorsFromModule) {
    if (::fork() != 0) return;
    for (int signal = 1; signal < NSIG; ++signal)
        ::signal(signal, ignoredAtStart(signal) ? SIG_IGN : SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int kept[] = {errorsFromModule, signalShared.passOnFd};
    closeAllBut(kept);
    relayModuleErrors(errorsFromModule);
    ::_exit(0);
}

// The module's end is the keeper's: its core, should it dump one, stays the module's, and the
// keeper writes none of its own.
void neverDumpCore() {
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &core);
}

[[noreturn]] void endAsModuleDid(const KeeperStep& step) {
    if (step.endSignal != 0) endByDefaultAction(step.endSignal);
    ::_exit(step.exitStatus);
}

// The keeper never reads the module's program again, nor returns to what owns it: the whole
// pages it fills are handed back to the system.
void releaseMemory(std::span<const std::uint8_t> bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes.size()) / page * page;
    if (last > first) terminal_compat::releasePages(reinterpret_cast<void*>(first), last - first);
}

void onChildChange(int) {}

[[noreturn]] void keepWatchOver(pid_t module, int errorsFromModule) {
    keptModule = module;
    neverDumpCore();
    closeAllButKept(errorsFromModule);
    struct sigaction forward {};
    forward.sa_sigaction = forwardToModule;
    forward.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&forward.sa_mask);
    forEachPassedOn([&](int signal) { ::sigaction(signal, &forward, nullptr); });
    // A change of the module's wakes the wait below.
    ::signal(SIGCHLD, onChildChange);
    sigset_t waiting;
    sigemptyset(&waiting);
    sigset_t childHeld = waiting;
    sigaddset(&childHeld, SIGCHLD);
    ::sigprocmask(SIG_SETMASK, &childHeld, nullptr);

    pollfd errors{errorsFromModule, POLLIN, 0};
    for (;;) {
        const Drained drained = errors.fd >= 0 ? drainModuleErrors(errors.fd) : Drained::writersGone;
        if (drained == Drained::writersGone) errors.fd = -1;
        int status = 0;
        const pid_t changed = ::waitpid(module, &status, WUNTRACED | WNOHANG);
        if (changed == 0 || (changed < 0 && errno == EINTR)) {
            if (drained == Drained::flood) {
                terminal_compat::pollWithMask(nullptr, 0, &kFloodPace, &waiting);
            } else {
                terminal_compat::pollWithMask(&errors, 1, nullptr, &waiting);
            }
            continue;
        }
        if (changed < 0) ::_exit(1);
        KeeperSees sees;
        sees.waitStatus = status;
        sees.resumable = !WIFSTOPPED(status) || !nothingCanResume();
        sees.foreground = terminalInForeground();
        sees.givenBack = givenBackAlready();
        sees.standardErrorOnTerminal = ::isatty(signalShared.passOnFd) != 0;
        const KeeperStep step = keeperStep(sees);
        if (step.kind == KeeperStep::Kind::waitOn) continue;
        if (step.kind == KeeperStep::Kind::stopAlong) {
            takeDefaultAction(step.stopSignal);
            ::sigprocmask(SIG_SETMASK, &childHeld, nullptr);
            if (step.stopSignal != SIGSTOP) ::sigaction(step.stopSignal, &forward, nullptr);
            continue;
        }
        // Nothing passed on any more; the terminal's settings may be set though the shell
        // took it meanwhile.
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_SETMASK, &all, nullptr);
        if (errors.fd >= 0 && drainModuleErrors(errors.fd) == Drained::writersGone) errors.fd = -1;
        if (step.giveTerminalBack) {
            restoreTerminal();
        } else {
            signalShared.restored = 1;
        }
        if (step.passOnStandardError) passOnAllErrors();
        if (errors.fd >= 0) leaveRelayBehind(errors.fd);
        endAsModuleDid(step);
    }
}
}  // namespace

void leaveKeeperBehind(std::span<const std::uint8_t> program, RaiseSite where) {
    // Nothing buffered may go out twice.
    std::fflush(nullptr);
    int errorsPipe[2] = {-1, -1};
    const bool captured = signalShared.captureFd.valid();
    if (captured && terminal_compat::closingNonBlockingPipe(errorsPipe) != 0) raiseError(fileSystemErrorNumber(errno), where);
    // A module that floods it then wakes the keeper once a pipeful.
    if (captured) terminal_compat::enlargePipe(errorsPipe[0], 1 << 20);
    const pid_t keeper = ::getpid();
    const pid_t module = ::fork();
    // Without a keeper nothing would give the terminal back after a module that does not:
    // the chain is refused while the program can still end as usual.
    if (module < 0) {
        for (const int end : errorsPipe)
            if (end >= 0) ::close(end);
        raiseError(error::kModuleTooLarge, where);
    }
    if (module > 0) {
        if (captured) ::close(errorsPipe[1]);
        releaseMemory(program);
        keepWatchOver(module, errorsPipe[0]);
    }
    // The module ends, giving the terminal back, as soon as its keeper is gone, even before this.
    terminal_compat::endWithParent(SIGHUP);
    if (::getppid() != keeper) ::raise(SIGHUP);
    if (captured) {
        // Its standard error goes to the keeper from here on, blocking as a pipe does; what the
        // capture file held the keeper passes on.
        const int flags = ::fcntl(errorsPipe[1], F_GETFL);
        ::fcntl(errorsPipe[1], F_SETFL, flags & ~O_NONBLOCK);
        ::dup2(errorsPipe[1], STDERR_FILENO);
        ::close(errorsPipe[0]);
        ::close(errorsPipe[1]);
        signalShared.captureFd.reset();
    }
}

}  // namespace console
