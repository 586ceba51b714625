#pragma once
// Brings a terminal from what it shows to a new frame of the 80 x 25 model, sending only
// the cells that look different. A glyph that looks like a blank (a shade or half block whose
// foreground is its background, a full block) goes as a blank in the colour it shows, which
// is fewer bytes and draws without the seams fonts leave between block glyphs. By default it speaks only three things: cursor placement and moves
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
#include "console/backends/core/too_small_request.hpp"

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
    // A glyph after one in the last column goes to the start of the next row, and only then
    // (terminfo's am with xenl): on an 80-column terminal a row start then takes no placement.
    // The entry of each program's own terminal says it; a chain does not hand it on.
    bool autoWrap = false;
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
    // What a cell shows: the glyph to send and the rendition key that draws it, an attribute
    // (0 to 255) or, for a blank, kBlankKeys plus the colour it shows (kNoColour without
    // colours), so that cells that look alike compare equal whatever their bytes.
    struct Look {
        std::uint8_t character = ' ';
        int key = 0;
        // A glyph that looks like this blank, which may go as a full block in its colour
        // where that is fewer bytes; a blank itself always goes as one.
        bool block = false;
        friend bool operator==(const Look& one, const Look& other) {
            return one.character == other.character && one.key == other.key;
        }
    };
    using Looks = std::array<Look, kRows * kColumns>;
    Look lookOf(std::uint8_t character, std::uint8_t attribute) const;
    Looks looksOf(const Frame& frame) const;
    static const Look& at(const Looks& looks, int row, int column) {
        return looks[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
    }
    static bool isBlank(const Look& look) { return look.key >= kBlankKeys; }
    // A rendition in which a blank shows only its background.
    static bool plain(const Rendition& r) { return !r.underline && !r.reverse; }
    // Whether the rendition the terminal draws in now shows the look.
    bool drawnAsSent(const Look& look) const;

    void placeCursor(std::string& out, int row, int column);
    // The fewest bytes from a column (0: not known) to another on the cursor's row.
    std::string acrossRow(const Looks& looks, int row, int from, int to) const;
    // forGlyph: a glyph follows, which a pending wrap takes to the next row's start.
    void moveTo(std::string& out, const Looks& looks, int row, int column, bool forGlyph = true);
    void sendRendition(std::string& out, int key, Rendition to);
    void setRendition(std::string& out, std::uint8_t attribute);
    // For a blank only its background counts; where that changes, the foreground of the next
    // glyph on the row in that background is set with it.
    void setLook(std::string& out, const Looks& looks, int row, int column);
    void setBorderRendition(std::string& out, int border);
    void writeCell(std::string& out, const Looks& looks, int row, int column);
    // Where a full block in the foreground already set, or one SGR away, costs less than the
    // blank it looks like, it goes as itself.
    bool blockIsCheaper(const Look& look) const;
    // The cells from the column on that look the same as it, up to the last changed one, in
    // the cheapest way; returns the column after them.
    int writeRun(std::string& out, const Looks& looks, const Looks* before, int row, int column, TerminalSize size);
    // Erases the whole terminal in the frame's commonest blank first, where that saves
    // drawing most cells; returns what the screen shows then, or nothing.
    std::optional<Looks> eraseFirst(std::string& out, const Looks& looks, const Looks* before);
    bool erasable(const Look& look) const { return abilities_.erase && isBlank(look); }
    void writeBorder(std::string& out, int border, TerminalSize size);

    ColourDepth depth_;
    TerminalAbilities abilities_;
    ShownScreen shown_;
    std::array<std::string, 256> glyphs_;
    // Whether the glyph sent for a byte surely takes one cell: ASCII always, the others when
    // the terminal's widths are known.
    std::array<bool, 256> oneCell_{};
    // Each attribute's rendition, for the colour reading and the monochrome one, and a
    // blank's in each colour (the last without one).
    std::array<std::array<Rendition, 256>, 2> renditions_{};
    std::array<Rendition, 17> blankRenditions_{};
    // Where the terminal's cursor stands; 0 where that is not known. A known row with an
    // unknown column follows a glyph that the terminal may have drawn two cells wide.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    // The last glyph went into column 80 of cursorRow_ on a terminal that wraps: the next
    // glyph lands at the start of the row below.
    bool wrapPending_ = false;
    bool wraps_ = false;  // for the frame being drawn: autoWrap on a terminal 80 columns wide
    // The rendition last sent: an attribute 0 to 255, kBorderRendition, or kUnknownRendition.
    int rendition_ = kUnknownRendition;
    // The rendition the terminal draws in now, whatever rendition_ stands for; unset when
    // that is not known.
    std::optional<Rendition> sent_;
    bool monochrome_ = false;
    // While a frame is drawn, what the terminal showed before it (nothing: drawn whole).
    const Looks* before_ = nullptr;

    static constexpr int kUnknownRendition = -1;
    static constexpr int kBorderRendition = -2;
    static constexpr int kBlankKeys = 256;
    static constexpr int kNoColour = 16;
};

}  // namespace console
