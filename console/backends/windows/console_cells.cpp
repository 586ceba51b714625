#include "console/backends/windows/console_cells.hpp"

#include "console/base/ascii_glyphs.hpp"
#include "console/base/cp437.hpp"
#include "console/base/pc_palette.hpp"

namespace console {

namespace {
constexpr std::uint16_t kBrightBackground = 0x80;
constexpr std::uint16_t kUnderscore = 0x8000;  // the console's COMMON_LVB_UNDERSCORE

std::uint16_t monochromeAttributes(std::uint8_t attribute) {
    const MonochromeLook look = monochromeLook(attribute);
    // Hidden comes before the rest: no underline or bright background may show where the text must
    // not.
    if (look.hidden) return 0x00;
    const std::uint16_t light = look.bright ? colour::kWhite : colour::kLightGrey;
    // Reversed text is black on light grey, 0x70, bright or not; blinking makes it 0xF0. Bright
    // underlined text is 0x800F.
    std::uint16_t attributes = look.reverse ? static_cast<std::uint16_t>(colour::kLightGrey << 4) : light;
    if (look.underline) attributes |= kUnderscore;
    if (look.blink) attributes |= kBrightBackground;
    return attributes;
}
}  // namespace

ConsoleGlyphs consoleGlyphsFor(unsigned codePage, GlyphChoice choice) {
    // A forced choice wins over the code page, even one listed below.
    if (choice != GlyphChoice::automatic) return choice == GlyphChoice::ascii ? ConsoleGlyphs::ascii : ConsoleGlyphs::pc;
    switch (codePage) {
        case 932:
        case 936:
        case 949:
        case 950: return ConsoleGlyphs::ascii;
        default: return ConsoleGlyphs::pc;
    }
}

ConsoleCell consoleCellOf(std::uint8_t character, std::uint8_t attribute, bool monochrome, ConsoleGlyphs glyphs) {
    // Every glyph of the code page stands in the basic plane: one UTF-16 unit each.
    const auto glyph = glyphs == ConsoleGlyphs::ascii ? static_cast<char16_t>(nearestAscii(character))
                                                      : static_cast<char16_t>(kCp437Glyphs[character]);
    return ConsoleCell{glyph, monochrome ? monochromeAttributes(attribute) : std::uint16_t{attribute}};
}

std::vector<ConsoleRow> consoleRowsOf(const Frame& frame, ConsoleGlyphs glyphs) {
    std::vector<ConsoleRow> rows(kRows);
    // Frames count rows and columns from 1, the vectors from 0: the frame's cell (1, 1) lands in
    // rows[0][0].
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column)
            rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = consoleCellOf(
                frame.cells.character(row, column), frame.cells.attribute(row, column), frame.monochrome, glyphs);
    return rows;
}

}  // namespace console
