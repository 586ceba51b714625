#pragma once
// A small terminal for the writer's tests: it understands exactly what the writer may send
// (cursor placement and moves, carriage return and line feed with the output unprocessed,
// renditions, UTF-8 glyphs, and where it is taught them the repeat, the erases and the late
// wrap at the right margin) and the request for a cursor position report, and records
// anything else as a fault, so a control byte or a stray sequence from the cell model shows up.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/backends/terminal/output/colour_map.hpp"
#include "console/base/platform.hpp"

namespace console::testing {

struct Rendition {
    int foreground = -1;  // SGR colour: 30-37, 90-97, or 256 + index for 38;5;index; -1 default
    int background = -1;  // 40-47, 100-107, or 256 + index; -1 default
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool hidden = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};

struct VirtualCell {
    char32_t glyph = U' ';
    Rendition rendition;
    bool rightHalf = false;  // taken by the wide glyph in the cell to the left
    friend bool operator==(const VirtualCell&, const VirtualCell&) = default;
};

// How wide the terminal draws glyphs.
enum class GlyphWidths {
    narrow,          // every glyph one cell
    wideNonAscii,    // the cursor moves on by two after every non-ASCII glyph; cells keep what is written
    wideAmbiguous,   // glyphs of East Asian ambiguous width take two cells, as xterm -cjk_width draws them
};

// What the terminal does besides placement, renditions and glyphs; a sequence it was not
// taught is a fault.
struct Abilities {
    bool repeat = false;           // CSI n b repeats the glyph just written
    bool repeatOnlyAscii = false;  // as tmux 3.3a: a non-ASCII glyph is not repeated at all
    bool erase = false;            // CSI n X, CSI K, CSI J, in the current background
    // A glyph after one in the last column goes to the next row's start (am with xenl, as
    // xterm does it: the cursor stays on the last column until then, and anything but a
    // glyph, a rendition, a placement, a vertical move or a carriage return there is a fault).
    bool wraps = false;
};

// The bytes of a screen drawn the plainest way, each cell placed and its rendition set anew:
// what a screen must look like. On a terminal that draws glyphs of ambiguous width wide they
// go as their nearest ASCII characters.
std::string plainPicture(const console::Frame& screen, console::ColourDepth depth, bool wideSubstitutes = false);

class VirtualTerminal {
public:
    VirtualTerminal(int rows, int columns, GlyphWidths widths = GlyphWidths::narrow, Abilities abilities = {});

    void feed(std::string_view bytes);

    const VirtualCell& cell(int row, int column) const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // What the terminal could not take: control bytes, unknown sequences, writes off the
    // screen, glyphs that needed the terminal's own line wrap.
    const std::vector<std::string>& faults() const { return faults_; }
    bool sameScreen(const VirtualTerminal& other) const { return cells_ == other.cells_; }
    // Whether the screens look the same, in the part both have: a blank without underline or reverse shows only its
    // background, however it came there, and so does a glyph in its own background, and a full
    // block shows only its colour. "" or the first cell that differs.
    std::string differentLook(const VirtualTerminal& other) const;
    // The cells drawn (a glyph written or erased) since the last call, taken out.
    std::vector<std::pair<int, int>> takeDrawn();
    // What the terminal answered (cursor position reports), taken out.
    std::string takeAnswers() { return std::exchange(answers_, {}); }

private:
    void sequence(std::string_view parameters, char final);
    void glyph(char32_t code);
    void fault(std::string what);
    void moveDown(int rows);
    VirtualCell& at(int row, int column);
    void eraseWideGlyphAt(int column);
    void erase(int row, int first, int last);

    int rows_;
    int columns_;
    GlyphWidths widths_;
    Abilities abilities_;
    char32_t lastGlyph_ = 0;  // what a repeat repeats; 0 after anything but a glyph or a rendition
    std::string answers_;
    std::vector<VirtualCell> cells_;
    std::vector<bool> drawn_;
    int row_ = 1;
    int column_ = 1;
    Rendition rendition_;
    std::vector<std::string> faults_;
};

}  // namespace console::testing
