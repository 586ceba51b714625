// The writer's moves of the terminal's cursor and changes of its rendition, each the cheapest
// that brings them where the next cell needs them.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "console/backends/terminal/output/screen_writer.hpp"

namespace console {

void ScreenWriter::placeCursor(std::string& out, int row, int column) {
    // The column is left out where it is 1, which the sequence means without it.
    char sequence[24];
    if (column == 1) std::snprintf(sequence, sizeof sequence, "\x1b[%dH", row);
    else std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
    out += sequence;
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenWriter::moveTo(std::string& out, const CellGrid& cells, int row, int column) {
    if (cursorRow_ == row && cursorColumn_ == column) return;
    if (cursorRow_ != row) {
        placeCursor(out, row, column);
        return;
    }
    // On the same row the cheapest of: the column alone (also right after a glyph of unknown
    // width, whose column is not known), a move forward, or the unchanged cells between
    // written again when each surely takes one cell and is in the rendition already set.
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "\x1b[%dG", column);
    std::string jump = sequence;
    const int gap = column - cursorColumn_;
    if (cursorColumn_ > 0 && gap > 0) {
        if (gap == 1) std::snprintf(sequence, sizeof sequence, "\x1b[C");
        else std::snprintf(sequence, sizeof sequence, "\x1b[%dC", gap);
        if (std::strlen(sequence) < jump.size()) jump = sequence;
        std::string run;
        for (int c = cursorColumn_; c < column && run.size() < jump.size(); ++c) {
            const std::uint8_t character = cells.character(row, c);
            if (!oneCell_[character] || cells.attribute(row, c) != rendition_) {
                run = jump;
                break;
            }
            run += glyphs_[character];
        }
        if (run.size() < jump.size()) jump = std::move(run);
    }
    out += jump;
    cursorColumn_ = column;
}

void ScreenWriter::sendRendition(std::string& out, int key, Rendition to) {
    out += renditionChange(sent_ ? &*sent_ : nullptr, to);
    sent_ = std::move(to);
    rendition_ = key;
}

void ScreenWriter::setRendition(std::string& out, std::uint8_t attribute) {
    if (rendition_ != attribute) sendRendition(out, attribute, renditions_[monochrome_][attribute]);
}

void ScreenWriter::setBlankRendition(std::string& out, std::uint8_t character, std::uint8_t attribute) {
    const Rendition& to = renditions_[monochrome_][attribute];
    const auto plain = [](const Rendition& r) { return !r.underline && !r.reverse; };
    // A blank's foreground does not show: the one set stays.
    if (glyphs_[character] == " " && sent_ && plain(*sent_) && plain(to) &&
        sent_->background == to.background)
        return;
    setRendition(out, attribute);
}

void ScreenWriter::setBorderRendition(std::string& out, int border) {
    if (rendition_ != kBorderRendition) sendRendition(out, kBorderRendition, borderRendition(border, depth_));
}

}  // namespace console
