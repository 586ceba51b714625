#pragma once
// The rectangle routines that work on the screen's cells directly, and the framed window
// with its drop shadow that every screen of the converter is built from.
//
// A window is opened by saving the cells under it and its shadow (QSAVE), drawing it
// (DrawWindow) and printing into it; it is closed by copying the saved cells back (QREST).
// Rectangles are top row, left column, rows, columns, 1-based.

#include <array>
#include <cstdint>

#include "console/machine/console.hpp"

namespace convert {

// Room for the cells under one open window; two of them let a window open over another.
struct SaveArea {
    static constexpr int kCells = 1204;
    std::array<std::uint8_t, kCells * 2> bytes{};  // character, then attribute, cell by cell
};

// Error 5 for a rectangle that does not lie on the text screen, and for QSAVE and QREST
// when it holds more cells than a save area.
void QFILL(console::Console& console, int top, int left, int rows, int columns, int character,
           int attribute);
void QATTR(console::Console& console, int top, int left, int rows, int columns, int attribute);
void QSAVE(console::Console& console, int top, int left, int rows, int columns, SaveArea& area);
void QREST(console::Console& console, int top, int left, int rows, int columns,
           const SaveArea& area);

// A raised light grey panel lit from the upper left, its shadow one row lower and two
// columns further right. Leaves the colours at black on light grey, the colours of every
// text printed into a window.
void DrawWindow(console::Console& console, int top, int left, int height, int width);

// A window with the rectangle saved under it: the window and its shadow, unless a screen
// saves a wider rectangle.
struct Window {
    int top, left, height, width;
    int savedColumns = 0;  // 0: the window and its shadow, width + 2
    int saved() const { return savedColumns != 0 ? savedColumns : width + 2; }
};

// Saves the cells under the window and its shadow, then draws it.
void OpenWindow(console::Console& console, const Window& window, SaveArea& area);
// Puts the saved cells back: the window is gone.
void CloseWindow(console::Console& console, const Window& window, const SaveArea& area);

}  // namespace convert
