#pragma once
// The 80 x 25 text screen as an SVG picture, 9 x 16 pixels a cell as on the PC's colour
// display: each cell's background in its PC colour and its glyph in the foreground colour.
//
// The block elements and the shades are drawn as rectangles (a shade as its foreground
// laid over the background at the shade's coverage), so that they tile seamlessly whatever
// font the viewer has; every other glyph is text in a monospace font, placed cell by cell.
// A blinking cell shows its glyph steadily; its background is colour 0 to 7, as the blink
// bit leaves it.

#include <string>

#include "console/base/cell_grid.hpp"

namespace screen_picture {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

std::string screenSvg(const console::CellGrid& cells);

}  // namespace screen_picture
