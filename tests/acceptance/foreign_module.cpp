// A module of the chain's format whose program is none of ours: it takes no hand-over and,
// as KAM_FOREIGN_MODULE says, ends at once with a line on standard error and status 3
// ("message") or on an abort (SIGABRT, "crash"), waits until a signal ends it ("wait"),
// writes "FIRST LINE", 100 MB and "LAST LINE" on standard error ("flood"), writes
// KAM_FOREIGN_TEXT there ("text"), leaves a child behind that writes there a
// second after the module ended and then makes the file "late-written" ("outlive"), writes
// 1 MiB blocks there for KAM_FLOOD_SECONDS seconds between "FLOOD START" and "FLOOD DONE
// <bytes>" on standard output and ends a second later ("torrent"), or ends at once with
// status 0.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {
double now() {
    timespec at{};
    ::clock_gettime(CLOCK_MONOTONIC, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
}

void torrent() {
    const char* given = std::getenv("KAM_FLOOD_SECONDS");
    const double seconds = given ? std::atof(given) : 3.0;
    static char block[1 << 20];
    std::fill(std::begin(block), std::end(block), 'x');
    std::printf("FLOOD START\r\n");
    std::fflush(stdout);
    unsigned long long written = 0;
    for (const double until = now() + seconds; now() < until;) {
        const ssize_t n = ::write(STDERR_FILENO, block, sizeof block);
        if (n <= 0) break;
        written += static_cast<unsigned long long>(n);
    }
    std::printf("FLOOD DONE %llu\r\n", written);
    std::fflush(stdout);
    ::sleep(1);
}
}  // namespace

int main() {
    const char* how = std::getenv("KAM_FOREIGN_MODULE");
    const std::string_view way = how ? how : "";
    if (way == "message") {
        std::fputs("foreign module: no hand-over taken\n", stderr);
        return 3;
    }
    if (way == "crash") std::abort();
    if (way == "wait")
        for (;;) ::pause();
    if (way == "flood") {
        std::fputs("FIRST LINE\n", stderr);
        static const std::string line(99, '.');
        for (int n = 0; n < 1000000; ++n) std::fprintf(stderr, "%s\n", line.c_str());
        std::fputs("LAST LINE\n", stderr);
    }
    if (way == "text") {
        const char* text = std::getenv("KAM_FOREIGN_TEXT");
        std::fputs(text ? text : "", stderr);
    }
    const pid_t module = ::getpid();
    if (way == "outlive" && ::fork() == 0) {
        while (::getppid() == module) ::usleep(10000);
        ::sleep(1);
        std::fputs("LATE LINE\n", stderr);
        ::close(::open("late-written", O_WRONLY | O_CREAT, 0644));
        return 0;
    }
    if (way == "torrent") torrent();
    return 0;
}
