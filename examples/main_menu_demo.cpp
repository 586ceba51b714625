// A stand-in for the diskette's main menu module, to see a chain from the notice arrive. It
// shows every field of the ChainBlock it received over the top rows, leaves the screen it
// took over in view below them, and ends on a key.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "console/base/cp437.hpp"
#include "console/run/backend_runner.hpp"
#include "console/run/chain_handover.hpp"
#include "console/text/number_text.hpp"
#include "notice/chain_block.hpp"

namespace {

using console::Console;
using namespace console::literals;

// One full row, so that the panel hides what it covers and nothing else.
void showRow(Console& console, int row, std::string text) {
    text.resize(console::kColumns, ' ');
    console.placeCursor(row, 1);
    console.print(text);
}

void showField(Console& console, int row, const char* name, double value) {
    showRow(console, row, std::string("  ") + name + std::string(18 - std::string(name).size(), ' ') +
                              console::plainNumberText(value));
}

void showBlock(Console& console, const notice::ChainBlock& block) {
    console.setColours(15, 1);
    showRow(console, 1, " Hoofdmenu (voorbeeld): ontvangen ChainBlock");
    console.setColours(14, 1);
    showField(console, 2, "GraphicsWidth", block.GraphicsWidth);
    showField(console, 3, "GraphicsHeight", block.GraphicsHeight);
    showField(console, 4, "GraphicsMode", block.GraphicsMode);
    showField(console, 5, "DisplayType", block.DisplayType);
    showField(console, 6, "ChainWord1", block.ChainWord1);
    showField(console, 7, "ChainWord2", block.ChainWord2);
    showField(console, 8, "ChainReal", block.ChainReal);
    console.setColours(15, 1);
    // The panel's lower edge runs on from the last line.
    std::string last = " Druk op een toets om te stoppen. ";
    last.resize(console::kColumns, "═"_cp437[0]);
    showRow(console, 9, last);
}

int refuse(const char* why) {
    std::fprintf(stderr, "MAIN.CHN: %s\n", why);
    return 2;
}

}  // namespace

int main() {
    std::optional<console::ChainHandover> handover;
    notice::ChainBlock block;
    try {
        handover = console::receiveChainHandover();
        if (!handover) return refuse("dit hoofdmenu start alleen na de mededeling van notice");
        block = notice::ChainBlock::fromBytes(handover->commonBlock);
    } catch (const std::exception& failure) {
        return refuse(failure.what());
    }
    const auto body = [&](Console& console) {
        showBlock(console, block);
        while (console.readKey().empty()) {
        }
    };
    return console::runChainedOnBackend(*handover, body);
}
