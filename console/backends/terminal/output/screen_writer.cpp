#include "console/backends/terminal/output/screen_writer.hpp"

#include <algorithm>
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
    for (int colour = 0; colour < kNoColour; ++colour)
        blankRenditions_[static_cast<std::size_t>(colour)] = borderRendition(colour, depth);
}

namespace {
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kNoBreakSpace = 0xFF;
}  // namespace

ScreenWriter::Look ScreenWriter::lookOf(std::uint8_t character, std::uint8_t attribute) const {
    const Rendition& rendition = renditions_[monochrome_][attribute];
    const bool blank = glyphs_[character] == " " || character == kNoBreakSpace;
    if (monochrome_ || depth_ == ColourDepth::none)
        return blank && plain(rendition) ? Look{' ', kBlankKeys + kNoColour} : Look{character, attribute};
    const int foreground = attribute & 0x0F, background = (attribute >> 4) & 7;
    const bool blinks = (attribute & 0x80) != 0;
    // A glyph in its own background shows nothing of itself; a full block shows only its
    // colour, where a background can be that colour (8 colours have no bright ones).
    if (blank || foreground == background) return Look{' ', kBlankKeys + background, !blank && !blinks};
    if (character == kFullBlock && !isAscii(glyphs_[character]) && !blinks &&
        (depth_ != ColourDepth::eight || foreground < 8))
        return Look{' ', kBlankKeys + foreground, true};
    return Look{character, attribute};
}

ScreenWriter::Looks ScreenWriter::looksOf(const Frame& frame) const {
    Looks looks;
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column)
            looks[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] =
                lookOf(frame.cells.character(row, column), frame.cells.attribute(row, column));
    return looks;
}

namespace {
std::string sequence(int count, char final) { return "\x1b[" + std::to_string(count) + final; }
}  // namespace

int ScreenWriter::writeRun(std::string& out, const Looks& looks, const Looks* before, int row, int column,
                           TerminalSize size) {
    const Look look = at(looks, row, column);
    const auto changed = [&](int c) { return !before || at(looks, row, c) != at(*before, row, c); };
    int count = 1;
    for (int c = column + 1; c <= kColumns && at(looks, row, c) == look; ++c)
        if (changed(c)) count = c - column + 1;
    const std::string& glyph = glyphs_[look.character];
    const bool toRowEnd = column + count - 1 == kColumns;
    const std::size_t written = glyph.size() * static_cast<std::size_t>(count);
    // The erase leaves the cursor where it was: the next cell takes a move. Where the row
    // before ended in a pending wrap, a first blank written takes the cursor to the row.
    const bool wrapsHere = wrapPending_ && cursorRow_ + 1 == row && column == 1;
    const int erasedCount = wrapsHere ? count - 1 : count;
    const std::string erase = toRowEnd && size.columns == kColumns ? "\x1b[K" : sequence(erasedCount, 'X');
    const std::size_t erased = (wrapsHere ? glyph.size() : 0) + erase.size() +
                               (toRowEnd ? 0 : sequence(erasedCount, 'C').size());
    const bool repeats = oneCell_[look.character] && (isAscii(glyph) ? abilities_.repeatAscii : abilities_.repeatOthers);
    const std::size_t repeated = glyph.size() + sequence(count - 1, 'b').size();
    if (erasedCount > 1 && erasable(look) && erased < written && (!repeats || erased < repeated)) {
        if (wrapsHere) writeCell(out, looks, row, column);
        moveTo(out, looks, row, column + (wrapsHere ? 1 : 0), false);
        setLook(out, looks, row, column);
        out += erase;
        return column + count;
    }
    if (count > 1 && repeats && repeated < written) {
        moveTo(out, looks, row, column);
        setLook(out, looks, row, column);
        out += glyph;
        out += sequence(count - 1, 'b');
        wrapPending_ = false;
        if (toRowEnd) cursorRow_ = cursorColumn_ = 0;
        else cursorColumn_ = column + count;
        return column + count;
    }
    writeCell(out, looks, row, column);
    return column + 1;
}

std::optional<ScreenWriter::Looks> ScreenWriter::eraseFirst(std::string& out, const Looks& looks, const Looks* before) {
    if (!abilities_.erase) return std::nullopt;
    std::array<int, kBlankKeys + kNoColour + 1> blanks{};
    int changed = 0;
    for (std::size_t cell = 0; cell < looks.size(); ++cell) {
        if (erasable(looks[cell])) ++blanks[static_cast<std::size_t>(looks[cell].key)];
        if (!before || looks[cell] != (*before)[cell]) ++changed;
    }
    const auto commonest = static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    // Worth it only where most of what changes becomes that blank.
    constexpr int kCostInCells = 16;
    if (kRows * kColumns - blanks[static_cast<std::size_t>(commonest)] + kCostInCells >= changed) return std::nullopt;
    const Look blank{' ', commonest};
    // What the erase leaves: that blank everywhere.
    Looks erased;
    erased.fill(blank);
    const std::size_t first = static_cast<std::size_t>(std::find(looks.begin(), looks.end(), blank) - looks.begin());
    setLook(out, looks, 1 + static_cast<int>(first) / kColumns, 1 + static_cast<int>(first) % kColumns);
    placeCursor(out, 1, 1);
    out += "\x1b[J";
    return erased;
}

void ScreenWriter::forget() {
    shown_.frame.reset();
    cursorRow_ = cursorColumn_ = 0;
    wrapPending_ = false;
    rendition_ = kUnknownRendition;
    sent_.reset();
}

void ScreenWriter::assume(const ShownScreen& shown) {
    forget();
    shown_ = shown;
    // The other process left the cursor where its last frame put it.
    if (shown.frame) cursorRow_ = shown.frame->cursorRow, cursorColumn_ = shown.frame->cursorColumn;
}

bool ScreenWriter::blockIsCheaper(const Look& look) const {
    if (!look.block || !oneCell_[kFullBlock] || !sent_ || !plain(*sent_) || sent_->bold || sent_->blink || sent_->hidden) return false;
    const std::size_t colour = static_cast<std::size_t>(look.key - kBlankKeys);
    Rendition asBlank = *sent_, asBlock = *sent_;
    asBlank.background = blankRenditions_[colour].background;
    asBlock.foreground = renditions_[0][colour].foreground;
    const bool switches = depth_ != ColourDepth::none;
    return renditionChange(&*sent_, asBlock, switches).size() + glyphs_[kFullBlock].size() <
           renditionChange(&*sent_, asBlank, switches).size() + 1;
}

void ScreenWriter::writeCell(std::string& out, const Looks& looks, int row, int column) {
    moveTo(out, looks, row, column);
    std::uint8_t character = at(looks, row, column).character;
    if (blockIsCheaper(at(looks, row, column))) {
        character = kFullBlock;
        Rendition asBlock = *sent_;
        asBlock.foreground = renditions_[0][static_cast<std::size_t>(at(looks, row, column).key - kBlankKeys)].foreground;
        if (asBlock != *sent_) sendRendition(out, kUnknownRendition, std::move(asBlock));
    } else {
        setLook(out, looks, row, column);
    }
    out += glyphs_[character];
    wrapPending_ = false;
    // A terminal whose widths are unknown may draw a block or line glyph two cells wide; the
    // next cell is then placed absolutely, so that the rest of the row cannot shift. Past
    // column 80 the terminal's own wrap rules decide: the row below where it surely wraps,
    // else not even the row is assumed.
    if (column == kColumns) {
        wrapPending_ = wraps_ && oneCell_[character];
        if (!wrapPending_) cursorRow_ = 0;
        cursorColumn_ = 0;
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
    const Frame* shown = shown_.frame && shown_.size == size && shown_.frame->monochrome == frame.monochrome
                             ? &*shown_.frame
                             : nullptr;
    // Drawn whole, the rendition is set anew too: the terminal may have been reset meanwhile.
    if (!shown) rendition_ = kUnknownRendition, sent_.reset();
    monochrome_ = frame.monochrome;
    wraps_ = abilities_.autoWrap && size.columns == kColumns;
    if (!wraps_) wrapPending_ = false;
    const Looks looks = looksOf(frame);
    std::optional<Looks> before;
    if (shown) before = looksOf(*shown);
    // An erase of the whole terminal takes the border with it.
    const std::optional<Looks> erased = eraseFirst(out, looks, before ? &*before : nullptr);
    const bool borderGone = !shown || shown->border != frame.border || erased;
    if (erased) before = erased;
    before_ = before ? &*before : nullptr;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns;) {
            if (!before || at(looks, row, column) != at(*before, row, column))
                column = writeRun(out, looks, before ? &*before : nullptr, row, column, size);
            else ++column;
        }
    }
    if (borderGone) writeBorder(out, frame.border, size);
    moveTo(out, looks, frame.cursorRow, frame.cursorColumn, false);
    before_ = nullptr;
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
