#pragma once
// Asks the terminal once how wide it draws the glyphs of East Asian ambiguous width: one such
// glyph is printed and the terminal reports where the cursor went. Keys typed meanwhile are
// kept; the report itself never reaches the program.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/backends/terminal/screen_writer.hpp"

namespace console {

struct WidthProbe {
    AmbiguousWidth width = AmbiguousWidth::unknown;
    std::vector<std::uint8_t> typedMeanwhile;  // what came from the terminal besides the report
};

// A terminal that has not answered within this is taken not to answer; a late report is
// dropped by the key decoder.
inline constexpr std::chrono::milliseconds kWidthProbeTimeout{150};

// Writes the glyph and the request for a cursor position report (terminfo's u7) through
// write, and reads the answer from input.
WidthProbe probeAmbiguousWidth(int input, const std::function<void(std::string_view)>& write,
                               std::string_view reportRequest,
                               std::chrono::milliseconds timeout = kWidthProbeTimeout);

// A cursor position report, ESC [ row ; column R, found in bytes from the terminal.
struct CursorReport {
    std::size_t begin = 0;  // where it starts in the bytes
    std::size_t end = 0;    // one past its last byte
    int row = 0;
    int column = 0;
};

}  // namespace console
