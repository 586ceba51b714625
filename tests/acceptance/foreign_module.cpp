// A module of the chain's format whose program is none of ours: it takes no hand-over and,
// as KAM_FOREIGN_MODULE says, ends at once with a line on standard error and status 3
// ("message") or on an abort (SIGABRT, "crash"), waits until a signal ends it ("wait"),
// writes "FIRST LINE", 100 MB and "LAST LINE" on standard error ("flood"), or ends at once
// with status 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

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
    return 0;
}
