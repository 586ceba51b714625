// A module for the chain tests: it picks up the hand-over and writes what it received to
// standard output, one "name=value" a line, for the test that chained to it to check.
#include <cstdio>
#include <exception>
#include <string>

#include "console/backends/headless/headless_backend.hpp"
#include "console/run/chain_handover.hpp"
#include "console/run/program.hpp"

namespace {
// Takes over the state that a chaining program left and prints it for the test to parse. main()
// first fetches the hand-over and prints its raw block, then runs a console from it to report the
// screen, the cursor and the open file. The exit status tells how far it got: 4 for a damaged
// hand-over, 3 for none, 0 once everything is printed.
std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Room for two hex digits and the terminating zero that snprintf writes.
    char digits[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}
}  // namespace

int main(int, char** argv) {
    std::optional<console::ChainHandover> handover;
    try {
        handover = console::receiveChainHandover();
    } catch (const std::exception& failure) {
        std::printf("damaged=%s\n", failure.what());
        return 4;
    }
    if (!handover) {
        std::printf("chained=no\n");
        return 3;
    }
    std::printf("name=%s\n", argv[0]);
    std::printf("block=%s\n", hex(handover->commonBlock).c_str());
    // Asked after receiveChainHandover() has returned, so it shows whether the variable outlives
    // the reading.
    std::printf("variable=%s\n", std::getenv(console::kChainHandOverVariable) ? "kept" : "gone");
    console::HeadlessBackend backend;
    const auto outcome = console::runChainedProgram(backend.platform(), *handover, [&](console::Console& console) {
        std::string row;
        for (int column = 1; column <= 10; ++column) row += static_cast<char>(console.characterAt(2, column));
        std::printf("row2=%s\n", row.c_str());
        std::printf("attribute=%02X\n", console.attributeAt(2, 1));
        std::printf("cursor=%d,%d\n", console.cursorRow(), console.cursorColumn());
        // The order counts: this takes the next line of file 3, and only then is the end of the
        // file asked for.
        std::printf("line=%s\n", console.files().readLine(3).c_str());
        std::printf("end=%s\n", console.files().atEnd(3) ? "yes" : "no");
    });
    std::printf("exit=%d\n", outcome.exitStatus);
    std::fflush(stdout);
    return 0;
}
