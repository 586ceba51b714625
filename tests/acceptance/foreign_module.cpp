// A module of the chain's format whose program is none of ours: it takes no hand-over and
// ends at once as KAM_FOREIGN_MODULE says: "message" with a line on standard error and status
// 3, "crash" on an abort (SIGABRT), anything else with status 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

int main() {
    const char* how = std::getenv("KAM_FOREIGN_MODULE");
    const std::string_view way = how ? how : "";
    if (way == "message") {
        std::fputs("foreign module: no hand-over taken\n", stderr);
        return 3;
    }
    if (way == "crash") std::abort();
    return 0;
}
