#pragma once
// A small terminal for the writer's tests: it understands exactly what the writer may send
// (cursor placement and moves forward, renditions, UTF-8 glyphs) and the request for a cursor
// position report, and records anything else as a fault, so a control byte or a stray sequence
// from the cell model shows up.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

class VirtualTerminal {
public:
    VirtualTerminal(int rows, int columns, GlyphWidths widths = GlyphWidths::narrow);

    void feed(std::string_view bytes);

    const VirtualCell& cell(int row, int column) const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // What the terminal could not take: control bytes, unknown sequences, writes off the
    // screen, glyphs that needed the terminal's own line wrap.
    const std::vector<std::string>& faults() const { return faults_; }
    bool sameScreen(const VirtualTerminal& other) const { return cells_ == other.cells_; }
    // What the terminal answered (cursor position reports), taken out.
    std::string takeAnswers() { return std::exchange(answers_, {}); }

private:
    void sequence(std::string_view parameters, char final);
    void glyph(char32_t code);
    void fault(std::string what);
    VirtualCell& at(int row, int column);
    void eraseWideGlyphAt(int column);

    int rows_;
    int columns_;
    GlyphWidths widths_;
    std::string answers_;
    std::vector<VirtualCell> cells_;
    int row_ = 1;
    int column_ = 1;
    Rendition rendition_;
    std::vector<std::string> faults_;
};

}  // namespace console::testing
