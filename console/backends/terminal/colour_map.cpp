/*
 * Turns PC text attributes and border colours into the escape sequences that set them on a
 * terminal. The colour count picks a depth, and the depth decides how foreground() and
 * background() write a colour; without colours, monochromeSgr() expresses the attribute through
 * bold, underline, reverse and the like.
 */
#include "console/backends/terminal/colour_map.hpp"

#include <array>

namespace console {

namespace {
// The PC palette as the nearest colours of the xterm 256-colour cube and grey ramp: its
// 0xAA and 0x55 levels become 175 and 95, so brown stays brown rather than dark yellow.
constexpr std::array<int, 16> kPalette256 = {16,  19,  34,  37,  124, 127, 130, 145,
                                             240, 63,  83,  87,  203, 207, 227, 231};

// PC colour bits are blue 1, green 2, red 4; ANSI colour bits are red 1, green 2, blue 4.
constexpr int ansiFromPc(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// The leading 0 resets what was set before, so each sequence stands alone: ";1" becomes ESC[0;1m.
std::string sgr(const std::string& parameters) { return "\x1b[0" + parameters + "m"; }

std::string foreground(int colour, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::palette256: return ";38;5;" + std::to_string(kPalette256[colour]);
        case ColourDepth::sixteen:
            return ";" + std::to_string((colour & 8 ? 90 : 30) + ansiFromPc(colour & 7));
        case ColourDepth::eight:
            // Eight colours have no bright half, so bold stands in for it: PC colour 12, bright
            // red, gives ";1;31" here and ";91" with sixteen.
            return (colour & 8 ? ";1;" : ";") + std::to_string(30 + ansiFromPc(colour & 7));
        case ColourDepth::none: break;
    }
    return {};
}

std::string background(int colour, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::palette256: return ";48;5;" + std::to_string(kPalette256[colour]);
        case ColourDepth::sixteen:
            return ";" + std::to_string((colour & 8 ? 100 : 40) + ansiFromPc(colour & 7));
        // The intensity bit is dropped, as bold would change the text instead of the background.
        case ColourDepth::eight: return ";" + std::to_string(40 + ansiFromPc(colour & 7));
        case ColourDepth::none: break;
    }
    return {};
}

std::string monochromeSgr(std::uint8_t attribute) {
    const int fore = attribute & 7;
    const int back = (attribute >> 4) & 7;
    std::string parameters;
    if (attribute & 0x08) parameters += ";1";
    if (attribute & 0x80) parameters += ";5";
    if (fore == 0 && back == 7) return sgr(parameters + ";7");
    // Black on black is hidden text, so it is concealed; 0x70, black on white, was reversed just
    // above.
    if (fore == 0 && back == 0) return sgr(parameters + ";8");
    if (fore == 1) parameters += ";4";
    return sgr(parameters);
}
}  // namespace

ColourDepth colourDepthFor(int terminfoColours) {
    // A count in between falls to the next lower depth, 88 to sixteen; terminfo's negative values
    // for a missing count end at none.
    if (terminfoColours >= 256) return ColourDepth::palette256;
    if (terminfoColours >= 16) return ColourDepth::sixteen;
    if (terminfoColours >= 8) return ColourDepth::eight;
    return ColourDepth::none;
}

std::string attributeSgr(std::uint8_t attribute, bool monochrome, ColourDepth depth) {
    if (monochrome || depth == ColourDepth::none) return monochromeSgr(attribute);
    // Bit 7 is blink, which leaves three bits for the background: 0x9E is yellow on blue,
    // blinking.
    std::string parameters = foreground(attribute & 0x0F, depth) + background((attribute >> 4) & 7, depth);
    if (attribute & 0x80) parameters += ";5";
    return sgr(parameters);
}

std::string borderSgr(int border, ColourDepth depth) {
    if (depth == ColourDepth::none) return sgr("");
    // The mask keeps the index within the sixteen palette entries.
    const int colour = depth == ColourDepth::eight ? border & 7 : border & 15;
    return sgr(background(colour, depth));
}

}  // namespace console
