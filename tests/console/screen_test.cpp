// The print, wrap, deferred-wrap, control-character, blank-fill and scroll rules, colours,
// placement, and the video functions of the screen.
#include <string>
#include <vector>

#include "tests/support/console_fixture.hpp"

namespace console {
namespace {

using testing::ConsoleTest;
using testing::expectError;

using ScreenTest = ConsoleTest;

// Where the print leaves the cursor and how many times the print area scrolled.
struct PrintCase {
    const char* why;
    int row, column;
    std::string text;
    // Chooses printLine instead of print, so that the wrap left by the text and the line end after
    // it are tested together.
    bool lineEnd;
    int expectedRow, expectedColumn;
    // True when the last cell of the print area was filled and the scroll is put off until more is
    // printed. The cursor then already reports row 24, column 1.
    bool expectedDeferred;
    int expectedScrolls;
};

TEST_F(ScreenTest, PrintLeavesCursorAndScrollsByTheWrapRules) {
    // A text that does not fit in the rest of its row starts on a new one, unless it is longer
    // than 80 characters. XYZ at column 79 has two cells left, so row 25 scrolls first and the
    // text ends at column 4. 81 characters from there put two on row 25 and 79 on row 24, hence
    // column 80 and one scroll. 80 characters and a line end on row 24 scroll twice: once for the
    // wrap that was put off, once for the line end.
    const std::vector<PrintCase> cases = {
        {"last cell of row 25 fills without a scroll", 25, 80, "X", false, 24, 1, true, 0},
        {"last cell of row 24 defers the wrap", 24, 80, "X", false, 24, 1, true, 0},
        {"a text running past row 25 continues on row 24", 25, 79, std::string(81, 'x'), false, 24, 80,
         false, 1},
        {"a short text that does not fit on row 25 scrolls first", 25, 79, "XYZ", false, 24, 4, false, 1},
        {"640 blanks from row 17 fill to row 24 without a scroll", 17, 1, std::string(640, ' '), false,
         24, 1, true, 0},
        {"a text that does not fit starts on the next row", 5, 75, "0123456789", false, 6, 11, false, 0},
        {"a text that just fits ends at the next row's start", 5, 71, "0123456789", false, 6, 1, false, 0},
        {"a text over 80 characters starts at the cursor", 5, 75, std::string(81, 'x'), false, 6, 76,
         false, 0},
        {"a line end on row 25 scrolls and lands on row 24", 25, 10, "", true, 24, 1, false, 1},
        {"80 characters from row 24 and a line end scroll twice", 24, 1, std::string(80, 'x'), true, 24,
         1, false, 2},
        {"a line end in mid screen moves one row down", 3, 10, "ab", true, 4, 1, false, 0},
        {"an empty text changes nothing", 7, 7, "", false, 7, 7, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Marks the rows afresh for each case, since the scrolls of the case before have moved the
        // letters by which scrolls are counted.
        markRows();
        console.placeCursor(c.row, c.column);
        c.lineEnd ? console.printLine(c.text) : console.print(c.text);
        EXPECT_EQ(console.cursorRow(), c.expectedRow);
        EXPECT_EQ(console.cursorColumn(), c.expectedColumn);
        EXPECT_EQ(console.inDeferredWrap(), c.expectedDeferred);
        // Row 1 held 'a' before; after n scrolls it holds the letter of row n + 1.
        EXPECT_EQ(console.characterAt(1, 1), 'a' + c.expectedScrolls);
        EXPECT_EQ(console.characterAt(25, 1), 'y') << "row 25 never scrolls";
    }
}

TEST_F(ScreenTest, DeferredWrapScrollsOnlyWhenAnotherPrintFollows) {
    markRows();
    console.placeCursor(24, 80);
    console.print("X");
    // Placing the cursor drops the pending wrap, so Y goes to row 3 and nothing scrolls.
    console.placeCursor(3, 3);
    console.print("Y");
    EXPECT_EQ(console.characterAt(1, 1), 'a') << "placing the cursor ends the deferred wrap";

    console.placeCursor(24, 80);
    console.print("X");
    // This time nothing comes between the two prints. Z first carries out the pending scroll,
    // which lifts X to row 23, and then starts the blank row 24.
    console.print("Z");
    EXPECT_EQ(console.characterAt(1, 1), 'b') << "rows 1 to 24 scrolled once";
    EXPECT_EQ(console.characterAt(23, 80), 'X');
    EXPECT_EQ(rowText(24, 1, 2), "Z ");
    EXPECT_EQ(console.characterAt(25, 1), 'y') << "row 25 never scrolls";
}

TEST_F(ScreenTest, DeferredWrapAddsNoLineEndBeforeAShortText) {
    console.placeCursor(24, 80);
    console.print("X");
    // The pending scroll makes room and the 80 characters fill row 24 exactly. Their own wrap is
    // put off in turn; an immediate scroll would leave the row blank here.
    console.print(std::string(80, 'q'));
    EXPECT_EQ(rowText(24), std::string(80, 'q')) << "the column counts as 0, so the text fits";
}

TEST_F(ScreenTest, ScrollMovesRowsUpAndBlanksRow24InTheCurrentAttribute) {
    markRows();
    // The colours change after the rows are marked, so 0x1E in row 24 (yellow 14 on blue 1, 1 * 16
    // + 14) can only come from the scroll.
    console.setColours(14, 1);
    console.placeCursor(25, 1);
    console.printLine("");
    // After one scroll each row holds the letter of the row below it: row 1 holds b and row 23
    // holds x, which came from row 24.
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(console.characterAt(row, 1), 'a' + row) << row;
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    EXPECT_EQ(console.attributeAt(24, 40), 0x1E);
    EXPECT_EQ(console.characterAt(25, 1), 'y');
}

TEST_F(ScreenTest, ControlCharactersMoveTheCursorAndWriteNoCell) {
    struct Case {
        const char* why;
        int row, column;
        char code;
        int expectedRow, expectedColumn;
    };
    // The cursor keys of the table treat rows 1 to 24 and row 25 apart: moving right in column 80
    // wraps in mid screen but stays put on rows 24 and 25, and moving down stops on both. Tab
    // stops lie eight columns apart at 1, 9, 17 and so on, so a tab from column 3 writes six
    // blanks and one from column 1 writes eight.
    const Case cases[] = {
        {"28 moves right", 5, 5, 28, 5, 6},
        {"28 past column 80 goes to the next row", 5, 80, 28, 6, 1},
        {"28 stays in column 80 on row 24", 24, 80, 28, 24, 80},
        {"28 stays in column 80 on row 25", 25, 80, 28, 25, 80},
        {"29 moves left", 5, 5, 29, 5, 4},
        {"29 from column 1 goes to column 80 above", 5, 1, 29, 4, 80},
        {"29 at the top left does nothing", 1, 1, 29, 1, 1},
        {"30 moves up", 5, 5, 30, 4, 5},
        {"30 on row 1 does nothing", 1, 5, 30, 1, 5},
        {"31 moves down", 5, 5, 31, 6, 5},
        {"31 on row 24 does nothing", 24, 5, 31, 24, 5},
        {"31 on row 25 does nothing", 25, 5, 31, 25, 5},
        {"11 homes the cursor", 9, 9, 11, 1, 1},
        {"10 is a line end", 9, 9, 10, 10, 1},
        {"9 fills to the next tab stop", 9, 3, 9, 9, 9},
        {"9 in column 1 writes 8 blanks", 9, 1, 9, 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        console.setColours(7, 0);
        // Blanks the screen so that a glyph written by mistake would show up in the starting cell.
        console.clearScreen();
        console.placeCursor(c.row, c.column);
        console.print(std::string(1, c.code));
        EXPECT_EQ(console.cursorRow(), c.expectedRow);
        EXPECT_EQ(console.cursorColumn(), c.expectedColumn);
        // The tab is left out because it writes blanks of its own, which this check could not tell
        // from an untouched cell.
        if (c.code != 9) {
            EXPECT_EQ(console.characterAt(c.row, c.column), ' ');
        }
    }
}

TEST_F(ScreenTest, EveryOtherCodeIsWrittenAsAGlyph) {
    // The braces list ten character codes, not a length and a fill character. Codes 7, 12 and 13
    // are skipped here too, although the cursor table above does not cover them.
    const std::string controls = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
    for (int code = 0; code < 256; ++code) {
        if (controls.find(static_cast<char>(code)) != std::string::npos) continue;
        console.placeCursor(3, 1);
        // A string of explicit length lets code 0 count as a character instead of ending the text.
        // Codes from 128 may turn negative as char, so characterAt has to give them back as 128 to
        // 255.
        console.print(std::string(1, static_cast<char>(code)));
        EXPECT_EQ(console.characterAt(3, 1), code) << code;
        EXPECT_EQ(console.cursorColumn(), 2) << code;
    }
}

TEST_F(ScreenTest, TabFillsBlanksInTheCurrentAttribute) {
    console.setColours(0, 7);
    console.placeCursor(2, 1);
    console.print("\tx");
    // The tab writes eight real blanks in columns 1 to 8 and the x lands on the stop at column 9.
    // The blanks carry black on white, 0x70, which a mere cursor move would not leave behind.
    EXPECT_EQ(rowText(2, 1, 9), "        x");
    EXPECT_EQ(console.attributeAt(2, 4), 0x70);
}

TEST_F(ScreenTest, BellQueuesABeepAndWritesNothing) {
    console.placeCursor(2, 1);
    console.print("\a");
    EXPECT_EQ(console.cursorColumn(), 1);
    // Ends the test here if no note was queued, since the next line reads the first element.
    ASSERT_EQ(backend.playedNotes().size(), 1u);
    EXPECT_EQ(backend.playedNotes()[0].note.divisor, 1492);
}

TEST_F(ScreenTest, FormFeedClearsTheScreen) {
    markRows();
    console.setColours(0, 4);
    console.placeCursor(9, 9);
    console.print("\f");
    EXPECT_EQ(rowText(1), std::string(80, ' '));
    // Unlike a scroll, the form feed also clears row 25, down to its last cell.
    EXPECT_EQ(console.attributeAt(25, 80), 0x40);
    EXPECT_EQ(console.cursorRow(), 1);
}

TEST_F(ScreenTest, PrintBlanksCountsModulo80) {
    struct Case {
        int count, blanks;
    };
    // The count is first reduced to its low byte and then taken modulo 80. 300 gives 300 - 256 =
    // 44, where modulo 80 alone would give 60, and 259 gives 3 instead of 19. A full row of 80
    // therefore writes nothing.
    for (const auto& c : {Case{80, 0}, Case{160, 0}, Case{300, 44}, Case{5, 5}, Case{256 + 3, 3}}) {
        SCOPED_TRACE(c.count);
        console.placeCursor(4, 1);
        console.print(std::string(80, '#'));
        // The 80 marks have moved the cursor on to the next row, so it is brought back before the
        // blanks overwrite them.
        console.placeCursor(4, 1);
        console.printBlanks(c.count);
        EXPECT_EQ(rowText(4), std::string(c.blanks, ' ') + std::string(80 - c.blanks, '#'));
        EXPECT_EQ(console.cursorColumn(), 1 + c.blanks);
    }
}

TEST_F(ScreenTest, BlankFillChecksTheRowEndOnceAfterTheLastBlank) {
    console.placeCursor(10, 75);
    // Six blanks from column 75 fill columns 75 to 80 exactly, and only then does the cursor move
    // to the next row.
    console.printBlanks(6);
    EXPECT_EQ(console.cursorRow(), 11);
    EXPECT_EQ(console.cursorColumn(), 1);

    markRows();
    console.placeCursor(24, 75);
    // On row 24 the same fill leaves the wrap pending, as a printed text would, so row 1 still
    // holds its a.
    console.printBlanks(6);
    EXPECT_TRUE(console.inDeferredWrap());
    EXPECT_EQ(console.characterAt(1, 1), 'a');
}

TEST_F(ScreenTest, ClearScreenBlanksEveryCellInTheCurrentAttribute) {
    markRows();
    console.setColours(0, 7);
    console.clearScreen();
    // The loop runs to kRows and so includes row 25, which scrolling leaves alone.
    for (int row = 1; row <= kRows; ++row) {
        EXPECT_EQ(rowText(row), std::string(80, ' '));
        EXPECT_EQ(console.attributeAt(row, 1), 0x70);
    }
    EXPECT_EQ(console.cursorRow(), 1);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ScreenTest, ColoursMakeTheAttribute) {
    struct Case {
        const char* why;
        int foreground, background, attribute;
    };
    // The low four bits of the foreground stay in place, the low three bits of the background move
    // up four, and foreground bit 16 becomes the blink bit 0x80. So 31 on 0 gives 15 + 0x80 =
    // 0x8F, and 16 on 7 gives 0x70 + 0x80 = 0xF0.
    const Case cases[] = {
        {"background 12 keeps its low three bits", 0, 12, 0x40},
        {"background 9 shows as 1", 0, 9, 0x10},
        {"yellow on blue", 14, 1, 0x1E},
        {"foreground 31 is blinking white", 31, 0, 0x8F},
        {"foreground 16 is blinking black", 16, 7, 0xF0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        console.setColours(c.foreground, c.background);
        EXPECT_EQ(console.attribute(), c.attribute);
    }
}

TEST_F(ScreenTest, ColourErrorsKeepTheValuesCheckedBefore) {
    console.setColours(14, 1);
    // The foreground ends at 31. As it is the first value checked, nothing has been applied yet
    // and the attribute stays 0x1E.
    expectError(5, [&] { console.setColours(32); });
    EXPECT_EQ(console.attribute(), 0x1E);
    expectError(5, [&] { console.setColours(7, 16); });
    EXPECT_EQ(console.attribute(), 0x17) << "the foreground was applied before the fault";
    // Values are checked and applied in the order foreground, background, border. The missing
    // foreground stays 7, background 2 is applied and makes 0x27, and border 16 fails and leaves
    // the border at 0.
    expectError(5, [&] { console.setColours(std::nullopt, 2, 16); });
    EXPECT_EQ(console.attribute(), 0x27);
    EXPECT_EQ(console.border(), 0);
    console.setColours(std::nullopt, std::nullopt, 9);
    EXPECT_EQ(console.border(), 9);
    EXPECT_EQ(console.attribute(), 0x27) << "the border changes no cell colour";
}

TEST_F(ScreenTest, PlacementOutsideTheScreenIsError5AndChangesNothing) {
    console.placeCursor(3, 4);
    // Each place is just outside one edge: below row 25, above row 1, left of column 1 and right
    // of column 80.
    for (const auto& place : {std::pair{26, 1}, {0, 1}, {1, 0}, {1, 81}}) {
        const int row = place.first, column = place.second;
        SCOPED_TRACE(row * 100 + column);
        expectError(5, [&] { console.placeCursor(row, column); });
        EXPECT_EQ(console.cursorRow(), 3);
        EXPECT_EQ(console.cursorColumn(), 4);
    }
    expectError(5, [&] { console.characterAt(0, 1); });
    expectError(5, [&] { console.characterAt(25, 81); });
    // A missing coordinate keeps its current value, so row 3 survives here and column 9 survives
    // the next placement.
    console.placeCursor(std::nullopt, 9);
    EXPECT_EQ(console.cursorRow(), 3);
    console.placeCursor(12, std::nullopt);
    EXPECT_EQ(console.cursorColumn(), 9);
}

TEST_F(ScreenTest, PlacingOnlyTheRowKeepsTheDeferredWrap) {
    console.placeCursor(24, 80);
    console.print("x");
    // Even naming the row the cursor is already on leaves the wrap pending; a placement that gives
    // the column as well ends it.
    console.placeCursor(24, std::nullopt);
    EXPECT_TRUE(console.inDeferredWrap());
    EXPECT_EQ(console.cursorColumn(), 1);
}

// --- The video interrupt

struct VideoTest : ConsoleTest {
    // Packs the arguments as the BIOS video interrupt expects them, two to a register: function
    // and line count in register 1, the attribute in the high byte of 2, the top left corner in 3
    // and the bottom right corner in 4. Rows and columns count from 0 here, but from 1 in the rest
    // of the console. Function 6 scrolls up and 7 scrolls down.
    void scroll(int function, int lines, int attribute, int top, int left, int bottom, int right) {
        console.setRegister(1, function * 256 + lines);
        console.setRegister(2, attribute * 256);
        console.setRegister(3, top * 256 + left);
        console.setRegister(4, bottom * 256 + right);
        console.callInterrupt(0x10);
    }
};

TEST_F(VideoTest, ScrollWindowUpAndDownMovesOnlyTheWindow) {
    markRows();
    for (int row = 1; row <= 24; ++row) {
        console.placeCursor(row, 2);
        // Columns 2 to 5 get the capital of the row while column 1 keeps its small letter, so
        // cells beside the window on both sides can be told from those inside it.
        console.print(std::string(4, static_cast<char>('A' + row - 1)));
    }
    console.placeCursor(2, 2);
    // Rows 7 to 16, columns 3 and 4 of the screen: rows 6 to 15, columns 2 and 3 counted from 0.
    scroll(6, 1, 7, 6, 2, 15, 3);
    EXPECT_EQ(rowText(7, 1, 5), "gGHHG") << "row 8's cells moved up, the rest stayed";
    EXPECT_EQ(rowText(16, 1, 5), "pP  P") << "the freed line is blank";
    EXPECT_EQ(console.attributeAt(16, 3), 7);
    EXPECT_EQ(rowText(17, 1, 5), "qQQQQ") << "nothing outside the window moves";
    EXPECT_EQ(console.cursorRow(), 2) << "the cursor does not move";

    // Scrolling down again brings rows 8 to 16 back to their own letters. Row 7 stays blank
    // because its cells were lost in the first scroll, and it takes the attribute of this call.
    scroll(7, 1, 0x70, 6, 2, 15, 3);
    EXPECT_EQ(rowText(7, 1, 5), "gG  G");
    EXPECT_EQ(console.attributeAt(7, 3), 0x70);
    EXPECT_EQ(rowText(8, 1, 5), "hHHHH");
    EXPECT_EQ(rowText(16, 1, 5), "pPPPP");
}

TEST_F(VideoTest, RegisterAndInterruptErrors) {
    // Registers are numbered 1 to 9, so 0 and 10 are the nearest wrong ones. Values may be signed
    // or unsigned words, from -32768 to 65535, and read back unsigned.
    expectError(5, [&] { console.setRegister(0, 1); });
    expectError(5, [&] { console.setRegister(10, 1); });
    expectError(6, [&] { console.setRegister(1, 65536); });
    expectError(6, [&] { console.setRegister(1, -32769); });
    console.setRegister(1, -1);
    EXPECT_EQ(console.registerValue(1), 0xFFFF);
    expectError(5, [&] { console.callInterrupt(256); });
}

TEST_F(VideoTest, ModeQueryGivesTheModeAndColumns) {
    // The high byte 0Fh selects the mode query. The answer replaces the same register, with the
    // columns in the high byte and the mode in the low byte, so the request has to be loaded again
    // before the second query.
    console.setRegister(1, 0x0F00);
    console.callInterrupt(0x10);
    EXPECT_EQ(console.registerValue(1), 80 * 256 + 3) << "colour text, colour burst on";
    console.selectScreenMode(0, 0);
    console.setRegister(1, 0x0F00);
    console.callInterrupt(0x10);
    EXPECT_EQ(console.registerValue(1) & 0xFF, 2);
    // A colour display has its text memory at segment B800h; the monochrome segment B000h answers
    // with an empty range.
    EXPECT_FALSE(console.videoMemory(0xB800).empty());
    EXPECT_TRUE(console.videoMemory(0xB000).empty());
}

TEST_F(VideoTest, VideoMemoryIsTheCellModel) {
    auto memory = console.videoMemory(0xB800);
    ASSERT_EQ(memory.size(), 4000u);
    // Each cell takes two bytes, the character and then its attribute, which makes 25 * 80 * 2 =
    // 4000. Row 3, column 5 is cell 2 * 80 + 4 = 164, at byte 328. The writes go straight to the
    // screen's own cells, without a call to hand them back.
    memory[(2 * 80 + 4) * 2] = 'Q';
    memory[(2 * 80 + 4) * 2 + 1] = 0x4F;
    EXPECT_EQ(console.characterAt(3, 5), 'Q');
    EXPECT_EQ(console.attributeAt(3, 5), 0x4F);
}

// --- Screen modes and the graphics window

TEST_F(ScreenTest, ChangingTheModeClearsAndResets) {
    console.setColours(14, 1, 4);
    console.placeCursor(5, 5);
    console.print("x");
    // These are the values already in force, so the call must not clear the screen or reset the
    // colours.
    console.selectScreenMode(0, 1);
    EXPECT_EQ(console.characterAt(5, 5), 'x') << "the same mode changes nothing";
    EXPECT_EQ(console.attribute(), 0x1E);

    // Changing only the second value counts as a change of mode: cells, colours, border and cursor
    // all return to their starting state.
    console.selectScreenMode(0, 0);
    EXPECT_EQ(console.characterAt(5, 5), ' ');
    EXPECT_EQ(console.attributeAt(5, 5), 7);
    EXPECT_EQ(console.attribute(), 7);
    EXPECT_EQ(console.border(), 0);
    EXPECT_EQ(console.cursorRow(), 1);
}

TEST_F(ScreenTest, ATextOnlyDisplayRefusesEveryGraphicsMode) {
    console.print("x");
    for (int mode : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1}) {
        SCOPED_TRACE(mode);
        expectError(5, [&] { console.selectScreenMode(mode); });
        EXPECT_EQ(console.screenMode().mode, 0);
    }
    // The x printed before the loop is still there, so a refused mode does not clear the screen on
    // its way to the error.
    EXPECT_EQ(console.characterAt(1, 1), 'x');
    // The window and the mapping belong to graphics modes and fail while a text mode is in force.
    expectError(5, [&] { console.setGraphicsWindow(0, 0, 1, 1, true); });
    expectError(5, [&] { console.mapCoordinate(1, 0); });
    expectError(5, [&] { console.selectScreenMode(0, 1, 4); });
}

TEST(ScreenModeTest, GraphicsWindowMapsToThePixelSizeOfTheMode) {
    struct Case {
        int mode;
        bool hercules;
        int width, height;
    };
    const Case cases[] = {{12, false, 640, 480}, {11, false, 640, 480}, {10, false, 640, 350},
                          {9, false, 640, 350},  {8, false, 640, 200},  {7, false, 320, 200},
                          {2, false, 640, 200},  {2, true, 720, 348},   {1, false, 320, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The display offers just the mode under test. Mode 2 comes up twice because the Hercules
        // flag alone changes its size from 640 by 200 to 720 by 348.
        HeadlessBackend backend(DisplayFacts{2, c.hercules, {c.mode}});
        Console console(backend.platform());
        console.selectScreenMode(c.mode);
        EXPECT_EQ(console.mapCoordinate(5, 0), 5) << "no window: unchanged";
        // The corners are given in reverse, yet 1 still maps to the last pixel: they are put in
        // order before scaling. Functions 0 and 1 turn window x and y into pixels, 2 and 3 turn
        // pixels back. In mode 12, x = 1 gives 639 and y = 1 gives 479.
        console.setGraphicsWindow(1, 1, 0, 0, true);
        EXPECT_DOUBLE_EQ(console.mapCoordinate(1, 0), c.width - 1);
        EXPECT_DOUBLE_EQ(console.mapCoordinate(1, 1), c.height - 1);
        EXPECT_DOUBLE_EQ(console.mapCoordinate(c.width - 1, 2), 1);
        EXPECT_DOUBLE_EQ(console.mapCoordinate(0, 3), 0);
        // With the last argument false, y grows upward, so the top of the window, y = 1, is pixel
        // row 0.
        console.setGraphicsWindow(0, 0, 1, 1, false);
        EXPECT_DOUBLE_EQ(console.mapCoordinate(1, 1), 0) << "y upward counts rows from the bottom";
        expectError(5, [&] { console.mapCoordinate(1, 4); });
        // Two corners with the same x leave a window without width, which cannot be scaled to the
        // pixels.
        expectError(5, [&] { console.setGraphicsWindow(0, 0, 0, 1, true); });
        console.selectScreenMode(0, 0);
        EXPECT_EQ(console.screenMode().mode, 0);
    }
}

TEST(ScreenModeTest, MonochromeDisplayHasOnlyTheMonochromeTextMode) {
    HeadlessBackend backend(DisplayFacts{3, false, {}});
    Console console(backend.platform());
    console.print("x");
    // Asking for the second value 0 clears a colour display, but here it changes nothing, because
    // the monochrome display has a single text mode.
    console.selectScreenMode(0, 0);
    EXPECT_EQ(console.characterAt(1, 1), 'x') << "mode 0 is the monochrome mode it already is";
    EXPECT_EQ(console.biosVideoMode(), 7);
    EXPECT_FALSE(console.videoMemory(0xB000).empty());
    EXPECT_TRUE(console.videoMemory(0xB800).empty());
    expectError(5, [&] { console.selectScreenMode(0, 0, 1); });
}

TEST(PeekTest, EquipmentByteGivesTheDisplayType) {
    for (int displayType : {0, 1, 2, 3}) {
        HeadlessBackend backend(DisplayFacts{displayType, false, {}});
        Console console(backend.platform());
        console.setPeekSegment(0);
        // Bits 4 and 5 of the equipment byte hold the display type, so type 2 reads as 0x20 and is
        // divided down to 2.
        EXPECT_EQ((console.peek(0x410) & 0x30) / 16, displayType);
        // Segment 40h with offset 10h is the same place as segment 0 with offset 410h, since 0x40
        // * 16 + 0x10 = 0x410. Both ways of writing the address must give the same byte.
        console.setPeekSegment(0x40);
        EXPECT_EQ((console.peek(0x10) & 0x30) / 16, displayType);
        expectError(6, [&] { console.setPeekSegment(65536); });
        expectError(6, [&] { console.peek(-32769); });
    }
}

}  // namespace
}  // namespace console
