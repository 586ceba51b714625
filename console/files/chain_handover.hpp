#pragma once
// What a chain hands to the module it starts, and how the module picks it up.
//
// The chaining program writes the hand-over into an anonymous in-memory file that stays open
// across the start and names its handle in the environment variable KAM_CHAIN_HANDOVER. The
// module's main() calls receiveChainHandover() once, before anything else:
//
//   auto handover = console::receiveChainHandover();     // nothing when not chained
//   ... start the console from handover->console and, in the program body,
//   console.files().adopt(handover->openFiles);          // the files stay readable

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/screen/console.hpp"

namespace console {

inline constexpr const char* kChainHandOverVariable = "KAM_CHAIN_HANDOVER";

struct ChainHandover {
    std::vector<std::uint8_t> commonBlock;  // byte for byte as the chaining program left it
    ConsoleState console;                   // the screen: cells, cursor, colours, mode
    std::vector<std::uint8_t> openFiles;    // for TextFiles::adopt
    std::vector<std::uint8_t> backend;      // the display backend's own state, for its runner

    std::vector<std::uint8_t> serialize() const;
    // Throws std::invalid_argument for bytes that are not a hand-over.
    static ChainHandover deserialize(std::span<const std::uint8_t> bytes);
};

// In a program that a chain started: the hand-over, taken out of the environment and its
// in-memory file closed, so that it passes to no further program. Nothing when this program
// was not started by a chain. Throws std::runtime_error for a hand-over that cannot be read.
std::optional<ChainHandover> receiveChainHandover();

}  // namespace console
