#include "console/system/handover_environment.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "console/system/file_descriptor.hpp"

namespace console {

namespace {
std::vector<std::uint8_t> readWhole(const FileDescriptor& file, std::size_t longest) {
    // The chaining program wrote the hand-over through this same open file, which left its
    // position at the end.
    if (::lseek(file.get(), 0, SEEK_SET) != 0) throw std::runtime_error("the chain hand-over cannot be read");
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t count = file.read(chunk, ReadUntil::full);
        if (count < 0) throw std::runtime_error("the chain hand-over cannot be read");
        if (bytes.size() + static_cast<std::size_t>(count) > longest)
            throw std::runtime_error("the chain hand-over is too long");
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (static_cast<std::size_t>(count) < sizeof chunk) return bytes;
    }
}
}  // namespace

std::optional<std::vector<std::uint8_t>> takeHandOverFromEnvironment(std::size_t longest) {
    const char* variable = std::getenv(kChainHandOverVariable);
    if (!variable) return std::nullopt;
    const std::string_view text(variable);
    std::uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    forgetHandOverVariable();
    if (failure != std::errc{} || end != text.data() + text.size() || !handedOverIsOpen(value))
        throw std::runtime_error("the chain hand-over names no handle");
    return readWhole(FileDescriptor(adoptHandedOver(value)), longest);
}

}  // namespace console
