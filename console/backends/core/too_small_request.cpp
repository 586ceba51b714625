#include "console/backends/core/too_small_request.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace console {

namespace {
// The pieces over lines of at most that many columns, a blank between pieces on a line; a
// piece is broken only where it is longer than a line.
std::vector<std::string> wrapped(const std::vector<std::string>& pieces, int columns) {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    std::string line;
    for (std::string_view piece : pieces) {
        if (!line.empty() && line.size() + 1 + piece.size() <= width) {
            line += ' ';
            line += piece;
            continue;
        }
        if (!line.empty()) lines.push_back(std::exchange(line, {}));
        for (; piece.size() > width; piece.remove_prefix(width)) lines.emplace_back(piece.substr(0, width));
        line = piece;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
}  // namespace

std::vector<std::string> tooSmallRequest(ViewSize window, ViewSize room) {
    // In the programs' own language, and in ASCII, which every terminal shows; shorter forms
    // for smaller terminals, each with both sizes for as long as there is room for them.
    const std::string columns = std::to_string(window.columns), rows = std::to_string(window.rows);
    const std::vector<std::string> forms[] = {
        {"Maak", "het", "venster", "minstens", "80 x 25", "groot", "(nu " + columns + " x " + rows + ")."},
        {"Minstens", "80 x 25", "(nu " + columns + " x " + rows + ")."},
        {"80x25", "(nu " + columns + "x" + rows + ")"},
        {"80x25", columns + "x" + rows},
    };
    std::vector<std::string> lines;
    for (const auto& form : forms) {
        lines = wrapped(form, room.columns);
        if (static_cast<int>(lines.size()) <= room.rows) return lines;
    }
    lines.resize(static_cast<std::size_t>(std::max(room.rows, 0)));
    return lines;
}

}  // namespace console
