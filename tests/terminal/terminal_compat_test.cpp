#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "console/backends/terminal/session/terminal_compat.hpp"

namespace console {
namespace {

// What the handler of the signal saw, and whether it took the signal for one a process sent.
volatile sig_atomic_t handled = 0;
volatile sig_atomic_t sentByProcess = 0;
void record(int, siginfo_t* info, void*) {
    handled = 1;
    sentByProcess = terminal_compat::sentByProcess(*info) ? 1 : 0;
}

// Runs the action with the handler on the signal; true when the handler ran.
template <typename Action>
bool handledAfter(int signal, Action action) {
    struct sigaction handler{}, previous{};
    handler.sa_sigaction = record;
    handler.sa_flags = SA_SIGINFO;
    sigemptyset(&handler.sa_mask);
    ::sigaction(signal, &handler, &previous);
    handled = 0;
    action();
    ::sigaction(signal, &previous, nullptr);
    return handled != 0;
}

// A kill or raise must be told from what the kernel raises, or a kill -SEGV would be taken
// for a fault that recurs by itself and be swallowed.
TEST(TerminalCompatTest, ASignalAProcessSentIsToldFromOneTheKernelRaised) {
    ASSERT_TRUE(handledAfter(SIGUSR1, [] { ::raise(SIGUSR1); }));
    EXPECT_TRUE(sentByProcess) << "raise";
    ASSERT_TRUE(handledAfter(SIGUSR2, [] { ::kill(::getpid(), SIGUSR2); }));
    EXPECT_TRUE(sentByProcess) << "kill";
    // The kernel's own news of a child's end.
    ASSERT_TRUE(handledAfter(SIGCHLD, [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        while (!handled) ::usleep(1000);
        ::waitpid(child, nullptr, 0);
    }));
    EXPECT_FALSE(sentByProcess) << "a child's end";
}

TEST(TerminalCompatTest, ThePipeNeverBlocks) {
    int ends[2];
    ASSERT_EQ(terminal_compat::closingNonBlockingPipe(ends), 0);
    for (const int end : ends) {
        EXPECT_TRUE(::fcntl(end, F_GETFL) & O_NONBLOCK);
        EXPECT_TRUE(::fcntl(end, F_GETFD) & FD_CLOEXEC);
    }
    char byte;
    EXPECT_EQ(::read(ends[0], &byte, 1), -1) << "an empty pipe does not wait";
    ::close(ends[0]);
    ::close(ends[1]);
}

// The keeper throws a flood away in its pipe: what is dropped is gone, what is left reads on
// in order, and an empty pipe drops nothing and waits for nothing.
TEST(TerminalCompatTest, BytesDroppedFromAPipeAreGoneAndTheRestReadsOn) {
    int ends[2];
    ASSERT_EQ(terminal_compat::closingNonBlockingPipe(ends), 0);
    terminal_compat::enlargePipe(ends[0], 1 << 20);
    char written[40000];
    for (std::size_t at = 0; at < sizeof written; ++at) written[at] = static_cast<char>(at % 251);
    ASSERT_EQ(::write(ends[1], written, sizeof written), static_cast<ssize_t>(sizeof written));
    EXPECT_EQ(terminal_compat::pipeHolds(ends[0]), sizeof written);
    EXPECT_EQ(terminal_compat::dropFromPipe(ends[0], 30000), 30000);
    EXPECT_EQ(terminal_compat::pipeHolds(ends[0]), sizeof written - 30000);
    char rest[sizeof written];
    ASSERT_EQ(::read(ends[0], rest, sizeof rest), static_cast<ssize_t>(sizeof written - 30000));
    EXPECT_EQ(std::string(rest, sizeof written - 30000), std::string(written + 30000, sizeof written - 30000));
    EXPECT_LE(terminal_compat::dropFromPipe(ends[0], 100), 0) << "an empty pipe";
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace console
