#pragma once
// The PC attribute byte as terminal colours (SGR parameters).

#include <cstdint>
#include <string>

namespace console {

// How many colours the terminal can show, as its terminfo entry tells.
enum class ColourDepth {
    none,        // monochrome: the attribute is read as on a monochrome display
    eight,       // 8 colours: bright foregrounds as bold
    sixteen,     // 16 colours in the terminal's own palette
    palette256,  // the PC palette itself, through the 256-colour cube
};

ColourDepth colourDepthFor(int terminfoColours);

// The complete SGR sequence for a cell attribute, starting from the terminal's default
// rendition, so that it never depends on what was sent before. On a monochrome display, or
// a terminal without colours, the attribute is read as the monochrome adapter reads it:
// underline for foreground 1, intensity from bit 3, reverse for background 7 with
// foreground 0, nothing visible for black on black.
std::string attributeSgr(std::uint8_t attribute, bool monochrome, ColourDepth depth);

// The SGR sequence for blanks in the border colour (0 to 15).
std::string borderSgr(int border, ColourDepth depth);

}  // namespace console
