/*
 * Draws a text screen as an SVG document by appending elements to one string. Each row goes
 * through three passes: background rectangles, then block elements and shades as rectangles, then
 * the other glyphs as text. SVG paints later elements over earlier ones, so the passes must keep
 * this order. cellAt gives all three the same decoded cell, and blockOf decides whether the second
 * or the third pass draws a character.
 */
#include "tools/screen_picture/screen_svg.hpp"

#include <cstdio>
#include <optional>

#include "console/base/cp437.hpp"
#include "console/base/pc_palette.hpp"

namespace screen_picture {

namespace {

using console::kColumns;
using console::kRows;

// The colours are indexes into the PC palette: 0 to 15 for the foreground, 0 to 7 for the
// background.
struct Cell {
    std::uint8_t character;
    int foreground;
    int background;
};

// Rows and columns from 0 here, as the pixels count.
Cell cellAt(const console::CellGrid& cells, int row, int column) {
    const std::uint8_t attribute = cells.attribute(row + 1, column + 1);
    // Bit 7 is masked off, so a blinking cell is drawn steady on its dark background: 0x8F gives
    // foreground 15 on background 0.
    return Cell{cells.character(row + 1, column + 1), attribute & 0x0F, (attribute >> 4) & 0x07};
}

std::string hexColour(int colour) {
    const console::Rgb& rgb = console::kPcPalette[static_cast<std::size_t>(colour)];
    // Room for "#", six hex digits and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
    return text;
}

// The part of the cell a block element or shade covers, in pixels, and how densely.
struct Block {
    // Measured from the cell's own top left corner; the caller adds the cell's position.
    double left, top, width, height;
    double coverage;
};

// Empty for a character that is to be drawn as text. These few are drawn as rectangles so that
// they fill the cell exactly, whatever font the viewer has.
std::optional<Block> blockOf(std::uint8_t character) {
    constexpr double w = kCellWidth, h = kCellHeight;
    switch (character) {
        case 0xB0: return Block{0, 0, w, h, 0.25};  // ░
        case 0xB1: return Block{0, 0, w, h, 0.5};   // ▒
        case 0xB2: return Block{0, 0, w, h, 0.75};  // ▓
        case 0xDB: return Block{0, 0, w, h, 1};     // █
        case 0xDC: return Block{0, h / 2, w, h / 2, 1};  // ▄
        case 0xDD: return Block{0, 0, w / 2, h, 1};      // ▌
        case 0xDE: return Block{w / 2, 0, w / 2, h, 1};  // ▐
        case 0xDF: return Block{0, 0, w, h / 2, 1};      // ▀
        default: return std::nullopt;
    }
}

// These leave just the background to see, so no text element is spent on them.
bool isBlank(std::uint8_t character) { return character == 0 || character == ' ' || character == 0xFF; }

std::string number(double value) {
    char text[32];
    // %g drops trailing zeros, so a whole number comes out without a decimal point and a quarter
    // as 0.25.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The first three characters would be read as markup inside a text element and have to be escaped.
void appendGlyph(std::string& out, std::uint8_t character) {
    switch (character) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += console::cp437ToUtf8(std::string(1, static_cast<char>(character)));
    }
}

std::string rect(double left, double top, double width, double height, int colour, double coverage = 1) {
    std::string out = "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(width) +
                      "\" height=\"" + number(height) + "\" fill=\"" + hexColour(colour) + "\"";
    // A shade lets the background rectangle beneath show through: at 0.25, three quarters of its
    // colour remain.
    if (coverage < 1) out += " fill-opacity=\"" + number(coverage) + "\"";
    return out + "/>\n";
}

// Runs of cells of one background colour, one rectangle each.
void appendBackgrounds(std::string& out, const console::CellGrid& cells, int row) {
    for (int first = 0; first < kColumns;) {
        const int colour = cellAt(cells, row, first).background;
        int last = first;
        while (last + 1 < kColumns && cellAt(cells, row, last + 1).background == colour) ++last;
        // last is the run's final cell, so columns 3 to 5 give a width of 5 - 3 + 1 = 3 cells.
        out += rect(first * kCellWidth, row * kCellHeight, (last - first + 1) * kCellWidth, kCellHeight, colour);
        first = last + 1;
    }
}

// Runs of one block element in one colour, one rectangle each where the element spans the
// cell's width (a run of half-width elements is a rectangle per cell).
void appendBlocks(std::string& out, const console::CellGrid& cells, int row) {
    for (int first = 0; first < kColumns;) {
        const Cell cell = cellAt(cells, row, first);
        const std::optional<Block> block = blockOf(cell.character);
        if (!block) {
            ++first;
            continue;
        }
        int last = first;
        // The exact comparison of doubles holds because blockOf copies the cell width unchanged.
        // Half-width elements skip the loop, as joining them would fill the gaps between them.
        if (block->width == kCellWidth) {
            while (last + 1 < kColumns) {
                const Cell next = cellAt(cells, row, last + 1);
                // The background is not compared, since a change of it under the run is already
                // painted.
                if (next.character != cell.character || next.foreground != cell.foreground) break;
                ++last;
            }
        }
        // A run of three full cells gives one width plus two more. For a single cell last equals
        // first, so a half block keeps its half width.
        const double width = block->width + (last - first) * kCellWidth;
        out += rect(first * kCellWidth + block->left, row * kCellHeight + block->top, width, block->height,
                    cell.foreground, block->coverage);
        first = last + 1;
    }
}

// Every other glyph of the row, one text each, centred in its own cell: a text of several
// glyphs would place them by the font's own widths, which are not the cell's everywhere.
void appendTexts(std::string& out, const console::CellGrid& cells, int row) {
    constexpr int kBaseline = 12;
    const std::string y = std::to_string(row * kCellHeight + kBaseline);
    // One pass over the row for each foreground colour, so that the fill is stated once for a
    // group and not on every glyph.
    for (int colour = 0; colour < 16; ++colour) {
        std::string glyphs;
        for (int column = 0; column < kColumns; ++column) {
            const Cell cell = cellAt(cells, row, column);
            // Blocks were drawn in the pass before; a glyph here would lie over them a second
            // time.
            if (cell.foreground != colour || isBlank(cell.character) || blockOf(cell.character)) continue;
            // The x is the middle of the cell, matching text-anchor="middle" in screenSvg.
            // Dividing by 2.0 keeps the half pixel of an odd width.
            glyphs += "<text x=\"" + number(column * kCellWidth + kCellWidth / 2.0) + "\" y=\"" + y + "\">";
            appendGlyph(glyphs, cell.character);
            glyphs += "</text>";
        }
        if (!glyphs.empty()) out += "<g fill=\"" + hexColour(colour) + "\">" + glyphs + "</g>\n";
    }
}

}  // namespace

std::string screenSvg(const console::CellGrid& cells) {
    const std::string width = std::to_string(kColumns * kCellWidth);
    const std::string height = std::to_string(kRows * kCellHeight);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                      "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    // Sharp edges keep neighbouring rectangles from showing seams between them.
    out += "<g shape-rendering=\"crispEdges\">\n";
    // All backgrounds come before any block, and both stay inside the crispEdges group. The texts
    // get a group of their own, which leaves their edges smooth.
    for (int row = 0; row < kRows; ++row) appendBackgrounds(out, cells, row);
    for (int row = 0; row < kRows; ++row) appendBlocks(out, cells, row);
    out += "</g>\n";
    out += "<g font-family=\"'DejaVu Sans Mono', Consolas, 'Liberation Mono', monospace\" font-size=\"15\" "
           "text-anchor=\"middle\">\n";
    for (int row = 0; row < kRows; ++row) appendTexts(out, cells, row);
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace screen_picture
