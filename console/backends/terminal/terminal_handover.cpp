/*
 * Packs the terminal state one program of a chain leaves to the next into bytes, and unpacks it
 * again. Both directions walk the same fields in the same order with no tags between them, so a
 * field added on one side needs its twin at the same place on the other. Numbers go low byte
 * first, while the terminal settings and the cells are copied raw. Input that is short, out of
 * range or overlong throws std::invalid_argument, which the runner turns into a refusal.
 */
#include "console/backends/terminal/terminal_handover.hpp"

#include <cstring>
#include <stdexcept>

namespace console {

namespace {
// "KAMTTY" and a layout version.
constexpr std::uint8_t kSignature[] = {'K', 'A', 'M', 'T', 'T', 'Y', 1};

class Writer {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
    void u8(int value) { out.push_back(static_cast<std::uint8_t>(value)); }
    // Keeps the low 16 bits only: 300 goes out as 44, then 1.
    void u16(int value) { u8(value & 0xFF), u8((value >> 8) & 0xFF); }
    void i32(int value) {
        // Unsigned, so that a negative value shifts cleanly: -1 becomes four bytes of 0xFF.
        const auto v = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) u8(static_cast<int>((v >> shift) & 0xFF));
    }
    std::vector<std::uint8_t> out;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    void bytes(void* data, std::size_t size) {
        need(size);
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
    }
    int u8() {
        need(1);
        return in_[at_++];
    }
    int u16() {
        // Read in a statement of its own, since the operands of | have no fixed order.
        const int low = u8();
        return low | u8() << 8;
    }
    int i32() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) v |= static_cast<std::uint32_t>(u8()) << shift;
        return static_cast<int>(v);
    }
    int within(int value, int low, int high) {
        if (value < low || value > high) throw std::invalid_argument("terminal handover: field out of range");
        return value;
    }
    bool atEnd() const { return at_ == in_.size(); }

private:
    void need(std::size_t size) {
        // The position never passes the end, so the subtraction cannot wrap, as adding a large
        // size to the position could.
        if (in_.size() - at_ < size) throw std::invalid_argument("terminal handover: too short");
    }
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
};
}  // namespace

std::vector<std::uint8_t> TerminalHandover::serialize() const {
    Writer w;
    w.bytes(kSignature, sizeof kSignature);
    w.u16(sizeof(termios));
    w.bytes(&found, sizeof found);
    w.u8(alternateScreen);
    w.i32(realStandardError);
    w.u8(shown.known);
    w.u16(shown.size.rows);
    w.u16(shown.size.columns);
    w.u8(shown.cursorRow);
    w.u8(shown.cursorColumn);
    w.u8(shown.border);
    w.u8(shown.monochrome);
    w.bytes(shown.cells.data(), shown.cells.size());
    return std::move(w.out);
}

TerminalHandover TerminalHandover::deserialize(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    std::uint8_t signature[sizeof kSignature];
    r.bytes(signature, sizeof signature);
    if (std::memcmp(signature, kSignature, sizeof kSignature) != 0)
        throw std::invalid_argument("terminal handover: not a handover of this layout");
    // Checked before the raw copy below, which would otherwise shift every later field.
    if (r.u16() != sizeof(termios)) throw std::invalid_argument("terminal handover: other terminal settings layout");
    TerminalHandover h;
    r.bytes(&h.found, sizeof h.found);
    h.alternateScreen = r.within(r.u8(), 0, 1) != 0;
    // -1 stands for no saved descriptor, so the range starts below zero.
    h.realStandardError = r.within(r.i32(), -1, 1 << 20);
    h.shown.known = r.within(r.u8(), 0, 1) != 0;
    h.shown.size.rows = r.within(r.u16(), 1, 0xFFFF);
    h.shown.size.columns = r.within(r.u16(), 1, 0xFFFF);
    h.shown.cursorRow = r.within(r.u8(), 1, kRows);
    h.shown.cursorColumn = r.within(r.u8(), 1, kColumns);
    h.shown.border = r.within(r.u8(), 0, 15);
    h.shown.monochrome = r.within(r.u8(), 0, 1) != 0;
    r.bytes(h.shown.cells.data(), h.shown.cells.size());
    if (!r.atEnd()) throw std::invalid_argument("terminal handover: trailing bytes");
    return h;
}

}  // namespace console
