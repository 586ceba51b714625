// The console state in a fixed byte layout, to pass across a chain.
#include <algorithm>
#include <stdexcept>

#include "console/base/byte_layout.hpp"
#include "console/base/handover_layouts.hpp"
#include "console/machine/console.hpp"
#include "console/base/standard_library.hpp"

namespace console {

namespace {
// The last byte differs by kind of layout, so bytes written for another kind fail takeSignature
// before a field is read.
constexpr std::uint8_t kSignature[] = {'K', 'A', 'M', 'C', 'O', 'N', handover_layout::kConsoleState};
}  // namespace

// The fields carry no tags or lengths: their order is the format. A field added, dropped or moved
// here needs the same change in deserialize, or every later byte is read into the wrong field.
std::vector<std::uint8_t> ConsoleState::serialize() const {
    ByteWriter out;
    out.raw(kSignature);
    out.raw(cells.bytes());
    // The cast keeps the low eight bits, so only values from 0 to 255 come back unchanged.
    out.u8(static_cast<std::uint8_t>(cursorRow));
    out.u8(static_cast<std::uint8_t>(cursorColumn));
    out.u8(deferredWrap);
    out.u8(attribute);
    out.u8(static_cast<std::uint8_t>(border));
    out.u8(static_cast<std::uint8_t>(mode.mode));
    out.u8(mode.colourBurst);
    out.u8(static_cast<std::uint8_t>(startMode.mode));
    out.u8(startMode.colourBurst);
    return out.take();
}

ConsoleState ConsoleState::deserialize(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    if (!in.takeSignature(kSignature)) throw std::invalid_argument("not a console state");
    ConsoleState state;
    copyRange(in.raw(CellGrid::kByteCount), state.cells.bytes().begin());
    state.cursorRow = in.u8();
    state.cursorColumn = in.u8();
    state.deferredWrap = in.flag();
    state.attribute = in.u8();
    state.border = in.u8();
    state.mode.mode = in.u8();
    state.mode.colourBurst = in.flag();
    state.startMode.mode = in.u8();
    state.startMode.colourBurst = in.flag();
    // All fields are read first and judged together, so a caller gets a complete state or an
    // exception. Rows and columns count from 1, so a cursor at 0 is refused, as are bytes left
    // over after the last field.
    if (!in.atEnd() || state.cursorRow < 1 || state.cursorRow > kRows || state.cursorColumn < 1 ||
        state.cursorColumn > kColumns || state.border > 15 || !modeExists(state.mode.mode) ||
        !modeExists(state.startMode.mode))
        throw std::invalid_argument("console state out of range");
    return state;
}

}  // namespace console
