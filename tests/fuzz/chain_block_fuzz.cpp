// The notice's common block as a main menu module reads it, from any bytes.
//
// Any bytes: a clear refusal (std::invalid_argument) exactly when they are not one block
// long; a block read writes back to exactly its bytes, floats with every bit as they came
// (NaN and infinity too). Every field of a block read shows as a plain number of at most 24
// characters, as the demo main menu module shows it, or, for a float that is no number, is
// error 6 (overflow), which the module's error trap reports.
// Any fields: a block written reads back as the same fields, bit for bit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"
#include "notice/chain_block.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::fuzz::check;
using notice::ChainBlock;

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const ChainBlock& a, const ChainBlock& b) {
    return a.GraphicsWidth == b.GraphicsWidth && a.GraphicsHeight == b.GraphicsHeight &&
           sameBits(a.GraphicsMode, b.GraphicsMode) && a.DisplayType == b.DisplayType &&
           a.ChainWord1 == b.ChainWord1 && a.ChainWord2 == b.ChainWord2 && sameBits(a.ChainReal, b.ChainReal);
}

void readAnyBytes(std::span<const std::uint8_t> bytes) {
    ChainBlock block;
    try {
        block = ChainBlock::fromBytes(bytes);
    } catch (const std::invalid_argument&) {
        check(bytes.size() != ChainBlock::kSize, "only a block of another size is refused");
        return;
    }
    check(bytes.size() == ChainBlock::kSize, "a block of another size is refused");
    const auto written = block.toBytes();
    check(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()), "a block writes back to its bytes");
    for (const double field : {double(block.GraphicsWidth), double(block.GraphicsHeight), double(block.GraphicsMode),
                               double(block.DisplayType), double(block.ChainWord1), double(block.ChainWord2),
                               double(block.ChainReal)}) {
        try {
            const std::string shown = console::plainNumberText(field);
            check(std::isfinite(field) && shown.size() >= 3 && shown.size() <= 24, "a field shows as a plain number",
                  shown);
        } catch (const console::Error& error) {
            check(!std::isfinite(field) && error.number() == console::error::kOverflow,
                  "only a field that is no number is error 6", std::to_string(error.number()));
        }
    }
}

// Each field from the bytes in turn, as the machine holds it.
template <typename Field>
void take(Field& field, std::span<const std::uint8_t>& bytes) {
    std::memcpy(&field, bytes.data(), sizeof field);
    bytes = bytes.subspan(sizeof field);
}

void writeAnyFields(std::span<const std::uint8_t> bytes) {
    ChainBlock fields;
    if (bytes.size() < ChainBlock::kSize) return;  // the fields, one after the other
    take(fields.GraphicsWidth, bytes);
    take(fields.GraphicsHeight, bytes);
    take(fields.GraphicsMode, bytes);
    take(fields.DisplayType, bytes);
    take(fields.ChainWord1, bytes);
    take(fields.ChainWord2, bytes);
    take(fields.ChainReal, bytes);
    check(sameBits(ChainBlock::fromBytes(fields.toBytes()), fields), "a block written reads back as its fields");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    readAnyBytes(bytes);
    writeAnyFields(bytes);
    return 0;
}
