// A small program run through the real terminal backend by the acceptance suite. Its first
// argument picks what it does; every mode draws the same screen first.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "console/backends/terminal/chain/chain_keeper.hpp"
#include "console/run/backend_runner.hpp"

namespace {

std::string describe(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') return "0+" + std::to_string(static_cast<unsigned char>(key[1]));
    return std::to_string(static_cast<unsigned char>(key[0]));
}

void drawScreen(console::Console& c, const std::string& mode) {
    c.setColours(7, 0, 4);  // a red border
    c.clearScreen();
    c.setColours(14, 1);
    c.print("KAM terminal check");
    c.setColours(7, 0);
    // Every byte as a cell, written past the print rules so the control range shows too.
    const auto memory = c.videoMemory(0xB800);
    for (int b = 0; b < 256; ++b) {
        const int row = 3 + b / 64, column = 1 + b % 64;
        memory[console::CellGrid::offsetOf(row, column)] = static_cast<std::uint8_t>(b);
    }
    c.placeCursor(8, 1);
    c.print("mode " + mode);
    c.setColours(15, 4);
    c.placeCursor(25, 1);
    c.print("status line");
    c.setColours(7, 0);
}

// A chain to this program itself, as the terminal's module start makes it but for the
// hand-over, which goes through a file.
void chain(console::Console& c, const char* self, const std::string& file) {
    std::fputs("stray line before the chain\n", stderr);
    c.placeCursor(10, 1);
    c.print("chaining");
    c.present();
    console::ChainHandover chainHandover = console::ChainHandover::of(c, {});
    chainHandover.backend = c.platform().modules->backendHandOver();
    const std::vector<std::uint8_t> handover = chainHandover.serialize();
    console::leaveKeeperBehind({});
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(handover.data()), static_cast<std::streamsize>(handover.size()));
    out.close();
    ::execl(self, self, "chained", file.c_str(), static_cast<char*>(nullptr));
    console::raiseError(console::error::kFileNotFound);
}

int runChained(const console::ChainHandover& handover) {
    return console::runChainedOnBackend(handover, [](console::Console& c) {
        std::fputs("stray line after the chain\n", stderr);
        c.placeCursor(11, 1);
        c.print("chained");
        // A list of two items, the second selected, for a screen reader's cursor to stand on.
        c.showList(console::ScreenList{{{14, 5, 10}, {15, 5, 10}}, 1});
        while (c.readKey() != "q") {
        }
    });
}

void run(console::Console& c, const std::string& mode, const char* self, const std::string& file) {
    drawScreen(c, mode);
    if (mode == "chain") chain(c, self, file);
    if (mode == "keys") {
        // Lands in the capture, never on the screen.
        std::fputs("stray line on standard error\n", stderr);
        std::string shown;
        for (;;) {
            const std::string key = c.readKey();
            if (key.empty()) continue;
            shown += describe(key) + " ";
            c.placeCursor(12, 1);
            c.print(shown);
            if (key == "\x1b") return;
        }
    }
    c.placeCursor(10, 1);
    c.print("waiting");
    if (mode == "peek") {
        while (!c.keyWaiting()) {
        }
        return;
    }
    if (mode == "wait") {
        while (c.readKey() != "q") {
        }
        return;
    }
    if (mode == "loop") {
        for (int n = 0;; ++n) {
            c.placeCursor(10, 1);
            c.print("tick " + std::to_string(n) + "   ");
            c.pause(0.1);
        }
    }
    if (mode == "error") {
        c.present();
        c.placeCursor(26, 1);  // error 5
    }
    if (mode == "crash") {
        c.present();
        std::raise(SIGSEGV);
    }
    if (mode == "out-of-memory") {
        c.present();
        // More than any machine has; called directly, so that no compiler leaves it out.
        ::operator delete(::operator new(std::numeric_limits<std::size_t>::max() / 4));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "keys";
    const std::string file = argc > 2 ? argv[2] : "";
    if (mode == "chained") {
        std::ifstream in(file, std::ios::binary);
        return runChained(console::ChainHandover::deserialize(std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}}));
    }
    // Taken as a module takes it, from the handle the environment names.
    if (mode == "received") {
        try {
            return runChained(console::receiveChainHandover().value());
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "received: %s\n", failure.what());
            return 2;
        }
    }
    return console::runOnBackend([&](console::Console& c) { run(c, mode, argv[0], file); });
}
