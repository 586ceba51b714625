#pragma once
// A mouse report among the keys, in xterm's SGR form (ESC [ < button ; column ; row M, m for
// a release) or the older one (ESC [ M and three bytes), as what it stands for on the screen.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/base/pointer_event.hpp"

namespace console {

// What a report stands for on the screen: a press of the main button or a turn of the wheel
// within the 80 x 25 cells; anything else (a release, motion, another button, a place beyond
// the screen in a larger terminal) stands for nothing.
std::optional<PointerEvent> pointerEventOf(int button, int column, int row, bool pressed);
// An SGR mouse report's parameters after the '<': three numbers, button;column;row.
std::optional<std::array<int, 3>> sgrReportNumbers(std::string_view parameters);
// The older form's three bytes after ESC [ M, each its number plus 32: the button, the
// column, the row.
std::optional<PointerEvent> olderMouseReportEvent(std::uint8_t button, std::uint8_t column, std::uint8_t row);

}  // namespace console
