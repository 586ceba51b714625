/*
 * Fills the grid with blanks and copies part of a row out as text.
 */
#include "console/base/cell_grid.hpp"

namespace console {

void CellGrid::blankAll(std::uint8_t attribute) {
    for (std::size_t at = 0; at < kByteCount; at += 2) bytes_[at] = ' ', bytes_[at + 1] = attribute;
}

std::string CellGrid::characters(int row, int firstColumn, int lastColumn) const {
    std::string text;
    // Both ends count: columns 3 to 5 give three bytes, still in code page 437.
    for (int column = firstColumn; column <= lastColumn; ++column) text += static_cast<char>(character(row, column));
    return text;
}

}  // namespace console
