/*
 * Plays a terminal in memory: the bytes fed to it change a grid of cells, a cursor and a current
 * rendition. feed splits the stream, handing control sequences to sequence and decoded characters
 * to glyph. Whatever the model does not accept is noted as a fault and feeding goes on where it
 * can, so a test has to look at the faults as well as the cells. Drawn and erased cells stay
 * marked until takeDrawn collects them. plainPicture writes a screen in the plainest way, and
 * differentLook compares two terminals by what a viewer would see.
 */
#include "virtual_terminal.hpp"

#include <algorithm>
#include <cstdlib>

#include "console/base/ascii_glyphs.hpp"
#include "console/base/cp437.hpp"

namespace console::testing {

namespace {
// Takes digits and semicolons only, which feed makes sure of. The list starts with one 0 and each
// semicolon adds another, so an empty text gives {0} and "5;;7" gives {5, 0, 7}. As the result is
// never empty, sequence reads values[0] without a check.
std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> values{0};
    for (const char c : parameters) {
        if (c == ';') values.push_back(0);
        else values.back() = values.back() * 10 + (c - '0');
    }
    return values;
}
}  // namespace

// drawn_ takes its size from cells_, so the class has to declare cells_ before it: members are
// initialised in the order of declaration.
VirtualTerminal::VirtualTerminal(int rows, int columns, GlyphWidths widths, Abilities abilities)
    : rows_(rows), columns_(columns), widths_(widths), abilities_(abilities),
      cells_(static_cast<std::size_t>(rows * columns)), drawn_(cells_.size()) {}

// Each cell gets its own cursor placement and a rendition written with no earlier one to build on.
// The picture therefore needs no wrap, repeat or erase, and a glyph that moves the cursor by two
// does not shift the next cell.
std::string plainPicture(const Frame& screen, ColourDepth depth, bool wideSubstitutes) {
    std::string out;
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            const std::uint8_t character = screen.cells.character(row, column);
            out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
            out += renditionChange(nullptr, attributeRendition(screen.cells.attribute(row, column), screen.monochrome, depth));
            const char c = static_cast<char>(character);
            out += wideSubstitutes && hasAmbiguousWidth(character) ? std::string(1, nearestAscii(character))
                                                                   : cp437ToUtf8(std::string_view(&c, 1));
        }
    return out;
}

namespace {
// A colour code as a background's: 30 to 37 and 90 to 97 for a foreground are 40 to 47 and
// 100 to 107 for a background; a colour of the 256 is the same number.
int asBackground(int colour) {
    // Foreground 34 becomes 44 and 97 becomes 107. Colours of the 256 are stored from 256 upwards
    // and the default as -1, so both fall through unchanged.
    if ((colour >= 30 && colour <= 37) || (colour >= 90 && colour <= 97)) return colour + 10;
    return colour;
}

// A cell as it looks: a blank of its background where nothing of the glyph shows.
VirtualCell lookOf(const VirtualCell& cell) {
    const Rendition& r = cell.rendition;
    // An underline shows even on a space, and reverse swaps the colours, so neither cell may be
    // reduced to its background.
    if (cell.rightHalf || r.underline || r.reverse) return cell;
    // The blank drops the foreground and every flag, so two spaces that differ only in those
    // compare as equal.
    const auto blank = [](int background) { return VirtualCell{U' ', Rendition{-1, background}}; };
    if (cell.glyph == U' ' || cell.glyph == U'\u00A0') return blank(r.background);
    // Bold may brighten the foreground.
    if (r.bold || r.foreground < 0) return cell;
    // Foreground 34 on background 44 shows nothing of the glyph. This comes after the test for
    // bold, because a bold 34 may be drawn brighter than the 44 behind it.
    if (asBackground(r.foreground) == r.background) return blank(r.background);
    // A full block covers its cell, so a block in 31 looks like a space on 41. A blinking one is
    // left out, as it shows the background by turns.
    if (cell.glyph == U'█' && !r.blink) return blank(asBackground(r.foreground));
    return cell;
}

bool looksAlike(const VirtualCell& one, const VirtualCell& other) { return lookOf(one) == lookOf(other); }
}  // namespace

// Cell 85 of a terminal 80 columns wide is reported as row 2, column 6. The marks are cleared, so
// the next call reports only what is drawn after this one.
std::vector<std::pair<int, int>> VirtualTerminal::takeDrawn() {
    std::vector<std::pair<int, int>> drawn;
    for (std::size_t cell = 0; cell < drawn_.size(); ++cell)
        if (drawn_[cell]) drawn.emplace_back(1 + static_cast<int>(cell) / columns_, 1 + static_cast<int>(cell) % columns_);
    std::fill(drawn_.begin(), drawn_.end(), false);
    return drawn;
}

void VirtualTerminal::moveDown(int rows) {
    // A column one past the last stands for a pending wrap throughout this class.
    if (column_ > columns_) column_ = columns_;  // a pending wrap is given up
    row_ += rows;
    if (row_ > rows_) {
        row_ = rows_;
        fault("moved below the last row, which would scroll");
    }
}

// Goes row by row and names the first cell that differs, or gives an empty string when none does.
// Only the area both terminals have is compared, so a difference in size is not reported.
std::string VirtualTerminal::differentLook(const VirtualTerminal& other) const {
    for (int row = 1; row <= std::min(rows_, other.rows_); ++row)
        for (int column = 1; column <= std::min(columns_, other.columns_); ++column)
            if (!looksAlike(cell(row, column), other.cell(row, column)))
                return "row " + std::to_string(row) + " column " + std::to_string(column);
    return "";
}

void VirtualTerminal::erase(int row, int first, int last) {
    // eraseWideGlyphAt works on row_, so the row to erase is put there for the two calls and the
    // cursor's own row is restored after them.
    const int keptRow = row_;
    row_ = row;
    // A wide glyph may straddle either end. Erasing from column 5 with one in columns 4 and 5 must
    // blank column 4 too, or half a glyph would remain.
    eraseWideGlyphAt(first);
    eraseWideGlyphAt(last);
    row_ = keptRow;
    for (int column = first; column <= last; ++column) {
        // An erased cell takes the current background but no underline, reverse or other flag.
        at(row, column) = VirtualCell{U' ', Rendition{-1, rendition_.background}};
        drawn_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)] = true;
    }
}

// Rows and columns count from 1. The check of at() covers the whole grid and not the row: in 80
// columns, column 81 of row 1 is column 1 of row 2, so callers must keep the column in range
// themselves.
const VirtualCell& VirtualTerminal::cell(int row, int column) const {
    return cells_.at(static_cast<std::size_t>((row - 1) * columns_ + column - 1));
}

VirtualCell& VirtualTerminal::at(int row, int column) {
    return cells_.at(static_cast<std::size_t>((row - 1) * columns_ + column - 1));
}

void VirtualTerminal::fault(std::string what) { faults_.push_back(std::move(what)); }

// Nothing of an unfinished sequence or character is kept for the next call, so each call must be
// given whole ones. The cursor, the rendition and the last glyph do carry over.
void VirtualTerminal::feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                fault("escape not followed by [");
                // Only the ESC is skipped; the byte after it is then read as ordinary input.
                ++i;
                continue;
            }
            std::size_t end = i + 2;
            while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
            if (end >= bytes.size()) {
                fault("unfinished sequence");
                return;
            }
            // The first byte that is neither digit nor semicolon counts as the final one. ESC [ ?
            // 25 l therefore ends at the question mark, which is a fault, and 25l is drawn as
            // text.
            sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
            i = end + 1;
        } else if (byte == '\r') {
            column_ = 1;
            lastGlyph_ = 0;
            ++i;
        } else if (byte == '\n') {
            moveDown(1);
            lastGlyph_ = 0;
            ++i;
        } else if (byte == '\b') {
            if (column_ > columns_) fault("a backspace at a pending wrap");
            else if (--column_ < 1) fault("a backspace past the row's start");
            lastGlyph_ = 0;
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            fault("control byte " + std::to_string(byte));
            ++i;
        } else {
            int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            char32_t code = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
            if (i + static_cast<std::size_t>(length) > bytes.size()) {
                fault("cut UTF-8");
                return;
            }
            // Each further byte adds six bits: E2 96 88 starts as 2, becomes 0x96 and then 0x2588,
            // the full block.
            for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            glyph(code);
            i += static_cast<std::size_t>(length);
        }
    }
}

void VirtualTerminal::sequence(std::string_view parameters, char final) {
    const std::vector<int> values = numbers(parameters);
    // Only a change of rendition keeps the last glyph for a later repeat; any other sequence
    // forgets it. A repeat forgets it too, but the glyphs it draws set it again, so one repeat may
    // follow another.
    const char32_t repeated = std::exchange(lastGlyph_, final == 'm' ? lastGlyph_ : 0);
    if (final == 'b') {
        if (!abilities_.repeat) return fault("a repeat the terminal does not know");
        if (repeated == 0) return fault("a repeat after no glyph");
        // No fault here: the glyphs are simply missing, as on a terminal that ignores such a
        // repeat, and show up only when the cells are compared.
        if (abilities_.repeatOnlyAscii && repeated >= 0x80) return;
        for (int k = 0; k < std::max(values[0], 1); ++k) glyph(repeated);
        return;
    }
    if (final == 'X' || final == 'K' || final == 'J') {
        if (!abilities_.erase) return fault(std::string("an erase the terminal does not know: ") + final);
        if (column_ > columns_) return fault("an erase past the end of a row");
        if (final != 'X' && values[0] != 0) return fault("an erase of another part");
        // The count includes the cursor's cell and stops at the row's end: 10 from column 78 of 80
        // would reach 87 and is cut to 80. A count of 0 or none erases one cell.
        if (final == 'X') return erase(row_, column_, std::min(columns_, column_ + std::max(values[0], 1) - 1));
        erase(row_, column_, columns_);
        if (final == 'J')
            for (int row = row_ + 1; row <= rows_; ++row) erase(row, 1, columns_);
        return;
    }
    if (final == 'H') {
        // A missing or zero parameter means 1, so ESC [ H goes to the top left corner.
        row_ = values.size() > 0 && values[0] > 0 ? values[0] : 1;
        column_ = values.size() > 1 && values[1] > 0 ? values[1] : 1;
        if (row_ > rows_ || column_ > columns_) fault("cursor placed off the screen");
        return;
    }
    if (final == 'G') {
        column_ = values.size() > 0 && values[0] > 0 ? values[0] : 1;
        if (column_ > columns_) fault("cursor placed off the screen");
        return;
    }
    if (final == 'n' && values[0] == 6) {
        // Answers are appended, so several questions in one feed leave their reports in the order
        // asked.
        answers_ += "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "R";
        return;
    }
    if (final == 'C') {
        column_ += values[0] > 0 ? values[0] : 1;
        if (column_ > columns_) fault("cursor moved off the screen");
        return;
    }
    if (final == 'D') {
        if (column_ > columns_) return fault("a move back at a pending wrap");
        column_ -= values[0] > 0 ? values[0] : 1;
        if (column_ < 1) fault("cursor moved off the screen");
        return;
    }
    if (final == 'B') return moveDown(values[0] > 0 ? values[0] : 1);
    if (final == 'A') {
        if (column_ > columns_) column_ = columns_;
        row_ -= values[0] > 0 ? values[0] : 1;
        if (row_ < 1) fault("cursor moved off the screen");
        return;
    }
    if (final != 'm') {
        fault(std::string("sequence ending in ") + final);
        return;
    }
    // Parameters take effect from left to right, so 0;1 ends in bold and 1;0 does not. ESC [ m
    // resets, because numbers turns no parameter into a 0.
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int v = values[k];
        if (v == 0) rendition_ = Rendition{};
        else if (v == 1) rendition_.bold = true;
        else if (v == 4) rendition_.underline = true;
        else if (v == 5) rendition_.blink = true;
        else if (v == 7) rendition_.reverse = true;
        else if (v == 8) rendition_.hidden = true;
        else if (v == 22) rendition_.bold = false;
        else if (v == 24) rendition_.underline = false;
        else if (v == 25) rendition_.blink = false;
        else if (v == 27) rendition_.reverse = false;
        else if (v == 28) rendition_.hidden = false;
        else if (v == 39) rendition_.foreground = -1;
        else if (v == 49) rendition_.background = -1;
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) rendition_.foreground = v;
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) rendition_.background = v;
        else if ((v == 38 || v == 48) && k + 2 < values.size() && values[k + 1] == 5) {
            (v == 38 ? rendition_.foreground : rendition_.background) = 256 + values[k + 2];
            // The 5 and the colour number belong to the 38 or 48; read on their own, the 5 would
            // turn on blinking. The 256 added keeps colour 31 of the palette, stored as 287, apart
            // from the plain foreground 31.
            k += 2;
        } else fault("rendition " + std::to_string(v));
    }
}

// As xterm does: a glyph drawn over either half of a wide glyph erases the whole of it.
void VirtualTerminal::eraseWideGlyphAt(int column) {
    if (column < 1 || column > columns_) return;
    // From the right half, step to the left one, so that the rest handles both cases alike. If no
    // right half follows, the glyph is narrow and stays.
    if (at(row_, column).rightHalf) --column;
    if (column + 1 > columns_ || !at(row_, column + 1).rightHalf) return;
    at(row_, column).glyph = U' ';
    at(row_, column + 1) = VirtualCell{U' ', at(row_, column).rendition, false};
}

void VirtualTerminal::glyph(char32_t code) {
    lastGlyph_ = code;
    // The wrap comes only with the next glyph, so a full last row does no harm until something
    // more is written. Then moveDown notes a fault and stays on that row.
    if (column_ > columns_ && abilities_.wraps) {
        column_ = 1;
        moveDown(1);
    }
    if (column_ > columns_) {
        fault("glyph past the end of a row");
        return;
    }
    drawn_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] = true;
    // In this mode the cell beside a wide glyph is neither marked as its right half nor changed: é
    // in column 5 leaves the cursor at 7 and column 6 as it was.
    if (widths_ == GlyphWidths::wideNonAscii) {
        at(row_, column_) = VirtualCell{code, rendition_};
        column_ += code >= 0x80 ? 2 : 1;
        return;
    }
    const int byte = cp437FromCodePoint(code);
    // A code point for which cp437FromCodePoint gives a negative number counts as narrow.
    const bool wide = widths_ == GlyphWidths::wideAmbiguous && byte >= 0 && hasAmbiguousWidth(static_cast<std::uint8_t>(byte));
    if (wide && column_ == columns_) {
        fault("a wide glyph in the last column, which the terminal would wrap");
        return;
    }
    // Wide glyphs under the new one are cleared before it is stored, while their right halves can
    // still be recognised. Column + 1 exists for a wide glyph, as the last column was refused
    // above.
    eraseWideGlyphAt(column_);
    if (wide) eraseWideGlyphAt(column_ + 1);
    at(row_, column_) = VirtualCell{code, rendition_};
    if (wide) at(row_, column_ + 1) = VirtualCell{U' ', rendition_, true};
    // The index has no - 1, so it marks the cell to the right, the glyph's other half.
    if (wide) drawn_[static_cast<std::size_t>((row_ - 1) * columns_ + column_)] = true;
    column_ += wide ? 2 : 1;
}

}  // namespace console::testing
