#pragma once
// ChainBlock: the shared variables that the notice hands to the main menu module, as one
// block of 18 bytes, little-endian, in this order.

#include <array>
#include <cstdint>
#include <span>

namespace notice {

struct ChainBlock {
    std::int16_t GraphicsWidth = 0;   // pixels of GraphicsMode; 0 without one
    std::int16_t GraphicsHeight = 0;
    float GraphicsMode = 0;           // the highest mode from 12 down to 1 the display took, else 0
    std::int16_t DisplayType = 0;     // bits 4 and 5 of the equipment byte, 0 to 3
    std::int16_t ChainWord1 = 0;
    std::int16_t ChainWord2 = 0;
    float ChainReal = 0;

    static constexpr std::size_t kSize = 18;
    std::array<std::uint8_t, kSize> toBytes() const;
    // Throws std::invalid_argument for a block of another size.
    static ChainBlock fromBytes(std::span<const std::uint8_t> bytes);

    friend bool operator==(const ChainBlock&, const ChainBlock&) = default;
};

}  // namespace notice
