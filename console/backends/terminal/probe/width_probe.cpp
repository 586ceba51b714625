#include "console/backends/terminal/probe/width_probe.hpp"

namespace console {

namespace {
constexpr std::string_view kProbeGlyph = "─";
constexpr std::string_view kRepeatOnce = "\x1b[1b";
}  // namespace

std::string terminalQuestion(std::string_view reportRequest, bool askRepeat) {
    // The glyph, where the cursor went; the glyph again with a repeat right after it, where
    // it went.
    const std::string report(reportRequest), glyph(kProbeGlyph), repeat(kRepeatOnce);
    std::string question = "\x1b[" + std::to_string(kQuestionRow) + "H" + glyph + report;
    if (askRepeat) question += glyph + repeat + report;
    return question;
}

int answersTo(bool askRepeat) { return askRepeat ? 2 : 1; }

TerminalFindings findingsFrom(std::span<const int> columns) {
    TerminalFindings found;
    if (columns.empty()) return found;
    const int width = columns[0] - 1;
    found.width = width == 1 ? AmbiguousWidth::narrow : width == 2 ? AmbiguousWidth::wide : AmbiguousWidth::unknown;
    // A terminal that repeats a frame glyph repeats an ASCII one too; one that does not is
    // trusted with neither.
    if (columns.size() >= 2) found.repeatsOthers = found.repeatsAscii = width > 0 && columns[1] == columns[0] + 2 * width;
    return found;
}

}  // namespace console
