#pragma once
// The cells of a frame as a Windows console draws them: each a UTF-16 glyph and the console's
// attribute word, a row at a time, so that only the rows that changed are written.
//
// The console's attribute bits are the PC's: foreground in bits 0 to 3, background in 4 to 6,
// with blue, green and red in the same order. A console cannot blink text: bit 7, the PC's
// blink, is the console's bright background, which is how the PC itself shows it with
// blinking turned off.

#include <array>
#include <cstdint>
#include <vector>

#include "console/base/platform.hpp"

namespace console {

struct ConsoleCell {
    char16_t glyph = u' ';
    std::uint16_t attributes = 0x07;
    friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

using ConsoleRow = std::array<ConsoleCell, kColumns>;

// Its look on a colour display, or with the monochrome adapter's look (light on black,
// bright, underlined, reversed or hidden).
ConsoleCell consoleCellOf(std::uint8_t character, std::uint8_t attribute, bool monochrome);

// A frame's rows as console cells, row 1 first.
std::vector<ConsoleRow> consoleRowsOf(const Frame& frame);

}  // namespace console
