#include "console/backends/terminal/output/screen_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/base/ascii_glyphs.hpp"
#include "console/base/cp437.hpp"

namespace console {

namespace {
bool isAscii(const std::string& glyph) { return glyph.size() == 1; }

// Around the screen only this much of a larger terminal is drawn: more than any window shows
// at a readable size, and a bound on the bytes however large a size the terminal reports.
constexpr TerminalSize kLargestDrawn{256, 512};

TerminalSize drawnPart(TerminalSize size) {
    return TerminalSize{std::clamp(size.rows, 0, kLargestDrawn.rows), std::clamp(size.columns, 0, kLargestDrawn.columns)};
}
}  // namespace

ScreenWriter::ScreenWriter(ColourDepth depth, bool utf8, AmbiguousWidth widths, TerminalAbilities abilities)
    : depth_(depth), abilities_(abilities) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const auto code = static_cast<std::uint8_t>(byte);
        const bool substitute = !utf8 || (widths == AmbiguousWidth::wide && hasAmbiguousWidth(code));
        glyphs_[byte] = substitute ? std::string(1, nearestAscii(code)) : cp437ToUtf8(std::string_view(&c, 1));
        oneCell_[byte] = isAscii(glyphs_[byte]) || widths != AmbiguousWidth::unknown;
        for (const bool monochrome : {false, true})
            renditions_[monochrome][byte] = attributeRendition(code, monochrome, depth);
    }
}

bool ScreenWriter::erasable(std::uint8_t character, std::uint8_t attribute) const {
    const Rendition& look = renditions_[monochrome_][attribute];
    return abilities_.erase && glyphs_[character] == " " && !look.underline && !look.reverse;
}

namespace {
std::string sequence(int count, char final) { return "\x1b[" + std::to_string(count) + final; }
}  // namespace

int ScreenWriter::writeRun(std::string& out, const Frame& frame, const Frame* before, int row, int column,
                           TerminalSize size) {
    const CellGrid& cells = frame.cells;
    const std::uint8_t character = cells.character(row, column), attribute = cells.attribute(row, column);
    const auto changed = [&](int c) {
        return !before || cells.character(row, c) != before->cells.character(row, c) ||
               cells.attribute(row, c) != before->cells.attribute(row, c);
    };
    int count = 1;
    for (int c = column + 1; c <= kColumns && cells.character(row, c) == character && cells.attribute(row, c) == attribute; ++c)
        if (changed(c)) count = c - column + 1;
    const std::string& glyph = glyphs_[character];
    const bool toRowEnd = column + count - 1 == kColumns;
    const std::size_t written = glyph.size() * static_cast<std::size_t>(count);
    // The erase leaves the cursor where it was: the next cell takes a move.
    const std::string erase = toRowEnd && size.columns == kColumns ? "\x1b[K" : sequence(count, 'X');
    const std::size_t erased = erase.size() + (toRowEnd ? 0 : sequence(count, 'C').size());
    const bool repeats = oneCell_[character] && (isAscii(glyph) ? abilities_.repeatAscii : abilities_.repeatOthers);
    const std::size_t repeated = glyph.size() + sequence(count - 1, 'b').size();
    if (count > 1 && erasable(character, attribute) && erased < written && (!repeats || erased < repeated)) {
        moveTo(out, cells, row, column);
        setBlankRendition(out, character, attribute);
        out += erase;
        return column + count;
    }
    if (count > 1 && repeats && repeated < written) {
        moveTo(out, cells, row, column);
        setBlankRendition(out, character, attribute);
        out += glyph;
        out += sequence(count - 1, 'b');
        if (toRowEnd) cursorRow_ = cursorColumn_ = 0;
        else cursorColumn_ = column + count;
        return column + count;
    }
    writeCell(out, frame, row, column);
    return column + 1;
}

std::optional<Frame> ScreenWriter::eraseFirst(std::string& out, const Frame& frame, const Frame* before) {
    if (!abilities_.erase) return std::nullopt;
    monochrome_ = frame.monochrome;
    std::array<int, 256> blanks{};
    int changed = 0;
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            const std::uint8_t character = frame.cells.character(row, column), attribute = frame.cells.attribute(row, column);
            if (erasable(character, attribute)) ++blanks[attribute];
            if (!before || character != before->cells.character(row, column) ||
                attribute != before->cells.attribute(row, column))
                ++changed;
        }
    // Blanks of one background look alike whatever their foreground: counted together.
    const auto background = [this](int attribute) -> const std::string& {
        return renditions_[monochrome_][static_cast<std::size_t>(attribute)].background;
    };
    std::vector<int> present;
    for (int attribute = 0; attribute < 256; ++attribute)
        if (blanks[static_cast<std::size_t>(attribute)]) present.push_back(attribute);
    std::array<int, 256> alike{};
    for (const int attribute : present)
        for (const int other : present)
            if (background(other) == background(attribute))
                alike[static_cast<std::size_t>(attribute)] += blanks[static_cast<std::size_t>(other)];
    const auto commonest = static_cast<std::uint8_t>(std::max_element(alike.begin(), alike.end()) - alike.begin());
    // Worth it only where most of what changes becomes that blank.
    constexpr int kCostInCells = 16;
    if (kRows * kColumns - alike[commonest] + kCostInCells >= changed) return std::nullopt;
    setRendition(out, commonest);
    placeCursor(out, 1, 1);
    out += "\x1b[J";
    // What the erase leaves: the frame's own blanks of that background, the rest blank in it.
    Frame erased = frame;
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            const std::uint8_t character = frame.cells.character(row, column), attribute = frame.cells.attribute(row, column);
            if (!erasable(character, attribute) || background(attribute) != background(commonest))
                erased.cells.set(row, column, ' ', commonest);
        }
    return erased;
}

void ScreenWriter::forget() {
    shown_.frame.reset();
    cursorRow_ = cursorColumn_ = 0;
    rendition_ = kUnknownRendition;
    sent_.reset();
}

void ScreenWriter::assume(const ShownScreen& shown) {
    forget();
    shown_ = shown;
    // The other process left the cursor where its last frame put it.
    if (shown.frame) cursorRow_ = shown.frame->cursorRow, cursorColumn_ = shown.frame->cursorColumn;
}

void ScreenWriter::writeCell(std::string& out, const Frame& frame, int row, int column) {
    moveTo(out, frame.cells, row, column);
    const std::uint8_t character = frame.cells.character(row, column);
    setBlankRendition(out, character, frame.cells.attribute(row, column));
    out += glyphs_[character];
    // A terminal whose widths are unknown may draw a block or line glyph two cells wide; the
    // next cell is then placed absolutely, so that the rest of the row cannot shift. Past
    // column 80 the terminal's own wrap rules would decide, so not even the row is assumed.
    if (column == kColumns) {
        cursorRow_ = cursorColumn_ = 0;
    } else {
        cursorColumn_ = oneCell_[character] ? column + 1 : 0;
    }
}

void ScreenWriter::writeBorder(std::string& out, int border, TerminalSize terminal) {
    const TerminalSize size = drawnPart(terminal);
    if (rendition_ == kBorderRendition) rendition_ = kUnknownRendition;  // the colour changed
    if (abilities_.erase) {
        // To the end of each row beside the screen, and everything below it.
        if (terminal.columns > kColumns)
            for (int row = 1; row <= kRows; ++row) {
                placeCursor(out, row, kColumns + 1);
                setBorderRendition(out, border);
                out += "\x1b[K";
            }
        if (terminal.rows > kRows) {
            placeCursor(out, kRows + 1, 1);
            setBorderRendition(out, border);
            out += "\x1b[J";
        }
        return;
    }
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
    // An erase of the whole terminal takes the border with it.
    const std::optional<Frame> erased = eraseFirst(out, frame, before);
    const bool borderGone = !before || before->border != frame.border || erased;
    if (erased) before = &*erased;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns;) {
            if (!before || frame.cells.character(row, column) != before->cells.character(row, column) ||
                frame.cells.attribute(row, column) != before->cells.attribute(row, column))
                column = writeRun(out, frame, before, row, column, size);
            else ++column;
        }
    }
    if (borderGone) writeBorder(out, frame.border, size);
    moveTo(out, frame.cells, frame.cursorRow, frame.cursorColumn);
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
    const std::vector<std::string> lines = tooSmallRequest(terminal, size);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        placeCursor(out, static_cast<int>(line) + 1, 1);
        out += lines[line];
    }
    forget();
    return out;
}

}  // namespace console
