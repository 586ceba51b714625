#pragma once
// A cursor position report, ESC [ row ; column R: how a terminal answers where its cursor is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/base/platform.hpp"

namespace console {

// A cursor position report the terminal sent, and when it came.
struct CursorReport {
    int row = 0;
    int column = 0;
    MachineTime at{0};
    friend bool operator==(const CursorReport&, const CursorReport&) = default;
};

// The first report in bytes from the terminal, where it stands in them (its time left 0).
struct FoundCursorReport {
    std::size_t begin = 0;  // where it starts in the bytes
    std::size_t end = 0;    // one past its last byte
    CursorReport report;
};
std::optional<FoundCursorReport> findCursorReport(std::span<const std::uint8_t> bytes);

}  // namespace console
