#pragma once
// The PC attribute byte as terminal colours (SGR parameters).

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// How many colours the terminal can show, as its terminfo entry tells.
enum class ColourDepth {
    none,          // monochrome: the attribute is read as on a monochrome display
    eight,         // 8 colours: bright foregrounds as bold, which the Linux console brightens
    eightBright,   // 8 in the entry, but the terminal takes the bright codes 90 to 97 (xterm's kin)
    sixteen,       // 16 colours in the terminal's own palette
    palette256,    // the PC palette itself, through the 256-colour cube
};

// From the entry's colour count and TERM's name: on an entry of 8 colours a terminal of the
// xterm family still shows the bright colours by their own codes, where bold may only make
// the glyph thicker (and dark grey on black vanish).
ColourDepth colourDepthFor(int terminfoColours, std::string_view term = {});

// What a terminal draws a cell in: the SGR parameters of its colours (empty: the terminal's
// default) and the attributes that are on.
struct Rendition {
    std::string foreground;
    std::string background;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool hidden = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};

// A cell attribute as the terminal draws it. On a monochrome display, or a terminal without
// colours, the attribute is read as the monochrome adapter reads it: underline for foreground
// 1, intensity from bit 3, reverse for background 7 with foreground 0, nothing visible for
// black on black. On 8 colours a bright foreground is bold.
Rendition attributeRendition(std::uint8_t attribute, bool monochrome, ColourDepth depth);

// Blanks in the border colour (0 to 15).
Rendition borderRendition(int border, ColourDepth depth);

// The shortest SGR sequence from one rendition to the other, naming only what changes, or a
// reset and then what is on; empty when nothing changes. Without a rendition to start from
// (nullptr) it starts with a reset. switchesOff: the terminal takes ECMA-48's codes that
// switch one attribute off (22, 24, 25, 27, 28) and the default colours (39, 49), as every
// terminal with colours does; without, anything switched off takes a reset.
std::string renditionChange(const Rendition* from, const Rendition& to, bool switchesOff = false);

}  // namespace console
