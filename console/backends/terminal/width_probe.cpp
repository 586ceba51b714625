/*
 * Builds the bytes that ask the terminal about glyph width and repeats, and reads the answers. The
 * program sends what terminalQuestion returns, findCursorReport picks a report out of the
 * terminal's input, and findingsFrom turns the reported columns into findings. Only the order of
 * the reports ties a column to its probe, so terminalQuestion, answersTo and findingsFrom must
 * change together.
 */
#include "console/backends/terminal/width_probe.hpp"

namespace console {

namespace {
constexpr std::string_view kProbeGlyph = "─";
constexpr std::string_view kRepeatOnce = "\x1b[1b";

// Moves at past the digits it reads; -1 means there were none. Five digits at most keep the value
// within int, and a sixth makes the caller reject the sequence.
int number(std::span<const std::uint8_t> bytes, std::size_t& at) {
    int value = 0;
    const std::size_t first = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - first < 5)
        value = value * 10 + (bytes[at++] - '0');
    return at > first ? value : -1;
}
}  // namespace

std::optional<CursorReport> findCursorReport(std::span<const std::uint8_t> bytes) {
    for (std::size_t begin = 0; begin + 1 < bytes.size(); ++begin) {
        if (bytes[begin] != 0x1B || bytes[begin + 1] != '[') continue;
        std::size_t at = begin + 2;
        const int row = number(bytes, at);
        if (row < 0 || at >= bytes.size() || bytes[at] != ';') continue;
        ++at;
        const int column = number(bytes, at);
        if (column < 0 || at >= bytes.size() || bytes[at] != 'R') continue;
        return CursorReport{begin, at + 1, row, column};
    }
    return std::nullopt;
}

std::string terminalQuestion(std::string_view reportRequest, bool askRepeat) {
    // The glyph, where the cursor went; the glyph again with a repeat right after it, where
    // it went; an ASCII glyph and its repeat, where it went.
    const std::string report(reportRequest), glyph(kProbeGlyph), repeat(kRepeatOnce);
    std::string question = "\x1b[" + std::to_string(kQuestionRow) + "H" + glyph + report;
    if (askRepeat) question += glyph + repeat + report + "x" + repeat + report;
    return question;
}

int answersTo(bool askRepeat) { return askRepeat ? 3 : 1; }

TerminalFindings findingsFrom(std::span<const int> columns) {
    TerminalFindings found;
    if (columns.empty()) return found;
    const int width = columns[0] - 1;
    found.width = width == 1 ? AmbiguousWidth::narrow : width == 2 ? AmbiguousWidth::wide : AmbiguousWidth::unknown;
    // The second probe draws the glyph twice, the third two ASCII cells: a narrow terminal that
    // repeats reports 2, 4, 6, one that ignores the repeat 2, 3, 4.
    if (columns.size() >= 2) found.repeatsOthers = width > 0 && columns[1] == columns[0] + 2 * width;
    if (columns.size() >= 3) found.repeatsAscii = columns[2] == columns[1] + 2;
    return found;
}

}  // namespace console
