#pragma once
// What a chain hands to the module it starts, and how the module picks it up.
//
// The platform's module starter passes the hand-over to the module (a process's environment
// names it: console/system/handover_environment.hpp). The module's main() calls
// receiveChainHandover() once, before anything else, and runs on the whole hand-over, which
// takes over the screen and the open files before the body runs:
//
//   auto handover = console::receiveChainHandover();     // nothing when not chained
//   ... read handover->commonBlock, then
//   return console::runChainedOnBackend(*handover, body);    // or runChainedProgram

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/files/text_files.hpp"
#include "console/machine/console.hpp"
#include "console/system/handover_environment.hpp"

namespace console {

// The longest hand-over a chain makes, its layout at its fullest: a common block (a fixed area
// of a program's variables, within one 64 KiB segment), the screen, as many open files as
// their layout counts, and a backend's own part of up to 64 KiB. A longer one is refused
// before more of it is read.
inline constexpr std::size_t kLongestCommonBlock = 64 * 1024;
inline constexpr std::size_t kLongestBackendPart = 64 * 1024;
inline constexpr std::size_t kLongestChainHandOver =
    7 + 4 * 4 + kLongestCommonBlock + ConsoleState::kSerializedSize + TextFiles::kLongestHandOver + kLongestBackendPart;

struct ChainHandover {
    std::vector<std::uint8_t> commonBlock;  // byte for byte as the chaining program left it
    ConsoleState console;                   // the screen: cells, cursor, colours, mode
    std::vector<std::uint8_t> openFiles;    // TextFiles::handOver
    std::vector<std::uint8_t> backend;      // the display backend's own state, for its runner

    // What the console hands over as it stands; the backend's part is the module starter's.
    static ChainHandover of(const Console& console, std::span<const std::uint8_t> commonBlock);

    std::vector<std::uint8_t> serialize() const;
    // Throws std::invalid_argument for bytes that are not a hand-over.
    static ChainHandover deserialize(std::span<const std::uint8_t> bytes);
};

// In a program that a chain started: the hand-over, taken out of the environment and its
// in-memory file closed, so that it passes to no further program. Nothing when this program
// was not started by a chain. Throws std::runtime_error for a hand-over that cannot be read.
std::optional<ChainHandover> receiveChainHandover();

}  // namespace console
