#pragma once
// The question asked once at the start, in one write and without waiting for the answer: how
// wide the terminal draws the glyphs of East Asian ambiguous width (one such glyph is printed
// and the terminal reports where the cursor went), and, where the entry declares the repeat,
// whether the terminal really repeats a frame glyph. The answers come back as
// cursor position reports among the keys whenever the terminal sends them; the key decoder
// takes them out, so that none reaches the program.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/backends/terminal/output/screen_writer.hpp"

namespace console {

// Not row 1: a report from there, ESC [ 1 ; column R, reads like F3 with a modifier key.
inline constexpr int kQuestionRow = 2;
// How long after the question the end of the program waits for answers still on their way,
// so that none lands at the shell's prompt.
inline constexpr std::chrono::milliseconds kAnswerWait{1000};

// The bytes of the question, with terminfo's request for a cursor position report (u7).
std::string terminalQuestion(std::string_view reportRequest, bool askRepeat);
// How many reports answer it.
int answersTo(bool askRepeat);

// What the reports from the question's row tell, in the order they came; what has not been
// answered stays unknown.
struct TerminalFindings {
    AmbiguousWidth width = AmbiguousWidth::unknown;
    std::optional<bool> repeatsOthers;
    std::optional<bool> repeatsAscii;
};
TerminalFindings findingsFrom(std::span<const int> columns);

// What the question found, as the backend keeps it and a chain hands it on.
struct TerminalAnswers {
    AmbiguousWidth width = AmbiguousWidth::unknown;  // unknown: drawn as narrow
    TerminalAbilities abilities;
    std::chrono::milliseconds escapeTimeout = KeyDecoder::kEscapeTimeout;  // from the question's round trip
    std::vector<int> columns;  // the reports' columns so far, in order
};

}  // namespace console
