#include "console/backends/terminal/chain/module_errors.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/backends/terminal/session/standard_error_capture.hpp"
#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/backends/terminal/session/terminal_restore.hpp"
#include "console/backends/terminal/session/terminal_signals.hpp"
#include "console/backends/terminal/session/terminal_writes.hpp"

namespace console {

namespace {
// What the module writes on standard error comes through a pipe, drained while the keeper
// waits, so that it takes no more memory than the capture's bound.
BoundedCapture moduleErrors;

// How much a drain takes at most.
constexpr std::size_t kDrainBytes = 1 << 20;

void endInPassOn(int signal) {
    undoNonBlocking();
    endByDefaultAction(signal);
}

// Once the terminal is given back, a signal that ends a program ends the keeper at once, by
// that signal, however long the pass-on would still wait for a reader that takes nothing;
// one ignored at the start stays ignored. Its own writes' signals stay held: a reader gone
// or a file full only ends the pass-on.
void endOnEndingSignals() {
    struct sigaction ending {};
    ending.sa_handler = endInPassOn;
    sigfillset(&ending.sa_mask);
    sigset_t letIn;
    sigemptyset(&letIn);
    const auto letThrough = [&](int signal) {
        if (signal == SIGPIPE || signal == SIGXFSZ || ignoredAtStart(signal)) return;
        ::sigaction(signal, &ending, nullptr);
        sigaddset(&letIn, signal);
    };
    forEachEndingSignal(letThrough);
    for (const int signal : kCrashSignals) letThrough(signal);
    letThrough(SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &letIn, nullptr);
}

}  // namespace

void passOnAllErrors() {
    endOnEndingSignals();
    StandardErrorPassOn passOn(signalShared.passOnFd, kPassOnMilliseconds);
    giveStandardErrorBack(passOn);
    moduleErrors.passOn([&](const char* data, std::size_t size) { return passOn.write(data, size); });
    passOn.finish();
}

Drained drainModuleErrors(int errorsFromModule) {
    char buffer[65536];
    std::size_t taken = 0;
    while (taken < kDrainBytes) {
        // Once the head is whole, all but a tail's length of what waits can never be passed
        // on: it is thrown away in the pipe, which on Linux copies none of it.
        const std::size_t waiting = moduleErrors.headWhole() ? terminal_compat::pipeHolds(errorsFromModule) : 0;
        if (waiting > kCapturedTail) {
            const long dropped = terminal_compat::dropFromPipe(errorsFromModule, waiting - kCapturedTail);
            if (dropped > 0) moduleErrors.skip(static_cast<std::uint64_t>(dropped)), taken += dropped;
        }
        const ssize_t n = ::read(errorsFromModule, buffer, sizeof buffer);
        if (n > 0) {
            moduleErrors.add(buffer, static_cast<std::size_t>(n));
            taken += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 ? Drained::taken : Drained::writersGone;
        }
    }
    return Drained::flood;
}

void relayModuleErrors(int errorsFromModule) {
    ::fcntl(errorsFromModule, F_SETFL, ::fcntl(errorsFromModule, F_GETFL) & ~O_NONBLOCK);
    StandardErrorPassOn passOn(signalShared.passOnFd, -1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(errorsFromModule, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !passOn.write(buffer, static_cast<std::size_t>(n))) break;
    }
    passOn.finish();
}

}  // namespace console
