/*
 * Gathers what a chain passes on, flattens it to one run of bytes and rebuilds it in the started
 * module. The chaining side calls of(), adds the backend's part and then serializes; the started
 * side goes through receiveChainHandover, which fetches the bytes and parses them.
 */
#include "console/run/chain_handover.hpp"

#include <stdexcept>

#include "console/base/byte_layout.hpp"
#include "console/base/handover_layouts.hpp"
#include "console/system/handover_environment.hpp"

namespace console {

namespace {
constexpr std::uint8_t kSignature[] = {'K', 'A', 'M', 'H', 'N', 'D', handover_layout::kChain};
}  // namespace

// The backend's part stays empty here, so the caller has to fill it before serialize.
ChainHandover ChainHandover::of(const Console& console, std::span<const std::uint8_t> commonBlock) {
    ChainHandover handover;
    handover.commonBlock.assign(commonBlock.begin(), commonBlock.end());
    handover.console = console.state();
    handover.openFiles = console.files().handOver();
    return handover;
}

std::vector<std::uint8_t> ChainHandover::serialize() const {
    ByteWriter out;
    out.raw(kSignature);
    // Each part follows its own count, so an empty one still keeps its place. The signature's 7
    // bytes and the four counts are the 7 + 4 * 4 in kLongestChainHandOver.
    out.counted(commonBlock);
    out.counted(console.serialize());
    out.counted(openFiles);
    out.counted(backend);
    return out.take();
}

ChainHandover ChainHandover::deserialize(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    if (!in.takeSignature(kSignature)) throw std::invalid_argument("not a chain hand-over");
    ChainHandover handover;
    const auto block = in.counted();
    handover.commonBlock.assign(block.begin(), block.end());
    // The nested state checks its own signature and ranges; its std::invalid_argument leaves
    // through here unchanged.
    handover.console = ConsoleState::deserialize(in.counted());
    const auto files = in.counted();
    handover.openFiles.assign(files.begin(), files.end());
    const auto backend = in.counted();
    handover.backend.assign(backend.begin(), backend.end());
    if (!in.atEnd()) throw std::invalid_argument("not a chain hand-over");
    return handover;
}

std::optional<ChainHandover> receiveChainHandover() {
    const std::optional<std::vector<std::uint8_t>> bytes = takeHandOverFromEnvironment(kLongestChainHandOver);
    if (!bytes) return std::nullopt;
    try {
        return ChainHandover::deserialize(*bytes);
    } catch (const std::invalid_argument&) {
        // Only malformed bytes are turned into this error; running out of memory passes through as
        // it is.
        throw std::runtime_error("the chain hand-over is damaged");
    }
}

}  // namespace console
