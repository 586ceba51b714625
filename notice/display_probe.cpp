#include "notice/display_probe.hpp"

#include <cmath>

namespace notice {

namespace {
constexpr int kBiosDataSegment = 0;
constexpr int kEquipmentByte = 0x410;
constexpr int kDisplayTypeBits = 0x30;
constexpr float kHighestGraphicsMode = 12;

std::int16_t rounded(double value) { return static_cast<std::int16_t>(std::nearbyint(value)); }
}  // namespace

void readDisplayType(console::Console& console, ChainBlock& block) {
    console.setPeekSegment(kBiosDataSegment);
    block.DisplayType = static_cast<std::int16_t>((console.peek(kEquipmentByte) & kDisplayTypeBits) / 16);
}

void probeGraphics(console::Console& console, ChainBlock& block) {
    auto& trap = console.errors();
    block.GraphicsMode = kHighestGraphicsMode;
    trap.setTrap([&] {
        block.GraphicsMode -= 1;
        trap.resume();
    });
    // A refused mode, or anything else that fails in here, comes back to the mode setting
    // with the next lower number.
    trap.guarded([&] {
        console.selectScreenMode(static_cast<int>(block.GraphicsMode));
        if (block.GraphicsMode != 0) {
            // The window (0, 0) to (1, 1) maps x = 1 and y = 1 to the last pixel column and row.
            console.setGraphicsWindow(0, 0, 1, 1, true);
            block.GraphicsWidth = rounded(console.mapCoordinate(1, 0) + 1);
            block.GraphicsHeight = rounded(console.mapCoordinate(1, 1) + 1);
            console.removeGraphicsWindow();
        }
    });
    trap.clearTrap();
}

}  // namespace notice
