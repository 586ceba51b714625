// A module of the chain's format whose program is none of ours: it takes no hand-over and,
// as KAM_FOREIGN_MODULE says, ends at once with a line on standard error and status 3
// ("message") or on an abort (SIGABRT, "crash"), waits until a signal ends it ("wait"), or
// ends at once with status 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
    return 0;
}
