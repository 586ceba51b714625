#pragma once
// FrameBox: a double-line frame filled with blanks, from a BoxSpec, with a shadow to the
// right of it and below it when the BoxSpec asks for one. The shadow keeps the characters
// under it and shows them dark grey on black, so what lies there stays readable, dimmed.
//
// It checks nothing: a box whose shadow leaves the screen fails on the first cell outside
// (error 5), and so does a frame narrower than two columns. The cursor and the colours are
// left where the drawing ends: after a shadow the colours are dark grey on black, else the
// box's own.

#include <string_view>

#include "console/machine/console.hpp"

namespace notice {

void FrameBox(console::Console& console, std::string_view boxSpec);

}  // namespace notice
