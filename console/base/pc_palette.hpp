#pragma once
// The 16 colours of the PC text palette: their names, and their red, green and blue as the
// colour adapter shows them: dim levels 0xAA, bright ones add 0x55, and colour 6 is brown,
// its green halved.

#include <array>
#include <cstdint>

namespace console {

// The colours by their numbers, as foregrounds and backgrounds are given.
namespace colour {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3;
inline constexpr int kRed = 4, kMagenta = 5, kBrown = 6, kLightGrey = 7;
inline constexpr int kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11;
inline constexpr int kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;
}  // namespace colour

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

inline constexpr std::array<Rgb, 16> kPcPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// How the monochrome adapter shows an attribute: black on light grey is reverse video, black
// on black hides the text, foreground 1 underlines, bit 3 brightens and bit 7 blinks; every
// other attribute is light on black.
struct MonochromeLook {
    bool bright = false;
    bool underline = false;
    bool reverse = false;
    bool hidden = false;
    bool blink = false;
};

constexpr MonochromeLook monochromeLook(std::uint8_t attribute) {
    const int fore = attribute & 7;
    const int back = (attribute >> 4) & 7;
    return MonochromeLook{(attribute & 0x08) != 0, fore == 1, fore == 0 && back == 7, fore == 0 && back == 0,
                          (attribute & 0x80) != 0};
}

}  // namespace console
