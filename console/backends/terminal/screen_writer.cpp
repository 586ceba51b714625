#include "console/backends/terminal/screen_writer.hpp"

#include <algorithm>
#include <cstdio>

#include "console/backends/terminal/ascii_glyphs.hpp"
#include "console/screen/cp437.hpp"

namespace console {

namespace {
// Unchanged cells up to this many are rewritten rather than skipped with a cursor placement,
// which costs at least six bytes.
constexpr int kLongestRewrittenGap = 4;

bool isAscii(const std::string& glyph) { return glyph.size() == 1; }

// Around the screen only this much of a larger terminal is drawn: more than any window shows
// at a readable size, and a bound on the bytes however large a size the terminal reports.
constexpr TerminalSize kLargestDrawn{256, 512};

TerminalSize drawnPart(TerminalSize size) {
    return TerminalSize{std::clamp(size.rows, 0, kLargestDrawn.rows), std::clamp(size.columns, 0, kLargestDrawn.columns)};
}
}  // namespace

ScreenWriter::ScreenWriter(ColourDepth depth, bool utf8) : depth_(depth) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        glyphs_[static_cast<std::size_t>(byte)] =
            utf8 ? cp437ToUtf8(std::string_view(&c, 1)) : std::string(1, nearestAscii(static_cast<std::uint8_t>(byte)));
    }
}

void ScreenWriter::forget() {
    shown_.frame.reset();
    cursorRow_ = cursorColumn_ = 0;
    rendition_ = kUnknownRendition;
}

void ScreenWriter::assume(const ShownScreen& shown) {
    forget();
    shown_ = shown;
    // The other process left the cursor where its last frame put it.
    if (shown.frame) cursorRow_ = shown.frame->cursorRow, cursorColumn_ = shown.frame->cursorColumn;
}

void ScreenWriter::placeCursor(std::string& out, int row, int column) {
    char sequence[24];
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
    out += sequence;
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenWriter::moveTo(std::string& out, const CellGrid& cells, int row, int column) {
    if (cursorRow_ == row && cursorColumn_ == column) return;
    // On the same row after a wide-drawn glyph, the column alone is placed absolutely: half
    // the bytes of a full placement, and the rest of the row still cannot shift.
    if (cursorRow_ == row && cursorColumn_ == 0) {
        char sequence[16];
        std::snprintf(sequence, sizeof sequence, "\x1b[%dG", column);
        out += sequence;
        cursorColumn_ = column;
        return;
    }
    // A short run of unchanged ASCII cells in the rendition already set is cheaper to write
    // again than to jump over.
    const int gap = column - cursorColumn_;
    if (cursorRow_ == row && cursorColumn_ > 0 && gap > 0 && gap <= kLongestRewrittenGap) {
        std::string run;
        for (int c = cursorColumn_; c < column; ++c) {
            const std::string& glyph = glyphs_[cells.character(row, c)];
            if (!isAscii(glyph) || cells.attribute(row, c) != rendition_) {
                run.clear();
                break;
            }
            run += glyph;
        }
        if (!run.empty()) {
            out += run;
            cursorColumn_ = column;
            return;
        }
    }
    placeCursor(out, row, column);
}

void ScreenWriter::setRendition(std::string& out, std::uint8_t attribute) {
    if (rendition_ == attribute) return;
    out += attributeSgr(attribute, monochrome_, depth_);
    rendition_ = attribute;
}

void ScreenWriter::setBorderRendition(std::string& out, int border) {
    if (rendition_ == kBorderRendition) return;
    out += borderSgr(border, depth_);
    rendition_ = kBorderRendition;
}

void ScreenWriter::writeCell(std::string& out, const Frame& frame, int row, int column) {
    moveTo(out, frame.cells, row, column);
    setRendition(out, frame.cells.attribute(row, column));
    const std::string& glyph = glyphs_[frame.cells.character(row, column)];
    out += glyph;
    // A terminal may draw a block or line glyph two cells wide; the next cell is then placed
    // absolutely, so that the rest of the row cannot shift. Past column 80 the terminal's own
    // wrap rules would decide, so not even the row is assumed.
    if (column == kColumns) {
        cursorRow_ = cursorColumn_ = 0;
    } else {
        cursorColumn_ = isAscii(glyph) ? column + 1 : 0;
    }
}

void ScreenWriter::writeBorder(std::string& out, int border, TerminalSize terminal) {
    const TerminalSize size = drawnPart(terminal);
    if (rendition_ == kBorderRendition) rendition_ = kUnknownRendition;  // the colour changed
    if (size.columns > kColumns) {
        const std::string blanks(static_cast<std::size_t>(size.columns - kColumns), ' ');
        for (int row = 1; row <= kRows; ++row) {
            placeCursor(out, row, kColumns + 1);
            setBorderRendition(out, border);
            out += blanks;
        }
    }
    const std::string blanks(static_cast<std::size_t>(size.columns), ' ');
    for (int row = kRows + 1; row <= size.rows; ++row) {
        placeCursor(out, row, 1);
        setBorderRendition(out, border);
        out += blanks;
    }
    cursorRow_ = cursorColumn_ = 0;
}

std::string ScreenWriter::render(const Frame& frame, TerminalSize size) {
    std::string out;
    // Without a frame shown on a terminal of this size in this reading, everything is drawn.
    const Frame* before = shown_.frame && shown_.size == size && shown_.frame->monochrome == frame.monochrome
                              ? &*shown_.frame
                              : nullptr;
    if (monochrome_ != frame.monochrome) rendition_ = kUnknownRendition;
    monochrome_ = frame.monochrome;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (!before || frame.cells.character(row, column) != before->cells.character(row, column) ||
                frame.cells.attribute(row, column) != before->cells.attribute(row, column))
                writeCell(out, frame, row, column);
        }
    }
    if (!before || before->border != frame.border) writeBorder(out, frame.border, size);
    if (cursorRow_ != frame.cursorRow || cursorColumn_ != frame.cursorColumn)
        placeCursor(out, frame.cursorRow, frame.cursorColumn);
    shown_ = ShownScreen{frame, size};
    return out;
}

std::string ScreenWriter::renderTooSmall(TerminalSize terminal) {
    forget();
    const TerminalSize size = drawnPart(terminal);
    std::string out = "\x1b[0m";
    const std::string blanks(static_cast<std::size_t>(size.columns), ' ');
    for (int row = 1; row <= size.rows; ++row) {
        placeCursor(out, row, 1);
        out += blanks;
    }
    // In the programs' own language, and in ASCII, which every terminal shows.
    std::string request = "Maak het venster minstens 80 x 25 groot (nu " +
                          std::to_string(terminal.columns) + " x " + std::to_string(terminal.rows) + ").";
    if (static_cast<int>(request.size()) > size.columns)
        request.resize(static_cast<std::size_t>(std::max(size.columns, 0)));
    placeCursor(out, 1, 1);
    out += request;
    forget();
    return out;
}

}  // namespace console
