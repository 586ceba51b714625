// CPU and wake-ups a program costs while it waits for a key on a real terminal (a
// pseudo-terminal here): the programs poll the keyboard in a loop, and a loop that only polls
// must sleep in the kernel until the key comes.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "console/run/backend_runner.hpp"
#include "console/system/file_descriptor.hpp"

namespace {

using Clock = std::chrono::steady_clock;

enum class Poll { readKey, keyWaiting };

struct IdleCost {
    double cpuShare = -1;          // of one core
    double wakeUpsPerSecond = -1;  // voluntary context switches
};

// Runs a program that polls for a key for the given time on a pseudo-terminal.
IdleCost idleCost(Poll poll, std::chrono::seconds length) {
    winsize size{25, 80, 0, 0};
    int masterHandle = -1;
    const pid_t child = ::forkpty(&masterHandle, nullptr, nullptr, &size);
    if (child < 0) return {};
    if (child == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        const int status = console::runOnBackend([poll](console::Console& c) {
            c.clearScreen();
            c.print("Waiting for q");
            if (poll == Poll::readKey) {
                while (c.readKey() != "q") {
                }
            } else {
                while (!c.keyWaiting()) {
                }
            }
        });
        ::_exit(status);
    }
    const console::FileDescriptor master(masterHandle);
    // Reads what the program draws, so it never blocks on a full terminal.
    const Clock::time_point start = Clock::now();
    char buffer[4096];
    while (Clock::now() - start < length) {
        pollfd p{master.get(), POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && ::read(master.get(), buffer, sizeof buffer) <= 0) break;
    }
    [[maybe_unused]] const ssize_t sent = ::write(master.get(), "q", 1);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, WNOHANG, &usage) == 0) {
        pollfd p{master.get(), POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) [[maybe_unused]] const ssize_t n = ::read(master.get(), buffer, sizeof buffer);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return IdleCost{cpu / wall, static_cast<double>(usage.ru_nvcsw) / wall};
}

void BM_IdleWaitingForAKey(benchmark::State& state) {
    const Poll poll = static_cast<Poll>(state.range(0));
    state.SetLabel(poll == Poll::readKey ? "read a key without waiting, in a loop" : "test for a waiting key, in a loop");
    IdleCost cost;
    for (auto _ : state) {
        cost = idleCost(poll, std::chrono::seconds(3));
        state.SetIterationTime(3);
    }
    state.counters["cpu_percent_of_a_core"] = cost.cpuShare * 100;
    state.counters["wake_ups_per_second"] = cost.wakeUpsPerSecond;
}

BENCHMARK(BM_IdleWaitingForAKey)
    ->Arg(static_cast<int>(Poll::readKey))
    ->Arg(static_cast<int>(Poll::keyWaiting))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
