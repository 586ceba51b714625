/*
 * Tries every ESC [ in a run of terminal bytes as the start of a position report and gives up on
 * it at the first byte that does not fit.
 */
#include "console/backends/terminal/input/cursor_report.hpp"

namespace console {

namespace {
// Moves at past five digits at most, so the value stays within 99999; -1 means there was no digit.
int number(std::span<const std::uint8_t> bytes, std::size_t& at) {
    int value = 0;
    const std::size_t first = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - first < 5)
        value = value * 10 + (bytes[at++] - '0');
    return at > first ? value : -1;
}
}  // namespace

std::optional<FoundCursorReport> findCursorReport(std::span<const std::uint8_t> bytes) {
    for (std::size_t begin = 0; begin + 1 < bytes.size(); ++begin) {
        if (bytes[begin] != 0x1B || bytes[begin + 1] != '[') continue;
        std::size_t at = begin + 2;
        const int row = number(bytes, at);
        if (row < 0 || at >= bytes.size() || bytes[at] != ';') continue;
        ++at;
        const int column = number(bytes, at);
        if (column < 0 || at >= bytes.size() || bytes[at] != 'R') continue;
        return FoundCursorReport{begin, at + 1, CursorReport{row, column}};
    }
    return std::nullopt;
}

}  // namespace console
