#pragma once
// What a chain hands to the module it starts, and how the module picks it up.
//
// The chaining program writes the hand-over into an anonymous in-memory file that stays open
// across the start and names its handle in the environment variable KAM_CHAIN_HANDOVER. The
// module's main() calls receiveChainHandover() once, before anything else, and runs on the
// whole hand-over, which takes over the screen and the open files before the body runs:
//
//   auto handover = console::receiveChainHandover();     // nothing when not chained
//   ... read handover->commonBlock, then
//   return console::runChainedOnTerminal(*handover, body);   // or runChainedProgram

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/machine/console.hpp"

namespace console {

inline constexpr const char* kChainHandOverVariable = "KAM_CHAIN_HANDOVER";

struct ChainHandover {
    std::vector<std::uint8_t> commonBlock;  // byte for byte as the chaining program left it
    ConsoleState console;                   // the screen: cells, cursor, colours, mode
    std::vector<std::uint8_t> openFiles;    // TextFiles::handOver
    std::vector<std::uint8_t> backend;      // the display backend's own state, for its runner

    // What the console hands over as it stands, the screen shown first; the backend readies
    // itself for the start here.
    static ChainHandover of(Console& console, std::span<const std::uint8_t> commonBlock);

    std::vector<std::uint8_t> serialize() const;
    // Throws std::invalid_argument for bytes that are not a hand-over.
    static ChainHandover deserialize(std::span<const std::uint8_t> bytes);
};

// In a program that a chain started: the hand-over, taken out of the environment and its
// in-memory file closed, so that it passes to no further program. Nothing when this program
// was not started by a chain. Throws std::runtime_error for a hand-over that cannot be read.
std::optional<ChainHandover> receiveChainHandover();

}  // namespace console
