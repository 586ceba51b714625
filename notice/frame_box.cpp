/*
 * Reads the box text, builds the three kinds of frame line once, and draws from the top row down.
 * For a shadow, the cells beside and below the frame are read from the screen and printed back in
 * place in other colours, so each must be read before anything is printed over it.
 */
#include "notice/frame_box.hpp"

#include <string>

#include "console/base/cp437.hpp"
#include "console/base/pc_palette.hpp"
#include "console/base/error.hpp"
#include "notice/box_spec.hpp"

namespace notice {

using namespace console::literals;

namespace {
constexpr int kShadowForeground = console::colour::kDarkGrey, kShadowBackground = console::colour::kBlack;

// The first character, width times the filler, the last character.
std::string frameLine(std::string_view first, std::string_view filler, std::string_view last, int width) {
    if (width < 0) console::raiseError(console::error::kIllegalArgument);
    std::string line(first);
    for (int i = 0; i < width; ++i) line += filler;
    return line += last;
}

std::string characterAt(console::Console& console, int row, int column) {
    return std::string(1, static_cast<char>(console.characterAt(row, column)));
}
}  // namespace

void FrameBox(console::Console& console, std::string_view boxSpec) {
    const BoxSpec box = BoxSpec::read(boxSpec);
    // The cells between the side lines: left 14 and right 68 give 53, a frame of 55 columns.
    // Neighbouring columns give 0, a frame without an inside; a negative width is refused in
    // frameLine.
    const int width = box.right - box.left - 1;
    const std::string topLine = frameLine("╔"_cp437, "═"_cp437, "╗"_cp437, width);
    const std::string middleLine = frameLine("║"_cp437, " ", "║"_cp437, width);
    const std::string bottomLine = frameLine("╚"_cp437, "═"_cp437, "╝"_cp437, width);
    auto boxColours = [&] { console.setColours(box.foreground, box.background); };
    // The two cells right of the frame, written back in their own place in the shadow's colours.
    auto shadowRight = [&](int row) {
        console.setColours(kShadowForeground, kShadowBackground);
        return characterAt(console, row, box.right + 1) + characterAt(console, row, box.right + 2);
    };

    boxColours();
    console.placeCursor(box.top, box.left);
    console.printLine(topLine);
    for (int row = box.top + 1; row <= box.bottom - 1; ++row) {
        // Set again for each row, because shadowRight leaves the shadow's colours behind.
        boxColours();
        console.placeCursor(row, box.left);
        console.print(middleLine);
        // Printing middleLine has left the cursor at right + 1, the first of the two cells.
        if (box.shadow) console.printLine(shadowRight(row));
    }
    boxColours();
    console.placeCursor(box.bottom, box.left);
    console.print(bottomLine);
    if (!box.shadow) return;
    console.print(shadowRight(box.bottom));
    console.placeCursor(box.bottom + 1, box.left + 2);
    // Still in the colours set by shadowRight. A box from 14 to 68 gets columns 16 to 70, as wide
    // as the frame but two further right.
    for (int column = box.left + 2; column <= box.right + 2; ++column)
        console.print(characterAt(console, box.bottom + 1, column));
}

}  // namespace notice
