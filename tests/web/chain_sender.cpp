// For the browser test: a program that reads the first line of LINES.TXT and chains to RECV
// with the file still open, so that the module reads on where it stopped.
#include "console/run/backend_runner.hpp"
#include "console/run/chain.hpp"

int main() {
    return console::runOnBackend([](console::Console& console) {
        console.files().openForInput(3, "LINES.TXT");
        console.placeCursor(1, 1);
        console.print("sent: " + console.files().readLine(3));
        const std::uint8_t block[] = {0xAB, 0x01};
        console::chain(console, "RECV", block);
    });
}
