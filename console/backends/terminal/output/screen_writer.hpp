#pragma once
// Brings a terminal from what it shows to a new frame of the 80 x 25 model, sending only
// the cells that changed. By default it speaks only three things: cursor placement and moves
// (CUP, CHA, CUF), renditions (SGR) and glyphs, never an erase, so what is shown never
// depends on the terminal's back-colour-erase behaviour. Where the terminal is known to
// repeat glyphs (REP) or to erase in the current background (ECH, EL, ED with bce), runs of
// one cell go as those instead; the cells shown are the same.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/backends/terminal/output/colour_map.hpp"
#include "console/base/platform.hpp"
#include "console/base/too_small_request.hpp"

namespace console {

using TerminalSize = ViewSize;

// How the terminal draws the glyphs of East Asian ambiguous width (frames, shades, blocks):
// asked once at the start (see width_probe.hpp).
enum class AmbiguousWidth : std::uint8_t {
    unknown,  // the terminal did not say: the column is placed again after every such glyph
    narrow,   // one cell, as nearly every terminal draws them
    wide,     // two cells (a terminal set up for CJK text): they go as narrow substitutes
};

// What the terminal does beyond placement, renditions and glyphs, as found at the start.
struct TerminalAbilities {
    bool repeatAscii = false;   // CSI n b repeats an ASCII glyph
    bool repeatOthers = false;  // ... and any other glyph too (tmux 3.3a repeats only ASCII)
    bool erase = false;         // CSI n X, CSI K and CSI J fill with the current background
    friend bool operator==(const TerminalAbilities&, const TerminalAbilities&) = default;
};

// What the terminal shows, as far as the writer has drawn it.
struct ShownScreen {
    std::optional<Frame> frame;  // none: not known, the next frame is drawn whole
    TerminalSize size;           // the terminal's size when the frame was drawn
};

class ScreenWriter {
public:
    // Without UTF-8 every glyph goes as its nearest ASCII character.
    explicit ScreenWriter(ColourDepth depth, bool utf8 = true, AmbiguousWidth widths = AmbiguousWidth::unknown,
                          TerminalAbilities abilities = {});

    // The bytes that turn what is shown into the frame on a terminal of that size (which must
    // fit the screen); empty when nothing changed.
    std::string render(const Frame& frame, TerminalSize size);
    // The whole terminal blanked with the request to make it at least 80 x 25.
    std::string renderTooSmall(TerminalSize size);
    // The terminal's contents are no longer known (resized, resumed): the next frame is whole.
    void forget();

    const ShownScreen& shown() const { return shown_; }
    // Takes over a screen another process drew, so that the first frame is a diff.
    void assume(const ShownScreen& shown);

private:
    void placeCursor(std::string& out, int row, int column);
    void moveTo(std::string& out, const CellGrid& cells, int row, int column);
    void sendRendition(std::string& out, int key, Rendition to);
    void setRendition(std::string& out, std::uint8_t attribute);
    // For a blank, only what shows of it: a rendition of the same background does.
    void setBlankRendition(std::string& out, std::uint8_t character, std::uint8_t attribute);
    void setBorderRendition(std::string& out, int border);
    void writeCell(std::string& out, const Frame& frame, int row, int column);
    // The cells from the column on that are the same as it, up to the last changed one, in
    // the cheapest way; returns the column after them.
    int writeRun(std::string& out, const Frame& frame, const Frame* before, int row, int column, TerminalSize size);
    // Erases the whole terminal in the background of the frame's commonest blank first, where
    // that saves drawing most cells; returns the screen that leaves, or nothing.
    std::optional<Frame> eraseFirst(std::string& out, const Frame& frame, const Frame* before);
    bool erasable(std::uint8_t character, std::uint8_t attribute) const;
    void writeBorder(std::string& out, int border, TerminalSize size);

    ColourDepth depth_;
    TerminalAbilities abilities_;
    ShownScreen shown_;
    std::array<std::string, 256> glyphs_;
    // Whether the glyph sent for a byte surely takes one cell: ASCII always, the others when
    // the terminal's widths are known.
    std::array<bool, 256> oneCell_{};
    // Each attribute's rendition, for the colour reading and the monochrome one.
    std::array<std::array<Rendition, 256>, 2> renditions_{};
    // Where the terminal's cursor stands; 0 where that is not known. A known row with an
    // unknown column follows a glyph that the terminal may have drawn two cells wide.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    // The rendition last sent: an attribute 0 to 255, kBorderRendition, or kUnknownRendition.
    int rendition_ = kUnknownRendition;
    // The rendition the terminal draws in now, whatever rendition_ stands for; unset when
    // that is not known.
    std::optional<Rendition> sent_;
    bool monochrome_ = false;

    static constexpr int kUnknownRendition = -1;
    static constexpr int kBorderRendition = -2;
};

}  // namespace console
