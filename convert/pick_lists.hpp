#pragma once
// The vertical lists every choice is made in: Up and Down move a white-on-red bar, Enter
// takes the item under it and Esc backs out. The caller draws the list and its items first;
// the choice lands in Selection (the item number, or 0 after Esc). Keys typed ahead are
// acted on in order. While a list takes keys, the console knows where its items stand and
// which one the bar is on.

#include "console/machine/console.hpp"
#include "convert/program_state.hpp"

namespace convert {

// Item i stands on row top + i - 1; the bar covers width cells from column. The bar starts
// on item start and does not wrap.
void PickList(console::Console& console, ProgramState& state, int top, int column, int count, int width,
              int start);

// Where the units of a category are listed: ten rows from row 7, the labels in columns 14
// to 30 and the bar over columns 13 to 31, the window's inner width.
namespace unit_list {
inline constexpr int kFirstRow = 7;
inline constexpr int kWindowRows = 10;
inline constexpr int kLabelColumn = 14;
inline constexpr int kLastLabelColumn = 30;
inline constexpr int kBarColumn = 13;
inline constexpr int kBarWidth = 19;
}  // namespace unit_list

// The units of the current Category, more than ten of them, ten at a time in the unit list's
// rows: the labels scroll when the bar pushes past the window's top or bottom row. The
// caller has drawn the window and printed units 1 to 10 in the list's rows.
void ScrollList(console::Console& console, ProgramState& state, int count);

}  // namespace convert
