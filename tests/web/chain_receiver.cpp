// For the browser test: the module chain_sender starts. It shows what it received below the
// sender's row: the common block, and how it read on in the file the sender left open (the
// file is longer than the read buffer the sender handed over, so the handle must work too):
// the length of the next line, the line after it, and whether the file ends there. Then it
// waits for a key.
#include <cstdio>
#include <string>

#include "console/run/backend_runner.hpp"

int main() {
    const auto handover = console::receiveChainHandover();
    if (!handover) return 2;
    return console::runChainedOnBackend(*handover, [&](console::Console& console) {
        std::string block;
        for (const std::uint8_t byte : handover->commonBlock) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            block += digits;
        }
        console.placeCursor(2, 1);
        console.print("block: " + block);
        console.placeCursor(3, 1);
        const std::string next = console.files().readLine(3);
        console.print("read on: " + std::to_string(next.size()) + " bytes, then " + console.files().readLine(3));
        console.placeCursor(4, 1);
        console.print(console.files().atEnd(3) ? "end: yes" : "end: no");
        while (console.readKey().empty()) {
        }
    });
}
