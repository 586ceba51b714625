/*
 * Packs a ChainBlock into bytes and unpacks it again. toBytes and fromBytes must name the fields
 * in the same order and widths, since nothing in the bytes tells one field from the next.
 */
#include "notice/chain_block.hpp"

#include <algorithm>
#include <stdexcept>

#include "console/base/byte_layout.hpp"

namespace notice {

std::array<std::uint8_t, ChainBlock::kSize> ChainBlock::toBytes() const {
    console::ByteWriter out;
    out.i16(GraphicsWidth);
    out.i16(GraphicsHeight);
    out.f32(GraphicsMode);
    out.i16(DisplayType);
    out.i16(ChainWord1);
    out.i16(ChainWord2);
    out.f32(ChainReal);
    std::array<std::uint8_t, kSize> bytes{};
    // The copy does not check the target's size: the fields must add up to kSize, here 2 + 2 + 4 +
    // 2 + 2 + 2 + 4 = 18.
    std::copy(out.bytes().begin(), out.bytes().end(), bytes.begin());
    return bytes;
}

ChainBlock ChainBlock::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kSize) throw std::invalid_argument("a chain block is 18 bytes");
    console::ByteReader in(bytes);
    ChainBlock block;
    block.GraphicsWidth = in.i16();
    block.GraphicsHeight = in.i16();
    block.GraphicsMode = in.f32();
    block.DisplayType = in.i16();
    block.ChainWord1 = in.i16();
    block.ChainWord2 = in.i16();
    block.ChainReal = in.f32();
    return block;
}

}  // namespace notice
