#pragma once
// A cursor position report, ESC [ row ; column R: how a terminal answers where its cursor is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace console {

// A cursor position report found in bytes from the terminal.
struct CursorReport {
    std::size_t begin = 0;  // where it starts in the bytes
    std::size_t end = 0;    // one past its last byte
    int row = 0;
    int column = 0;
};
std::optional<CursorReport> findCursorReport(std::span<const std::uint8_t> bytes);

}  // namespace console
