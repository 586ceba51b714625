#include "console/backends/terminal/probe/width_probe.hpp"

namespace console {

namespace {
constexpr std::string_view kProbeGlyph = "─";
constexpr std::string_view kRepeatOnce = "\x1b[1b";
}  // namespace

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
    if (columns.size() >= 2) found.repeatsOthers = width > 0 && columns[1] == columns[0] + 2 * width;
    if (columns.size() >= 3) found.repeatsAscii = columns[2] == columns[1] + 2;
    return found;
}

}  // namespace console
