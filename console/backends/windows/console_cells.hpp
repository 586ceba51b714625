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

#include "console/base/glyph_choice.hpp"
#include "console/base/platform.hpp"

namespace console {

struct ConsoleCell {
    char16_t glyph = u' ';
    std::uint16_t attributes = 0x07;
    friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

using ConsoleRow = std::array<ConsoleCell, kColumns>;

// The glyphs a console is drawn in: the PC's, or each one's nearest ASCII character.
enum class ConsoleGlyphs { pc, ascii };

// ASCII on the code pages whose console fonts draw the frame glyphs two cells wide, which
// breaks the 80 x 25 layout (932, 936, 949 and 950: Japanese, Chinese and Korean); the PC's
// on every other. KAM_GLYPHS forces either.
ConsoleGlyphs consoleGlyphsFor(unsigned codePage, GlyphChoice choice);

// Its look on a colour display, or with the monochrome adapter's look (light on black,
// bright, underlined, reversed or hidden).
ConsoleCell consoleCellOf(std::uint8_t character, std::uint8_t attribute, bool monochrome, ConsoleGlyphs glyphs);

// A frame's rows as console cells, row 1 first.
std::vector<ConsoleRow> consoleRowsOf(const Frame& frame, ConsoleGlyphs glyphs);

}  // namespace console
