#include "notice/notice_program.hpp"

#include <string>

#include "console/run/chain.hpp"
#include "console/base/pc_palette.hpp"
#include "notice/chain_block.hpp"
#include "notice/display_probe.hpp"
#include "notice/frame_box.hpp"
#include "notice/notice_lines.hpp"
#include "notice/notice_texts.hpp"

namespace notice {

namespace {
using console::Console;
using namespace console::colour;

constexpr int kBandCells = 640;  // eight rows
constexpr int kBarBlanks = 78;   // between the blocks in columns 1 and 80
constexpr int kTextColumn = 16;
constexpr int kShownLines = 16;

void textMode(Console& console) { console.selectScreenMode(0, 0, 0, 0); }

// Three bands of eight rows: red, light grey and blue, the bright backgrounds showing as their
// dim colours; the last one ends in column 80 of row 24, where the next placement keeps the
// screen from scrolling.
void drawBands(Console& console) {
    const std::string band(kBandCells, ' ');
    for (const int background : {kLightRed, kWhite, kLightBlue}) {
        console.setColours(kBlack, background);
        console.print(band);
    }
}

// A bar of blanks between two blocks, which close the side lines at the top and bottom.
void drawBar(Console& console, int row) {
    console.setColours(kBlue, kBlack);
    console.placeCursor(row, 1);
    console.print(texts::kBlock);
    console.setColours(kBlack, kWhite);
    console.placeCursor(row, 2);
    console.print(std::string(kBarBlanks, ' '));
}

void drawBarEnd(Console& console, int row) {
    console.setColours(kBlue, kBlack);
    console.placeCursor(row, 80);
    console.print(texts::kBlock);
}

void drawFrameAround(Console& console) {
    drawBar(console, 1);
    console.placeCursor(1, 31);
    console.printLine(texts::kTitle);
    drawBarEnd(console, 1);

    console.setColours(kLightCyan, kBlack);
    for (int row = 2; row <= 24; ++row) {
        console.placeCursor(row, 1);
        console.print(texts::kSideLine);
        console.placeCursor(row, 80);
        console.print(texts::kSideLine);
    }

    drawBar(console, 25);
    drawBarEnd(console, 25);
    console.setColours(kBlack, kLightGrey);
    console.placeCursor(25, 4);
    console.print(texts::kVirusCheck);
}

// From the outside inwards, two rows at a time: line i on row 3 + i, line 17 - i on row 20 - i.
void showLines(Console& console, const NoticeLines& lines) {
    console.setColours(kDarkGrey, kLightGreen);
    for (int i = 1; i <= kShownLines / 2; ++i) {
        console.placeCursor(3 + i, kTextColumn);
        console.printLine(lines[i]);
        console.placeCursor(20 - i, kTextColumn);
        console.printLine(lines[kShownLines + 1 - i]);
        console.pause(0.03);
    }
}

void showCredits(Console& console) {
    console.setColours(kYellow, kLightGreen);
    console.placeCursor(20, kTextColumn);
    console.print(std::string(texts::kCredits.size(), ' '));
    console.placeCursor(21, kTextColumn);
    console.print(texts::kCredits);
}

void showCopyWarning(Console& console) {
    console.setColours(kYellow, kBlue);
    int row = 10;
    for (const auto line : texts::kCopyWarning) {
        console.placeCursor(row++, 29);
        console.printLine(line);
    }
}
}  // namespace

void runNotice(Console& console) {
    ChainBlock block;
    textMode(console);
    block.ChainReal = 0;

    const NoticeLines lines = NoticeLines::readFile(console.files(), texts::kTextFile);
    readDisplayType(console, block);
    probeGraphics(console, block);

    // Back to the text screen, blank and with the cursor at the top, also when the probe
    // ended in text mode and the mode setting left the screen as it was.
    textMode(console);
    console.clearScreen();
    console.placeCursor(1, 1);

    drawBands(console);
    drawFrameAround(console);
    console.pause(1);

    FrameBox(console, texts::kMainBox);
    showLines(console, lines);
    showCredits(console);
    console.pause(1);

    FrameBox(console, texts::kNoticeBox);
    showCopyWarning(console);

    block.ChainWord1 = 1;
    block.ChainWord2 = 67;
    // Nothing is cleared: the notice stays up while the main menu module loads.
    const auto bytes = block.toBytes();
    console::chain(console, texts::kMainMenuModule, bytes);
}

}  // namespace notice
