#pragma once
// What the converter's tests share about its pick lists: the items of the number-base list,
// the colours of the bar and of the items it leaves, and the row the bar stands on.

#include <cstdint>

namespace convert::testing {

// The number bases in the order the number-base screen lists them.
enum Base { kDecimal = 1, kHexadecimal, kBinary, kOctal };

inline constexpr std::uint8_t kBar = 79;    // white on red
inline constexpr std::uint8_t kItem = 112;  // black on light grey

// The row from firstRow to lastRow whose columns firstColumn to lastColumn all show the bar,
// or 0; -1 when more than one row does. The run answers attribute(row, column) as shown.
template <class Run>
int barRow(const Run& run, int firstRow, int lastRow, int firstColumn, int lastColumn) {
    int found = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        bool bar = true;
        for (int column = firstColumn; column <= lastColumn; ++column) bar = bar && run.attribute(row, column) == kBar;
        if (bar) found = found == 0 ? row : -1;
    }
    return found;
}

}  // namespace convert::testing
