#pragma once
// The request a backend shows instead of the screen while its window is smaller than 80 x 25.

#include <string>
#include <vector>

#include "console/base/cell_grid.hpp"

namespace console {

// A window's size in cells.
struct ViewSize {
    int rows = kRows;
    int columns = kColumns;
    bool fits() const { return rows >= kRows && columns >= kColumns; }
    friend bool operator==(const ViewSize&, const ViewSize&) = default;
};

// The request to make a window at least 80 x 25, as the lines that fit in the room it has
// (the part of it that is drawn): wrapped over its rows, or in a shorter form where that
// does not fit.
//   49 x 24: "Maak het venster minstens 80 x 25 groot" / "(nu 49 x 24)."
//   12 x 2:  "80x25" / "(nu 12x2)"        3 x 3: "80x" / "25" / "3x3"
std::vector<std::string> tooSmallRequest(ViewSize window, ViewSize room);

}  // namespace console
