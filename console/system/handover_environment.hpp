#pragma once
// How a module a chain started finds what the chaining program handed over: the hand-over
// in a file that stays open across the start, its handle named in the environment variable
// KAM_CHAIN_HANDOVER.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace console {

inline constexpr const char* kChainHandOverVariable = "KAM_CHAIN_HANDOVER";

// In a program a chain started: the hand-over's bytes, the variable cleared and the file
// closed, so that it passes to no further program. Nothing when no chain started this
// program. Throws std::runtime_error for a hand-over that cannot be read, or that is longer
// than the longest (a handle on a device that never ends, such as /dev/zero), before more
// than that is read.
std::optional<std::vector<std::uint8_t>> takeHandOverFromEnvironment(std::size_t longest);

// The variable taken out of this process's environment (each system's own: handed_over_posix.cpp,
// handed_over_windows.cpp).
void forgetHandOverVariable();

}  // namespace console
