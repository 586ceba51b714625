// The writer checked by its effect: its output replayed through a small virtual terminal.
#include <gtest/gtest.h>

#include <random>

#include "console/backends/terminal/output/screen_writer.hpp"
#include "console/base/cp437.hpp"
#include "virtual_terminal.hpp"

namespace console::testing {
namespace {

// Writes one cell per byte, so the characters must already be code page 437 bytes, one for each
// glyph. Nothing here stops at the right edge: callers choose a start and length that end by
// column 80, as "123456" from column 75 does.
void text(Frame& screen, int row, int column, std::string_view characters, std::uint8_t attribute) {
    for (const char c : characters) screen.cells.set(row, column++, static_cast<std::uint8_t>(c), attribute);
}
// Recolours the cells from first to last, both included, and writes each character back as it was.
// The tests use it to move a selection bar over text without touching the text.
void paintAttribute(Frame& screen, int row, int first, int last, std::uint8_t attribute) {
    for (int column = first; column <= last; ++column)
        screen.cells.set(row, column, screen.cells.character(row, column), attribute);
}

// Every byte once, in attributes that vary from cell to cell.
Frame everyByte() {
    // The bytes fill four rows of 64: byte 0 goes to row 1, column 1, and byte 255 to row 4,
    // column 64. The cast keeps the attribute modulo 256, and as 7 is odd, b * 7 + 1 gives each of
    // the 256 attributes once. Byte 37, for example, gets 260 - 256 = 4.
    Frame screen;
    for (int b = 0; b < 256; ++b)
        screen.cells.set(1 + b / 64, 1 + b % 64, static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b * 7 + 1));
    text(screen, 10, 5, "Temperatuur ░▒▓█ ÇüéâÄÅ"_cp437, 0x70);
    text(screen, 25, 1, "Esc=Terug"_cp437, 0x1E);
    screen.cursorRow = 12, screen.cursorColumn = 34;
    return screen;
}

// What the terminal must show for a screen: each cell as the plainest picture of it looks.
void expectShows(const VirtualTerminal& terminal, const Frame& screen, ColourDepth depth) {
    // The reference is a second terminal fed the simple drawing of the same frame, so looks are
    // compared and not byte sequences. It has just the screen's size and holds no border area,
    // which tests on larger terminals must check themselves.
    VirtualTerminal plain(kRows, kColumns);
    plain.feed(plainPicture(screen, depth));
    // An empty string means no difference. A failed ASSERT leaves this helper only: the calling
    // test goes on, and the cursor and fault checks below are skipped.
    ASSERT_EQ(terminal.differentLook(plain), "");
    EXPECT_EQ(terminal.cursorRow(), screen.cursorRow);
    EXPECT_EQ(terminal.cursorColumn(), screen.cursorColumn);
    // front() is evaluated only when the check fails, which is when the list has an entry, so an
    // empty list is not read.
    EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
}

// Runs the frame with all 256 bytes through four colour depths, with a new writer and terminal for
// each. The output is checked twice: byte by byte for stray control codes, then as a picture,
// because CP437 bytes below 32 must arrive as glyphs and not as commands.
TEST(ScreenWriter, ShowsEveryByteAsItsGlyphAndSendsNoControlByte) {
    for (const ColourDepth depth : {ColourDepth::none, ColourDepth::eight, ColourDepth::sixteen, ColourDepth::palette256}) {
        SCOPED_TRACE(static_cast<int>(depth));
        ScreenWriter writer(depth);
        const Frame screen = everyByte();
        const std::string out = writer.render(screen, TerminalSize{});
        // Only escapes of the writer's own sequences start with a byte below 32.
        for (const char c : out) {
            // char may be signed, and then the bytes of UTF-8 glyphs would be negative and fail
            // the comparison with 0x20.
            const auto byte = static_cast<unsigned char>(c);
            ASSERT_TRUE(byte >= 0x20 || byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\b')
                << "control byte " << int(byte);
            // DEL needs a check of its own, since it lies above 0x20 and passes the one before.
            // The frame does hold byte 0x7F, which has to go out as its glyph.
            ASSERT_NE(byte, 0x7F);
        }
        VirtualTerminal terminal(kRows, kColumns);
        terminal.feed(out);
        expectShows(terminal, screen, depth);
    }
}

// The terminal here gives non-ASCII glyphs two cells, while expectShows compares with one that
// gives them one. The pictures agree only if the writer does not rely on where the cursor stands
// after such a glyph.
TEST(ScreenWriter, NonAsciiGlyphsDrawnTwoCellsWideCannotShiftTheRow) {
    ScreenWriter writer(ColourDepth::sixteen);
    Frame screen = everyByte();
    text(screen, 15, 1, "│ab│cd═══ef█"_cp437, 7);
    VirtualTerminal terminal(kRows, kColumns, GlyphWidths::wideNonAscii);
    terminal.feed(writer.render(screen, TerminalSize{}));
    expectShows(terminal, screen, ColourDepth::sixteen);

    // A diff too: changed cells after a block glyph land where they belong.
    text(screen, 15, 3, "XY"_cp437, 7);
    // The shade at column 10 also covers column 11 on this terminal. Sent straight after it, the Z
    // would land in column 12, so it has to be placed anew.
    text(screen, 15, 10, "▓Z"_cp437, 7);
    terminal.feed(writer.render(screen, TerminalSize{}));
    expectShows(terminal, screen, ColourDepth::sixteen);
}

// One edit to a frame that has already been drawn. The lambdas capture nothing, so they convert to
// plain function pointers and the table needs no std::function.
struct Change {
    void (*apply)(Frame&);
    const char* why;
};

// Each entry starts from a new withRuns() frame, so the edits don't add up and their order is
// free. Some touch no cell at all: the cursor, the border and the monochrome switch must reach the
// terminal too.
const Change kChanges[] = {
    {[](Frame& s) { s.cells.set(1, 1, 'x', 7); }, "one cell in the corner"},
    {[](Frame& s) { s.cells.set(25, 80, 0xDB, 0x4F); }, "the bottom-right cell, non-ASCII"},
    {[](Frame& s) { paintAttribute(s, 7, 30, 42, 0x07), paintAttribute(s, 8, 30, 42, 0x4F); }, "an attribute bar moved down"},
    {[](Frame& s) { text(s, 10, 17, "X Y"_cp437, 0x70); }, "cells with a short unchanged gap"},
    {[](Frame& s) { text(s, 10, 13, "ab"_cp437, 0x70), text(s, 10, 16, "c"_cp437, 0x70); }, "a gap that holds a non-ASCII cell"},
    {[](Frame& s) { text(s, 10, 13, "ab"_cp437, 0x70), text(s, 10, 17, "c"_cp437, 0x1E); }, "a gap in another attribute"},
    {[](Frame& s) { text(s, 3, 75, "123456"_cp437, 0x1E); }, "a run up to column 80"},
    {[](Frame& s) { s.cursorRow = 25, s.cursorColumn = 80; }, "the cursor only"},
    {[](Frame& s) { s.border = 4; }, "the border only"},
    {[](Frame& s) { s.monochrome = true; }, "the monochrome reading"},
    {[](Frame& s) {
         // Each row gets a letter of its own, from 'b' in row 1 to 'z' in row 25, so a row drawn
         // in the wrong place shows up in the comparison.
         for (int row = 1; row <= kRows; ++row) text(s, row, 1, std::string(80, 'a' + row % 26), 0x17);
     }, "everything"},
};

// What the writer is told the terminal does, and what the virtual terminal really does.
struct Abilities {
    // The two halves are set apart so that a test can also tell the writer something untrue of the
    // terminal.
    TerminalAbilities told;
    // The qualified name finds the virtual terminal's type in console::testing. The bare name
    // would mean this struct.
    testing::Abilities does;
    const char* why;
};

// The flags stand for repeat, the glyphs it works on, erases in the current background, and the
// late wrap. The second one has opposite senses: in told, true means that every glyph may be
// repeated; in does, true means that only ASCII is. So {true, false, true} beside {true, true,
// true} is a matching pair. In each entry the writer is told no more than the terminal does, which
// the tests looping over this table depend on.
const Abilities kAbilities[] = {
    {{}, {}, "placement, renditions and glyphs only"},
    {{true, true, false}, {true, false, false}, "the terminal's repeat"},
    {{false, false, true}, {false, false, true}, "erases in the current background"},
    {{true, true, true}, {true, false, true}, "repeat and erases"},
    {{true, false, true}, {true, true, true}, "as tmux 3.3a: only ASCII glyphs repeated"},
    {{false, false, false, true}, {false, false, false, true}, "the late wrap at the right margin"},
    {{true, true, true, true}, {true, false, true, true}, "repeat, erases and the late wrap"},
    {{true, false, true, true}, {true, true, true, true}, "as tmux 3.3a, with the late wrap"},
};

// A busy screen with long runs: rows of one shade, blank rows, a blank run to the row's end.
Frame withRuns() {
    // Starts from everyByte() and writes only to rows that leave its glyph table and its text in
    // rows 10 and 25 intact, so short runs and long ones meet in one frame.
    Frame screen = everyByte();
    for (int row = 5; row <= 9; ++row) text(screen, row, 1, std::string(80, '\xB2'), 0x08);
    // Row 18 has another background than its neighbours, so an erase that keeps using the colour
    // of the row above shows as a wrong row.
    for (int row = 16; row <= 20; ++row) text(screen, row, 1, std::string(80, ' '), row == 18 ? 0x1F : 0x70);
    // 51 blanks from column 30 end exactly at column 80, where an erase to the end of the row can
    // replace them.
    text(screen, 21, 30, std::string(51, ' '), 0x07);
    // A run of a visible ASCII character, for the writers told that only ASCII glyphs repeat: the
    // shade rows give them nothing to repeat.
    text(screen, 22, 2, std::string(20, 'x'), 0x4F);
    return screen;
}

// Takes every combination: 8 pairs of abilities, 3 depths, 2 sizes and 11 changes make 528 runs.
// In each, one writer draws a frame and then its change on the same terminal, and the result must
// look like a first drawing of the changed frame on an empty terminal.
TEST(ScreenWriter, APartialRedrawGivesTheSamePictureAsAFullOne) {
    for (const Abilities& abilities : kAbilities) {
        for (const ColourDepth depth : {ColourDepth::none, ColourDepth::eight, ColourDepth::palette256}) {
            // The second size leaves 5 rows and 20 columns outside the screen, so the border is
            // drawn and updated as well.
            for (const TerminalSize size : {TerminalSize{}, TerminalSize{30, 100}}) {
                for (const Change& change : kChanges) {
                    SCOPED_TRACE(change.why);
                    SCOPED_TRACE(static_cast<int>(depth));
                    SCOPED_TRACE(abilities.why);
                    Frame screen = withRuns();
                    ScreenWriter diffing(depth, true, AmbiguousWidth::narrow, abilities.told);
                    VirtualTerminal updated(size.rows, size.columns, GlyphWidths::narrow, abilities.does);
                    // The first render fills the empty terminal and gives the writer its record of
                    // what is shown. The second, after the change, is worked out against that
                    // record, so both outputs must be fed, in this order.
                    updated.feed(diffing.render(screen, size));
                    change.apply(screen);
                    updated.feed(diffing.render(screen, size));

                    // The reference writer is told of no abilities and draws on a plain terminal,
                    // so a mistake in the use of repeats, erases or wraps cannot appear on both
                    // sides and cancel out.
                    ScreenWriter fresh(depth);
                    VirtualTerminal whole(size.rows, size.columns);
                    whole.feed(fresh.render(screen, size));
                    expectShows(updated, screen, depth);
                    // This terminal has the same size as the updated one, so the comparison has a
                    // border to look at where expectShows has none.
                    EXPECT_EQ(updated.differentLook(whole), "");
                }
            }
        }
    }
}

TEST(ScreenWriter, RandomFrameSequencesMatchFullRedraws) {
    for (const Abilities& abilities : kAbilities) {
        SCOPED_TRACE(abilities.why);
        // The standard fixes the output of mt19937 for a given seed, so a step reported as failing
        // can be reached again. Each pair of abilities starts from the same seed and sees the same
        // frames.
        std::mt19937 random(2024);
        // One writer and one terminal live through all 300 steps. If the writer's record drifts
        // from what the terminal shows, a later step that relies on the stale cell can bring it
        // out, which a single change might not.
        ScreenWriter diffing(ColourDepth::sixteen, true, AmbiguousWidth::narrow, abilities.told);
        VirtualTerminal updated(kRows, kColumns, GlyphWidths::narrow, abilities.does);
        Frame screen = everyByte();
        for (int step = 0; step < 300; ++step) {
            const int changes = static_cast<int>(random() % 40);
            for (int k = 0; k < changes; ++k) {
                const int row = 1 + static_cast<int>(random() % kRows), column = 1 + static_cast<int>(random() % kColumns);
                // Two times in three the character is a blank, an 'a' or a shade, so equal
                // neighbours are frequent and runs form; otherwise it is any byte. The cast brings
                // the shade back to 0xB2 where char is signed.
                const auto character = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : " a\xB2"[random() % 3]);
                const auto attribute = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 7);
                // Runs of one cell now and then, as screens have them.
                const int length = random() % 5 == 0 ? static_cast<int>(random() % 60) : 1;
                // The run is cut at the last column and does not go on in the next row. A length
                // of 0 is possible and changes nothing.
                for (int c = column; c < column + length && c <= kColumns; ++c) screen.cells.set(row, c, character, attribute);
            }
            screen.cursorRow = 1 + static_cast<int>(random() % kRows);
            screen.cursorColumn = 1 + static_cast<int>(random() % kColumns);
            // The terminal has no room outside the screen, so a new border colour must leave the
            // picture as it is. The monochrome switch below is the opposite: it can change the
            // look of the whole screen at once.
            if (random() % 50 == 0) screen.border = static_cast<int>(random() % 16);
            if (random() % 40 == 0) screen.monochrome = !screen.monochrome;
            updated.feed(diffing.render(screen, TerminalSize{}));

            ScreenWriter fresh(ColourDepth::sixteen);
            VirtualTerminal whole(kRows, kColumns);
            whole.feed(fresh.render(screen, TerminalSize{}));
            // An ASSERT, because once a step has gone wrong the following ones would mostly repeat
            // the same difference.
            ASSERT_EQ(updated.differentLook(whole), "") << "step " << step;
            ASSERT_EQ(updated.cursorRow(), screen.cursorRow);
            ASSERT_EQ(updated.cursorColumn(), screen.cursorColumn);
        }
        EXPECT_TRUE(updated.faults().empty()) << updated.faults().front();
    }
}

// Some glyphs can't be told from a blank: a full block shows only its foreground, and any glyph in
// its own background shows only that colour. The test reads the cell back to see whether a blank
// was sent, and in which background.
TEST(ScreenWriter, GlyphsThatLookLikeBlanksGoAsBlanksInTheColourTheyShow) {
    struct Case {
        std::uint8_t character;
        std::uint8_t attribute;
        ColourDepth depth;
        int background;  // the blank's, or -1: the glyph itself stays
        const char* why;
    };
    // Backgrounds from 40 to 47 and 100 to 107 are SGR codes, and 256 + n is entry n of the
    // 256-colour palette. For 0xDB in 0x74 the block hides the grey background and shows its
    // foreground, PC colour 4, which is red: a blank on 41. With 0x7F on 8 colours the foreground
    // is bright white, which has no background code there, so the block is kept.
    const Case cases[] = {
        {0xB2, 0x00, ColourDepth::palette256, 256 + 16, "the shadow: a shade black on black"},
        {0xDF, 0x77, ColourDepth::sixteen, 47, "a half block in its own background"},
        {0xDB, 0x7F, ColourDepth::palette256, 256 + 231, "the white frame's full block"},
        {0xDB, 0x78, ColourDepth::sixteen, 100, "a dark grey full block on 16 colours"},
        {0xDB, 0x74, ColourDepth::eight, 41, "a red full block on 8 colours"},
        {0xDB, 0x7F, ColourDepth::eight, -1, "8 colours have no bright background: the block stays"},
        {0xDB, 0x8F, ColourDepth::palette256, -1, "a blinking block shows its background half the time"},
        {0xB2, 0x08, ColourDepth::palette256, -1, "a shade in another colour"},
        {0xFF, 0x1E, ColourDepth::palette256, 256 + 19, "the no-break space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Frame screen;
        // Between two glyphs, so that the rendition around it is set too.
        text(screen, 5, 9, "x"_cp437, 0x1E);
        screen.cells.set(5, 10, c.character, c.attribute);
        text(screen, 5, 11, "x"_cp437, 0x1E);
        ScreenWriter writer(c.depth);
        VirtualTerminal terminal(kRows, kColumns);
        terminal.feed(writer.render(screen, TerminalSize{}));
        expectShows(terminal, screen, c.depth);
        const VirtualCell& cell = terminal.cell(5, 10);
        // expectShows has already found the look right in both cases. What is left to check is
        // which glyph was used to get it.
        if (c.background < 0) {
            EXPECT_EQ(cell.glyph, kCp437Glyphs[c.character]);
        } else {
            EXPECT_EQ(cell.glyph, U' ');
            EXPECT_EQ(cell.rendition.background, c.background);
        }
    }
}

TEST(ScreenWriter, ABarThatPassedOverBlanksRedrawsOnlyTheCellsThatLookDifferent) {
    // A menu whose blanks are white on grey until the bar has passed over them, and black on
    // grey after: the same look, other bytes, as keys typed ahead leave them.
    Frame screen;
    // " Item 10    " is 12 characters long and fills columns 4 to 15, the same span that the bar
    // is painted over.
    for (int row = 10; row <= 17; ++row) {
        text(screen, row, 4, " Item " + std::to_string(row) + "    ", 0x70);
        for (int column = 4; column <= 15; ++column)
            if (screen.cells.character(row, column) == ' ') paintAttribute(screen, row, column, column, 0x7F);
    }
    paintAttribute(screen, 10, 4, 15, 0x4F);
    ScreenWriter writer(ColourDepth::palette256, true, AmbiguousWidth::narrow, {true, true, true, true});
    VirtualTerminal terminal(kRows, kColumns, GlyphWidths::narrow, {true, false, true, true});
    terminal.feed(writer.render(screen, TerminalSize{}));
    // Throws away the cells drawn by the first picture, so that the loop at the end sees only
    // those of the second render.
    terminal.takeDrawn();
    // Leaves the frame as if the bar had gone from row 10 down to row 17. In rows 11 to 16 only
    // the blanks change, from 0x7F to 0x70, and a blank doesn't show its foreground, so those rows
    // must not be sent again.
    for (int row = 10; row <= 16; ++row) paintAttribute(screen, row, 4, 15, 0x70);
    paintAttribute(screen, 17, 4, 15, 0x4F);
    terminal.feed(writer.render(screen, TerminalSize{}));
    expectShows(terminal, screen, ColourDepth::palette256);
    for (const auto& [row, column] : terminal.takeDrawn())
        EXPECT_TRUE(row == 10 || row == 17) << "row " << row << " column " << column << " looks as it did";
}

// Shows that the virtual terminal can tell the two kinds of margin apart; without that, the late
// wrap entries in kAbilities would prove nothing.
TEST(ScreenWriter, ATerminalThatDoesNotWrapLateShowsAWrapItWasToldOf) {
    // Told of the late wrap, on a terminal without it: the row starts go astray.
    Frame screen = withRuns();
    ScreenWriter writer(ColourDepth::palette256, true, AmbiguousWidth::narrow, {false, false, false, true});
    VirtualTerminal terminal(kRows, kColumns);
    terminal.feed(writer.render(screen, TerminalSize{}));
    EXPECT_FALSE(terminal.faults().empty());
    // On a terminal wider than the screen the wrap is not used: its rows go on past column 80.
    VirtualTerminal wider(kRows, 100);
    // The same writer is used again, now with a new size, so it draws the whole screen on this
    // empty terminal.
    wider.feed(writer.render(screen, TerminalSize{kRows, 100}));
    expectShows(wider, screen, ColourDepth::palette256);
}

TEST(ScreenWriter, RepeatAndEraseTakeAFractionOfTheBytes) {
    const Frame screen = withRuns();
    const std::size_t plain = ScreenWriter(ColourDepth::palette256, true, AmbiguousWidth::narrow).render(screen, TerminalSize{}).size();
    // Both writers are new, so both draw the frame whole and the sizes can be compared. The margin
    // of 2000 is added to the smaller side because these sizes are unsigned, and a subtraction
    // would wrap round if this one were the larger.
    const std::size_t fewer =
        ScreenWriter(ColourDepth::palette256, true, AmbiguousWidth::narrow, {true, true, true}).render(screen, TerminalSize{}).size();
    // 400 shades of three bytes and 500 blanks are each a few bytes a row.
    EXPECT_LT(fewer + 2000, plain) << fewer << " against " << plain;
}

// A check on the test's own tool: if the virtual terminal forgave a wrong repeat or an unknown
// sequence, the passing runs above would mean little.
TEST(ScreenWriter, TheVirtualTerminalShowsWhatARepeatItDoesNotDoWouldBreak) {
    // Told that every glyph repeats, on a terminal that repeats only ASCII: the shade rows
    // come out short, as they would in tmux 3.3a.
    ScreenWriter writer(ColourDepth::palette256, true, AmbiguousWidth::narrow, {true, true, false});
    VirtualTerminal terminal(kRows, kColumns, GlyphWidths::narrow, {true, true, false});
    terminal.feed(writer.render(withRuns(), TerminalSize{}));
    // Column 40 lies well inside a shade row of 80 cells, which a repeat that isn't carried out
    // leaves unfilled.
    EXPECT_NE(terminal.cell(5, 40).glyph, U'▓');
    // And a terminal not taught the repeat or the erases faults on them.
    VirtualTerminal plain(kRows, kColumns);
    plain.feed(ScreenWriter(ColourDepth::palette256, true, AmbiguousWidth::narrow, {true, true, true})
                   .render(withRuns(), TerminalSize{}));
    EXPECT_FALSE(plain.faults().empty());
}

TEST(ScreenWriter, SendsNothingWhenNothingChanged) {
    ScreenWriter writer(ColourDepth::sixteen);
    const Frame screen = everyByte();
    // The output is dropped on purpose. Rendering alone updates the writer's record, so the second
    // call finds the cells, the cursor and the border as they were and must return an empty
    // string, without even a cursor move.
    writer.render(screen, TerminalSize{});
    EXPECT_EQ(writer.render(screen, TerminalSize{}), "");
}

// Two writers stand for two processes with one terminal between them. The second gets the first
// one's record, and must then send differences only, as if it had drawn the screen itself.
TEST(ScreenWriter, TakesOverAScreenAnotherProcessDrewWithoutRedrawingIt) {
    ScreenWriter chaining(ColourDepth::palette256);
    Frame screen = everyByte();
    VirtualTerminal terminal(kRows, kColumns);
    terminal.feed(chaining.render(screen, TerminalSize{}));

    ScreenWriter next(ColourDepth::palette256);
    // Has to come before the first render: a new writer has no record and would draw everything.
    next.assume(chaining.shown());
    EXPECT_EQ(next.render(screen, TerminalSize{}), "");
    text(screen, 12, 1, "Aantal"_cp437, 0x70);
    const std::string diff = next.render(screen, TerminalSize{});
    // Six letters and one attribute need few bytes, while a whole screen has 2000 cells, so this
    // limit tells a diff from a redraw.
    EXPECT_LT(diff.size(), 100u);
    // This terminal has seen only the first writer's output, so the picture is right only if the
    // diff fits on top of it.
    terminal.feed(diff);
    expectShows(terminal, screen, ColourDepth::palette256);
}

TEST(ScreenWriter, DrawsWholeAgainAfterForgetAndOnANewSize) {
    ScreenWriter writer(ColourDepth::sixteen);
    const Frame screen = everyByte();
    writer.render(screen, TerminalSize{});
    // Without this call the next render of the same frame would return nothing, and the new
    // terminal below would stay empty.
    writer.forget();
    VirtualTerminal blank(kRows, kColumns);
    blank.feed(writer.render(screen, TerminalSize{}));
    expectShows(blank, screen, ColourDepth::sixteen);

    VirtualTerminal larger(40, 120);
    // The size alone has changed, not the frame. The terminal is new again, so a cell the writer
    // leaves out as already shown would be missing.
    larger.feed(writer.render(screen, TerminalSize{40, 120}));
    expectShows(larger, screen, ColourDepth::sixteen);
}

TEST(ScreenWriter, FillsTheAreaOutsideTheScreenInTheBorderColour) {
    ScreenWriter writer(ColourDepth::sixteen);
    Frame screen = everyByte();
    screen.border = 1;  // blue: ANSI 44
    VirtualTerminal terminal(30, 100);
    terminal.feed(writer.render(screen, TerminalSize{30, 100}));
    // The corners of the two border areas: just right of the screen in row 1, the last column of
    // row 25, the first cell below the screen, and the terminal's last cell.
    for (const auto& [row, column] : {std::pair{1, 81}, {25, 100}, {26, 1}, {30, 100}}) {
        EXPECT_EQ(terminal.cell(row, column).glyph, U' ');
        EXPECT_EQ(terminal.cell(row, column).rendition.background, 44) << row << "," << column;
    }
    screen.border = 14;  // yellow: ANSI bright 103
    // Only the border differs from the frame before, so the diff must repaint the area outside the
    // screen though no cell of the screen has changed. PC colour 14 is bright with green and red,
    // which is 11 in ANSI order, hence 100 + 3.
    terminal.feed(writer.render(screen, TerminalSize{30, 100}));
    EXPECT_EQ(terminal.cell(30, 1).rendition.background, 103);
    EXPECT_EQ(terminal.cell(1, 81).rendition.background, 103);
    EXPECT_TRUE(terminal.faults().empty());
}

// 30000 by 30000 is 900 million cells, so a border drawn over the reported size would swamp the
// output. The writer has to stop at 256 rows and 512 columns, and 1u << 20 limits the output to
// about a million bytes.
TEST(ScreenWriter, AHugeReportedWindowGetsABoundedBorder) {
    for (const TerminalSize huge : {TerminalSize{30000, 30000}, TerminalSize{65535, 65535}, TerminalSize{65535, 80}}) {
        SCOPED_TRACE(std::to_string(huge.rows) + " x " + std::to_string(huge.columns));
        ScreenWriter writer(ColourDepth::sixteen);
        Frame screen = everyByte();
        screen.border = 1;
        const std::string out = writer.render(screen, huge);
        EXPECT_LT(out.size(), 1u << 20);
        // What is drawn lies within the part of the terminal the writer covers.
        VirtualTerminal terminal(std::min(huge.rows, 256), std::min(huge.columns, 512));
        terminal.feed(out);
        expectShows(terminal, screen, ColourDepth::sixteen);
        // The last cell of the covered part must have the border colour, so the limit can't be met
        // by leaving the border out. For 65535 by 80 that cell is row 256, column 80, below the
        // screen.
        EXPECT_EQ(terminal.cell(std::min(huge.rows, 256), std::min(huge.columns, 512)).rendition.background, 44);
    }
    ScreenWriter writer(ColourDepth::sixteen);
    // One column short of 80, so this is a size for the request line, which needs the same limit
    // on a very tall window.
    EXPECT_LT(writer.renderTooSmall(TerminalSize{65535, 79}).size(), 1u << 20);
}

TEST(ScreenWriter, ATooSmallTerminalShowsOneRequestLineAndThenTheScreenWhole) {
    ScreenWriter writer(ColourDepth::sixteen);
    const Frame screen = everyByte();
    // Gives the writer a record of this frame at the normal size. The request replaces that
    // picture, so the last render must be whole although frame and size are the same as here; the
    // new terminal at the end would show any cell left out.
    writer.render(screen, TerminalSize{});
    VirtualTerminal small(20, 70);
    small.feed(writer.renderTooSmall(TerminalSize{20, 70}));
    std::u32string line;
    for (int column = 1; column <= 70; ++column) line += small.cell(1, column).glyph;
    EXPECT_NE(line.find(U"80 x 25"), std::u32string::npos);
    // At 70 columns the request, 53 characters long, fits on the first row, so the second stays
    // blank.
    EXPECT_EQ(small.cell(2, 1).glyph, U' ');
    EXPECT_TRUE(small.faults().empty());

    VirtualTerminal fits(kRows, kColumns);
    fits.feed(writer.render(screen, TerminalSize{}));
    expectShows(fits, screen, ColourDepth::sixteen);
}

// The rows of a terminal as text, trailing blanks left off.
std::vector<std::string> shownRows(const VirtualTerminal& terminal, int rows, int columns) {
    std::vector<std::string> shown;
    for (int row = 1; row <= rows; ++row) {
        std::string line;
        // The cast keeps only the low byte of a glyph, which is enough here because the request is
        // plain ASCII.
        for (int column = 1; column <= columns; ++column) line += static_cast<char>(terminal.cell(row, column).glyph);
        // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes
        // an empty string.
        shown.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return shown;
}

// The size is given as rows and then columns, while the text names columns first: {24, 49} is
// shown as "49 x 24". The rows hold the text expected from the top of the terminal.
struct TooSmallCase {
    TerminalSize size;
    std::vector<std::string> rows;
    const char* why;
};

// In the first case the request takes 39 characters and the current size 13, with a blank between
// them 53, which is more than 49. "(nu" would still fit on the first row, but the size moves down
// as one piece. At 1 by 30 the shorter form takes 29 characters and just fits.
const TooSmallCase kTooSmallCases[] = {
    {{24, 49}, {"Maak het venster minstens 80 x 25 groot", "(nu 49 x 24)."}, "wrapped, the current size kept whole"},
    {{25, 24}, {"Maak het venster", "minstens 80 x 25 groot", "(nu 24 x 25)."}, "narrow: three rows"},
    {{1, 30}, {"Minstens 80 x 25 (nu 30 x 1)."}, "too few rows for the whole request: the shorter form"},
    {{1, 12}, {"80x25 12x1"}, "one short row: the shortest form"},
    {{2, 12}, {"80x25", "(nu 12x2)"}, "the two sizes on two rows"},
    {{3, 3}, {"80x", "25", "3x3"}, "a size broken only where a line cannot hold it"},
    {{1, 1}, {"8"}, "a single cell: the request as far as it goes"},
};

TEST(ScreenWriter, TheRequestToEnlargeTheTerminalFitsAnySizeAndKeepsBothSizes) {
    ScreenWriter writer(ColourDepth::sixteen);
    for (const TooSmallCase& c : kTooSmallCases) {
        SCOPED_TRACE(c.why);
        VirtualTerminal terminal(c.size.rows, c.size.columns);
        terminal.feed(writer.renderTooSmall(c.size));
        std::vector<std::string> shown = shownRows(terminal, c.size.rows, c.size.columns);
        // Keeps as many rows as the case lists, so rows below those are not compared.
        shown.resize(c.rows.size());
        EXPECT_EQ(shown, c.rows);
        EXPECT_TRUE(terminal.faults().empty());
    }
    // Every size with room for the shortest form shows both sizes, and nothing goes off the
    // terminal at any size.
    for (int rows = 1; rows < kRows; ++rows)
        for (int columns = 1; columns < kColumns; ++columns) {
            // The loops go through 24 by 79, or 1896, sizes, so the trace is needed to tell which
            // one failed.
            SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
            VirtualTerminal terminal(rows, columns);
            terminal.feed(writer.renderTooSmall(TerminalSize{rows, columns}));
            ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();
            std::string all;
            for (const std::string& line : shownRows(terminal, rows, columns)) all += line;
            // With the rows joined and the blanks gone, "80 x 25" and a size broken over two rows
            // both read as "80x25", so one search covers every form of the request.
            std::erase(all, ' ');
            const std::string now = std::to_string(columns) + "x" + std::to_string(rows);
            // Neither size takes more than five characters in its short form, "79x24" being the
            // longest current one, so two rows of five columns have room for both.
            if (columns >= 5 && rows >= 2) {
                ASSERT_NE(all.find("80x25"), std::string::npos) << all;
                ASSERT_NE(all.find(now), std::string::npos) << all;
            }
        }
}

struct ColourCase {
    std::uint8_t attribute;
    ColourDepth depth;
    bool monochrome;
    Rendition expected;
    const char* why;
};

Rendition colours(int foreground, int background) { return Rendition{foreground, background}; }
// Takes the rendition by value, changes that copy and returns it, so a table entry can set a
// single flag in one expression.
Rendition with(Rendition r, void (*change)(Rendition&)) {
    change(r);
    return r;
}

// The low four bits are the foreground and bits 4 to 6 the background: 0x4F is 15 on 4, bright
// white on red, so 97 and 41. The monochrome entries start from an empty Rendition, because there
// an attribute may set flags but no colour.
const ColourCase kColourCases[] = {
    {0x07, ColourDepth::sixteen, false, colours(37, 40), "light grey on black"},
    {0x01, ColourDepth::sixteen, false, colours(34, 40), "PC blue is ANSI blue, not red"},
    {0x04, ColourDepth::sixteen, false, colours(31, 40), "PC red is ANSI red"},
    {0x03, ColourDepth::sixteen, false, colours(36, 40), "PC cyan"},
    {0x06, ColourDepth::sixteen, false, colours(33, 40), "PC brown as ANSI yellow"},
    {0x0E, ColourDepth::sixteen, false, colours(93, 40), "yellow is bright"},
    {0x4F, ColourDepth::sixteen, false, colours(97, 41), "white on red, the list bar"},
    {0x1E, ColourDepth::sixteen, false, colours(93, 44), "yellow on blue"},
    {0x9E, ColourDepth::sixteen, false, with(colours(93, 44), [](Rendition& r) { r.blink = true; }), "bit 7 blinks"},
    {0x0E, ColourDepth::eight, false, with(colours(33, 40), [](Rendition& r) { r.bold = true; }), "bright as bold on 8 colours"},
    {0x09, ColourDepth::eight, false, with(colours(34, 40), [](Rendition& r) { r.bold = true; }), "light blue on 8 colours"},
    {0x06, ColourDepth::palette256, false, colours(256 + 130, 256 + 16), "brown stays brown in the PC palette"},
    {0x1E, ColourDepth::palette256, false, colours(256 + 227, 256 + 19), "yellow on blue in the PC palette"},
    {0x70, ColourDepth::palette256, false, colours(256 + 16, 256 + 145), "black on light grey"},
    {0x07, ColourDepth::sixteen, true, Rendition{}, "monochrome normal"},
    {0x01, ColourDepth::sixteen, true, with(Rendition{}, [](Rendition& r) { r.underline = true; }), "monochrome underline"},
    {0x0F, ColourDepth::sixteen, true, with(Rendition{}, [](Rendition& r) { r.bold = true; }), "monochrome intense"},
    {0x70, ColourDepth::sixteen, true, with(Rendition{}, [](Rendition& r) { r.reverse = true; }), "monochrome reverse"},
    {0x00, ColourDepth::sixteen, true, with(Rendition{}, [](Rendition& r) { r.hidden = true; }), "monochrome invisible"},
    {0x1E, ColourDepth::none, false, with(Rendition{}, [](Rendition& r) { r.bold = true; }), "no colours: read as monochrome"},
};

TEST(ScreenWriter, MapsPcAttributesToTerminalRenditions) {
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.why);
        Frame screen;
        // A visible letter, since a blank could be sent without regard to its foreground and leave
        // nothing to compare.
        screen.cells.set(5, 5, 'A', c.attribute);
        screen.monochrome = c.monochrome;
        ScreenWriter writer(c.depth);
        VirtualTerminal terminal(kRows, kColumns);
        terminal.feed(writer.render(screen, TerminalSize{}));
        EXPECT_EQ(terminal.cell(5, 5).rendition, c.expected)
            << "fg " << terminal.cell(5, 5).rendition.foreground << " bg " << terminal.cell(5, 5).rendition.background;
    }
}

// The colour, 0 to 15 in ANSI order, that a terminal shows for an SGR colour code: a bright
// code as itself, a plain one brightened by bold where the terminal does that.
int shownColour(int code, bool bold, bool boldBrightens) {
    // The bright codes are tested first and return at once, so bold can't add 8 a second time: 93
    // gives 11 whether bold or not. What reaches the last line is taken to be 30 to 37, where 31
    // gives 1, or 9 if bold brightens it.
    if (code >= 90 && code <= 97) return code - 90 + 8;
    if (code >= 100 && code <= 107) return code - 100 + 8;
    if (code >= 40 && code <= 47) return code - 40;
    return code - 30 + (bold && boldBrightens ? 8 : 0);
}

// The PC has blue in bit 0 and red in bit 2, ANSI the other way round, so those two bits change
// places while green and the bright bit stay. PC 1 becomes 4, and 6 becomes 3.
int ansiOf(int pc) { return (pc & 8) | (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// Works out what a viewer would see, from the codes in the cell and from what the terminal makes
// of bold, and compares that with the PC colours.
TEST(ScreenWriter, EveryColourShowsOnAnEightColourEntryWhateverBoldDoes) {
    struct Case {
        ColourDepth depth;
        bool boldBrightens;
        bool everyColour;
        const char* why;
    };
    const Case cases[] = {
        {ColourDepth::eightBright, true, true, "xterm's kin under TERM=xterm, bold brightened"},
        {ColourDepth::eightBright, false, true, "the same where bold only thickens (alacritty, mlterm)"},
        {ColourDepth::eight, true, true, "the Linux console: bold is bright there"},
        {ColourDepth::eight, false, false, "bold on a terminal that does not brighten it: colours vanish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Frame screen;
        // The 128 attributes without the blink bit, in two rows of 64. The reading loop below uses
        // the same formula to find each cell again.
        for (int attribute = 0; attribute < 128; ++attribute)
            screen.cells.set(1 + attribute / 64, 1 + attribute % 64, 'X', static_cast<std::uint8_t>(attribute));
        ScreenWriter writer(c.depth);
        VirtualTerminal terminal(kRows, kColumns);
        terminal.feed(writer.render(screen, TerminalSize{}));
        // Counts the attributes shown in a wrong colour. Where bold doesn't brighten, the 8 bright
        // foregrounds each look like their plain colour on all 8 backgrounds, which gives the 64
        // expected below.
        int wrong = 0;
        for (int attribute = 0; attribute < 128; ++attribute) {
            // A glyph in its own background shows nothing of itself: it goes as a blank.
            if ((attribute & 15) == ((attribute >> 4) & 7)) continue;
            const Rendition& r = terminal.cell(1 + attribute / 64, 1 + attribute % 64).rendition;
            const int foreground = shownColour(r.foreground, r.bold, c.boldBrightens);
            // Bold is passed as false because it brightens the foreground only.
            const int background = shownColour(r.background, false, c.boldBrightens);
            if (foreground != ansiOf(attribute & 15) || background != ansiOf((attribute >> 4) & 7)) ++wrong;
        }
        if (c.everyColour) {
            EXPECT_EQ(wrong, 0);
        } else {
            // Dark grey on black among them, as the title's shades are.
            EXPECT_EQ(wrong, 64);
        }
    }
    // With 8 colours the terminal's name decides whether bold can be relied on for the bright
    // ones. With 256 the name "linux" makes no difference.
    EXPECT_EQ(colourDepthFor(8, "xterm"), ColourDepth::eightBright);
    EXPECT_EQ(colourDepthFor(8, "mlterm"), ColourDepth::eightBright);
    EXPECT_EQ(colourDepthFor(8, "linux"), ColourDepth::eight);
    EXPECT_EQ(colourDepthFor(256, "linux"), ColourDepth::palette256);
}

}  // namespace
}  // namespace console::testing
