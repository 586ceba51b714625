/*
 * Maps a code page 437 byte to ASCII by range: tables for low bytes, letters and signs, the byte
 * itself for printable ASCII, a choice by code point for frames and blocks. The width test
 * searches a list for the byte's glyph.
 */
#include "console/base/ascii_glyphs.hpp"

#include <string_view>

#include "console/base/cp437.hpp"

namespace console {

namespace {
// Bytes 0 to 31, then 128 to 175 and 224 to 255, in code page order.
constexpr std::string_view kLow = " oo****.ooomfdd*><|!PS-|^v><L-^v";
constexpr std::string_view kLetters = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>";
constexpr std::string_view kGreekAndSigns = "aBGpSsutFTOd8fen=+><()/~o..vn2# ";
// The lookups in nearestAscii check no bounds, so each table must fill its range exactly.
static_assert(kLow.size() == 32 && kLetters.size() == 48 && kGreekAndSigns.size() == 32);

// The code page's glyphs whose East Asian width is "A" (Unicode's EastAsianWidth.txt).
constexpr std::u32string_view kAmbiguousWidth =
    U"♥♣♠•○♂♀♪↕¶§↑↓→←∟↔▲▼üéàêèìæÆòùáíóúªº¿½¼¡▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▀"
    U"αßΓπΣστΦΘΩδ∞φε∩≡±≥≤÷≈°·√ⁿ²■";

char frameOrBlock(char32_t glyph) {
    switch (glyph) {
        case U'─': case U'═': return '-';
        case U'│': case U'║': return '|';
        case U'░': return '.';
        case U'▒': return ':';
        case U'▓': return '%';
        case U'▀': return '-';
        case U'▄': return '_';
        case U'▌': case U'▐': return '|';
        default: break;
    }
    // The straight lines lie in this range too, so the switch must take them first: U+2550 gives
    // -, U+2554 gives +.
    if (glyph >= U'\u2500' && glyph <= U'\u257F') return '+';  // corners, tees, crosses
    return '#';                                                 // blocks
}
}  // namespace

char nearestAscii(std::uint8_t byte) {
    if (byte < 32) return kLow[byte];
    if (byte < 127) return static_cast<char>(byte);
    if (byte == 127) return '^';
    // Byte 130, é, takes index 2 and gives e.
    if (byte < 176) return kLetters[byte - 128u];
    if (byte < 224) return frameOrBlock(kCp437Glyphs[byte]);
    return kGreekAndSigns[byte - 224u];
}

bool hasAmbiguousWidth(std::uint8_t byte) {
    return kAmbiguousWidth.find(kCp437Glyphs[byte]) != std::u32string_view::npos;
}

}  // namespace console
