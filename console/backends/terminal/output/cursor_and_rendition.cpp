// The writer's moves of the terminal's cursor and changes of its rendition, each the cheapest
// that brings them where the next cell needs them.
#include <string>
#include <utility>

#include "console/backends/terminal/output/screen_writer.hpp"

namespace console {

bool ScreenWriter::drawnAsSent(const Look& look) const {
    if (look.key == rendition_) return true;
    if (!sent_) return false;
    if (!isBlank(look)) return *sent_ == renditions_[monochrome_][static_cast<std::size_t>(look.key)];
    return plain(*sent_) && sent_->background == blankRenditions_[static_cast<std::size_t>(look.key - kBlankKeys)].background;
}

namespace {
// A cursor placement; a row or column of 1 is left out, which the sequence means without it.
std::string placement(int row, int column) {
    const std::string rowText = row == 1 ? "" : std::to_string(row);
    return "\x1b[" + (column == 1 ? rowText : rowText + ";" + std::to_string(column)) + "H";
}
}  // namespace

void ScreenWriter::placeCursor(std::string& out, int row, int column) {
    out += placement(row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
    wrapPending_ = false;
}

std::string ScreenWriter::acrossRow(const Looks& looks, int row, int from, int to) const {
    // The column alone; from column 1 (CR) a move forward or the cells before written again.
    std::string best = to == 1 ? "\r" : "\x1b[" + std::to_string(to) + "G";
    const auto consider = [&best](std::string way) {
        if (way.size() < best.size()) best = std::move(way);
    };
    const auto forward = [&](int start, std::string lead) {
        const int gap = to - start;
        consider(lead + (gap == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(gap) + "C"));
        // The unchanged cells between written again, where each surely takes one cell and is
        // in the rendition already set.
        std::string run = std::move(lead);
        for (int c = start; c < to && run.size() < best.size(); ++c) {
            const Look& look = at(looks, row, c);
            if (!oneCell_[look.character] || !drawnAsSent(look)) return;
            run += glyphs_[look.character];
        }
        consider(std::move(run));
    };
    if (to > 1) forward(1, "\r");
    if (from == to) return "";
    if (from > 0 && to > from) forward(from, "");
    if (from > 0 && to < from) consider(from - to <= 2 ? std::string(static_cast<std::size_t>(from - to), '\b')
                                                     : "\x1b[" + std::to_string(from - to) + "D");
    return best;
}

void ScreenWriter::moveTo(std::string& out, const Looks& looks, int row, int column, bool forGlyph) {
    if (!wrapPending_ && cursorRow_ == row && cursorColumn_ == column) return;
    std::string best = placement(row, column);
    if (wrapPending_ && cursorRow_ + 1 == row && (forGlyph || column > 1)) {
        // A glyph lands at the start of this row: the cells before the column go first.
        std::string run;
        bool bridged = true;
        for (int c = 1; c < column && bridged && run.size() < best.size(); ++c) {
            const Look& look = at(looks, row, c);
            bridged = oneCell_[look.character] && drawnAsSent(look);
            run += glyphs_[look.character];
        }
        if (bridged && run.size() < best.size()) best = std::move(run);
    }
    if (cursorRow_ > 0) {
        // Up or down (the output is not processed: a line feed keeps the column), then along
        // the row; a pending wrap leaves the column to the terminal.
        const int down = row - cursorRow_;
        std::string vertical;
        if (down > 0 && down <= 4) vertical.assign(static_cast<std::size_t>(down), '\n');
        else if (down > 0) vertical = "\x1b[" + std::to_string(down) + "B";
        else if (down == -1) vertical = "\x1b[A";
        else if (down < 0) vertical = "\x1b[" + std::to_string(-down) + "A";
        const std::string way = vertical + acrossRow(looks, row, wrapPending_ ? 0 : cursorColumn_, column);
        if (way.size() < best.size()) best = way;
    }
    out += best;
    wrapPending_ = false;
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenWriter::sendRendition(std::string& out, int key, Rendition to) {
    out += renditionChange(sent_ ? &*sent_ : nullptr, to, depth_ != ColourDepth::none);
    sent_ = std::move(to);
    rendition_ = key;
}

void ScreenWriter::setRendition(std::string& out, std::uint8_t attribute) {
    if (rendition_ != attribute) sendRendition(out, attribute, renditions_[monochrome_][attribute]);
}

void ScreenWriter::setLook(std::string& out, const Looks& looks, int row, int column) {
    const Look& look = at(looks, row, column);
    if (drawnAsSent(look)) return;
    if (!isBlank(look)) return setRendition(out, static_cast<std::uint8_t>(look.key));
    const Rendition& blank = blankRenditions_[static_cast<std::size_t>(look.key - kBlankKeys)];
    // A blank's foreground does not show: the next glyph to be drawn in its background chooses.
    for (int c = column + 1; c <= kColumns; ++c) {
        const Look& next = at(looks, row, c);
        if (isBlank(next) || (before_ && next == at(*before_, row, c))) continue;
        const Rendition& rendition = renditions_[monochrome_][static_cast<std::size_t>(next.key)];
        if (rendition.background == blank.background && plain(rendition))
            return setRendition(out, static_cast<std::uint8_t>(next.key));
        break;
    }
    if (!sent_ || !plain(*sent_)) return sendRendition(out, look.key, blank);
    Rendition kept = *sent_;
    kept.background = blank.background;
    sendRendition(out, look.key, std::move(kept));
}

void ScreenWriter::setBorderRendition(std::string& out, int border) {
    if (rendition_ != kBorderRendition) sendRendition(out, kBorderRendition, borderRendition(border, depth_));
}

}  // namespace console
