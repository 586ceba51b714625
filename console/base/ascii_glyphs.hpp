#pragma once
// The nearest ASCII character for each code page 437 glyph, for a terminal whose character
// set is not UTF-8: frames become + - | and their half blocks - _, shades . : %, letters lose their accents.
// A screen drawn this way is plainer, but every cell keeps its place and no byte that the
// terminal would read as something else ever reaches it.

#include <cstdint>

namespace console {

char nearestAscii(std::uint8_t byte);

// Whether the byte's glyph is of East Asian ambiguous width in Unicode: one cell on most
// terminals, two on one set up for CJK text (xterm -cjk_width). Frames, shades, blocks, Greek
// letters and many accented letters are.
bool hasAmbiguousWidth(std::uint8_t byte);

}  // namespace console
