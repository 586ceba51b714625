#include "console/run/chain_handover.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "console/base/byte_layout.hpp"
#include "console/files/file_descriptor.hpp"

namespace console {

namespace {
// "KAMHND" and the layout version.
constexpr std::uint8_t kSignature[] = {'K', 'A', 'M', 'H', 'N', 'D', 1};

std::vector<std::uint8_t> readWhole(const FileDescriptor& file) {
    // The chaining program wrote the hand-over through this same open file, which left its
    // position at the end.
    if (::lseek(file.get(), 0, SEEK_SET) != 0) throw std::runtime_error("the chain hand-over cannot be read");
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t count = file.read(chunk, ReadUntil::full);
        if (count < 0) throw std::runtime_error("the chain hand-over cannot be read");
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (static_cast<std::size_t>(count) < sizeof chunk) return bytes;
    }
}
}  // namespace

ChainHandover ChainHandover::of(Console& console, std::span<const std::uint8_t> commonBlock) {
    console.present();
    ChainHandover handover;
    handover.commonBlock.assign(commonBlock.begin(), commonBlock.end());
    handover.console = console.state();
    handover.openFiles = console.files().handOver();
    const Platform& platform = console.platform();
    if (platform.handOverBackend) handover.backend = platform.handOverBackend();
    return handover;
}

std::vector<std::uint8_t> ChainHandover::serialize() const {
    ByteWriter out;
    out.raw(kSignature);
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
    handover.console = ConsoleState::deserialize(in.counted());
    const auto files = in.counted();
    handover.openFiles.assign(files.begin(), files.end());
    const auto backend = in.counted();
    handover.backend.assign(backend.begin(), backend.end());
    if (!in.atEnd()) throw std::invalid_argument("not a chain hand-over");
    return handover;
}

std::optional<ChainHandover> receiveChainHandover() {
    const char* variable = std::getenv(kChainHandOverVariable);
    if (!variable) return std::nullopt;
    const std::string_view text(variable);
    int handle = -1;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), handle);
    ::unsetenv(kChainHandOverVariable);
    if (failure != std::errc{} || end != text.data() + text.size() || handle < 0)
        throw std::runtime_error("the chain hand-over names no handle");
    const std::vector<std::uint8_t> bytes = readWhole(FileDescriptor(handle));
    try {
        return ChainHandover::deserialize(bytes);
    } catch (const std::invalid_argument&) {
        throw std::runtime_error("the chain hand-over is damaged");
    }
}

}  // namespace console
