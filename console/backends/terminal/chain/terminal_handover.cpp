/*
 * Packs the terminal's state into a flat run of bytes and rebuilds it in the next program. The
 * layout has no tags or offsets: serialize() and deserialize() walk the same fields in the same
 * order and widths, so a change to one needs the same change in the other. Reading throws at the
 * first field found out of range, so a caller gets a whole hand-over or none.
 */
#include "console/backends/terminal/chain/terminal_handover.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/base/byte_layout.hpp"
#include "console/base/handover_layouts.hpp"
#include "console/base/standard_library.hpp"

namespace console {

namespace {
constexpr std::uint8_t kSignature[] = {'K', 'A', 'M', 'T', 'T', 'Y', handover_layout::kTerminal};

// The question at the start has at most three answers.
constexpr int kMostAnswersAwaited = 3;

// Both ends belong to the range, and the value comes back unchanged, so that a check can wrap a
// read in place.
int within(int value, int low, int high) {
    if (value < low || value > high) throw std::invalid_argument("terminal handover: field out of range");
    return value;
}
}  // namespace

std::vector<std::uint8_t> TerminalHandover::serialize() const {
    ByteWriter out;
    out.raw(kSignature);
    out.u16(sizeof(termios));
    out.raw(std::span(reinterpret_cast<const std::uint8_t*>(&session.found), sizeof session.found));
    out.u8(session.alternateScreen);
    out.i32(session.realStandardError);
    out.u8(shown.frame.has_value());
    out.u16(static_cast<std::uint16_t>(shown.size.rows));
    out.u16(static_cast<std::uint16_t>(shown.size.columns));
    // A screen that is not known goes as a blank one, so that the layout stays the same.
    const Frame frame = shown.frame.value_or(Frame{});
    out.u8(static_cast<std::uint8_t>(frame.cursorRow));
    out.u8(static_cast<std::uint8_t>(frame.cursorColumn));
    out.u8(static_cast<std::uint8_t>(frame.border));
    out.u8(frame.monochrome);
    out.raw(frame.cells.bytes());
    out.u8(static_cast<std::uint8_t>(answers.width));
    const TerminalAbilities& abilities = answers.abilities;
    // One bit for each ability: repeatAscii and erase without repeatOthers give 1 + 4 = 5.
    out.u8(static_cast<std::uint8_t>(abilities.repeatAscii | abilities.repeatOthers << 1 | abilities.erase << 2));
    out.u16(static_cast<std::uint16_t>(answers.escapeTimeout.count()));
    out.u8(static_cast<std::uint8_t>(answersAwaited));
    // Held at 65535 rather than cut to 16 bits: 70000 ms would otherwise arrive as 4464, a
    // question asked only a moment ago.
    out.u16(static_cast<std::uint16_t>(std::min<std::int64_t>(sinceAsked.count(), 0xFFFF)));
    out.u8(static_cast<std::uint8_t>(answers.columns.size()));
    for (const int column : answers.columns) out.u16(static_cast<std::uint16_t>(column));
    // The reader refuses a count above kLongestTypedAhead, so the list must be within that bound
    // before it gets here.
    out.u16(static_cast<std::uint16_t>(typedAhead.size()));
    out.raw(typedAhead);
    return out.take();
}

TerminalHandover TerminalHandover::deserialize(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    if (!in.takeSignature(kSignature))
        throw std::invalid_argument("terminal handover: not a handover of this layout");
    // The settings travel as raw memory, so they are copied only when both programs agree on the
    // size of termios.
    if (in.u16() != sizeof(termios)) throw std::invalid_argument("terminal handover: other terminal settings layout");
    TerminalHandover h;
    const auto settings = in.raw(sizeof h.session.found);
    std::memcpy(&h.session.found, settings.data(), sizeof h.session.found);
    h.session.alternateScreen = within(in.u8(), 0, 1) != 0;
    h.session.realStandardError = within(in.i32(), -1, 1 << 20);
    const bool known = within(in.u8(), 0, 1) != 0;
    h.shown.size.rows = within(in.u16(), 1, 0xFFFF);
    h.shown.size.columns = within(in.u16(), 1, 0xFFFF);
    Frame frame;
    // The cursor counts from 1. A blank Frame goes through these checks too, so its defaults must
    // lie within them.
    frame.cursorRow = within(in.u8(), 1, kRows);
    frame.cursorColumn = within(in.u8(), 1, kColumns);
    frame.border = within(in.u8(), 0, 15);
    frame.monochrome = within(in.u8(), 0, 1) != 0;
    copyRange(in.raw(CellGrid::kByteCount), frame.cells.bytes().begin());
    // A screen that is not known goes as a blank one: cells there are not this layout.
    if (known) h.shown.frame = frame;
    else if (frame != Frame{}) throw std::invalid_argument("terminal handover: a screen not known, yet drawn");
    // The bound takes wide as the last enumerator; one added after it would be refused here.
    h.answers.width = static_cast<AmbiguousWidth>(within(in.u8(), 0, static_cast<int>(AmbiguousWidth::wide)));
    const int abilities = within(in.u8(), 0, 7);
    // The bits are unpacked by position, so the order of the members in TerminalAbilities matters:
    // 5 sets the first and the third.
    h.answers.abilities = TerminalAbilities{(abilities & 1) != 0, (abilities & 2) != 0, (abilities & 4) != 0};
    // Capped like a measured one, whatever the bytes say.
    h.answers.escapeTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(
        KeyDecoder::clampedEscapeTimeout(std::chrono::milliseconds(within(in.u16(), 1, 0xFFFF))));
    h.answersAwaited = within(in.u8(), 0, kMostAnswersAwaited);
    h.sinceAsked = std::chrono::milliseconds(in.u16());
    const int answered = within(in.u8(), 0, kMostAnswersAwaited);
    for (int k = 0; k < answered; ++k) h.answers.columns.push_back(within(in.u16(), 1, 0xFFFF));
    const auto typed = in.raw(static_cast<std::size_t>(within(in.u16(), 0, static_cast<int>(kLongestTypedAhead))));
    h.typedAhead.assign(typed.begin(), typed.end());
    // Bytes left over mean that the writer's layout was a different one, even if each field passed
    // its check.
    if (!in.atEnd()) throw std::invalid_argument("terminal handover: trailing bytes");
    return h;
}

}  // namespace console
