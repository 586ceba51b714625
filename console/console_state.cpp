// The console state in a fixed byte layout, to pass across a chain.
#include <stdexcept>

#include "console/console.hpp"

namespace console {

namespace {
// "KAMCON", a layout version, then the fields.
constexpr std::uint8_t kSignature[] = {'K', 'A', 'M', 'C', 'O', 'N', 1};
// One byte for each field. deserialize picks the fields up by index, 0 to 8, in the order
// serialize lists them, so a new field changes this count, both functions and the layout version
// in the signature.
constexpr std::size_t kFieldBytes = 9;
}  // namespace

std::vector<std::uint8_t> ConsoleState::serialize() const {
    std::vector<std::uint8_t> bytes(std::begin(kSignature), std::end(kSignature));
    bytes.insert(bytes.end(), cells.begin(), cells.end());
    const std::uint8_t fields[kFieldBytes] = {
        static_cast<std::uint8_t>(cursorRow),
        static_cast<std::uint8_t>(cursorColumn),
        static_cast<std::uint8_t>(deferredWrap),
        attribute,
        static_cast<std::uint8_t>(border),
        static_cast<std::uint8_t>(mode.mode),
        static_cast<std::uint8_t>(mode.colourBurst),
        static_cast<std::uint8_t>(startMode.mode),
        static_cast<std::uint8_t>(startMode.colourBurst),
    };
    bytes.insert(bytes.end(), std::begin(fields), std::end(fields));
    return bytes;
}

ConsoleState ConsoleState::deserialize(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t signatureBytes = sizeof kSignature;
    // The length is compared first, so the signature comparison cannot run past the end of a short
    // span. It must match exactly: one byte too many is refused like one too few, and the reads
    // below need no checks of their own.
    if (bytes.size() != signatureBytes + sizeof(ScreenBytes) + kFieldBytes ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        throw std::invalid_argument("not a console state");
    ConsoleState state;
    std::copy_n(bytes.begin() + signatureBytes, state.cells.size(), state.cells.begin());
    const std::uint8_t* field = bytes.data() + signatureBytes + state.cells.size();
    state.cursorRow = field[0];
    state.cursorColumn = field[1];
    state.deferredWrap = field[2] != 0;
    state.attribute = field[3];
    state.border = field[4];
    state.mode = ScreenMode{field[5], field[6] != 0};
    state.startMode = ScreenMode{field[7], field[8] != 0};
    // Rows and columns count from 1, so a stored 0 is refused. The border comes from an unsigned
    // byte and needs only its upper bound checked.
    if (state.cursorRow < 1 || state.cursorRow > kRows || state.cursorColumn < 1 ||
        state.cursorColumn > kColumns || state.border > 15)
        throw std::invalid_argument("console state out of range");
    return state;
}

}  // namespace console
