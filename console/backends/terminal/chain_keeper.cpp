#include "console/backends/terminal/chain_keeper.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include "console/backends/terminal/terminal_signals.hpp"

namespace console {

namespace {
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
    const termios& found = signalShared.found;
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
        takeDefaultAction(stop);
        if (stop != SIGSTOP) ::signal(stop, SIG_IGN);
    }
    if (givenBackAlready()) {
        signalShared.restored = 1;
    } else {
        restoreAll();
    }
    if (WIFSIGNALED(status)) endByDefaultAction(WTERMSIG(status));
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}
}  // namespace

void leaveKeeperBehind() {
    // Nothing buffered may go out twice.
    std::fflush(nullptr);
    const pid_t module = ::fork();
    // Without a keeper the chain goes on as it would have: the module's end is its own.
    if (module <= 0) return;
    keepWatchOver(module);
}

}  // namespace console
