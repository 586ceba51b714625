#include "console/backends/terminal/session/typed_text.hpp"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "console/backends/terminal/input/cursor_report.hpp"
#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "console/base/cp437.hpp"

namespace console {

namespace {
// The longest cursor report: ESC [, five digits, ;, five digits, R.
constexpr std::size_t kLongestReport = 14;

// The length of an answer to one of the program's questions at the start of the bytes, or 0:
// ESC [ row ; column R from the question's row, or ESC [ status n.
std::size_t answerAt(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4 || bytes[0] != 0x1B || bytes[1] != '[') return 0;
    const std::span<const std::uint8_t> from(bytes, size);
    if (const std::size_t status = statusReportAt(from)) return status;
    const std::optional<FoundCursorReport> found = findCursorReport(from.first(std::min(size, kLongestReport)));
    return found && found->begin == 0 && found->report.row == kQuestionRow ? found->end : 0;
}

// The length of one typed character of text at the start of the bytes, or 0: a whole UTF-8
// character that is no control.
std::size_t textCharacterAt(const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = 0;
    const std::optional<char32_t> character = decodeUtf8({reinterpret_cast<const char*>(bytes), size}, at);
    return character && *character >= 0x20 && *character != 0x7F ? at : 0;
}
}  // namespace

std::size_t keepTypedText(std::uint8_t* bytes, std::size_t size, int& answers) {
    std::size_t kept = 0;
    bool text = true;
    for (std::size_t at = 0; at < size;) {
        if (const std::size_t answer = answerAt(bytes + at, size - at)) {
            ++answers;
            at += answer;
            continue;
        }
        const std::size_t length = text ? textCharacterAt(bytes + at, size - at) : 0;
        if (length == 0) {
            // Past the text only the answers are still looked for.
            text = false;
            ++at;
            continue;
        }
        std::memmove(bytes + kept, bytes + at, length);
        kept += length;
        at += length;
    }
    return kept;
}

bool endsInSequenceCutShort(const std::uint8_t* bytes, std::size_t size) {
    std::size_t escape = size;
    while (escape > 0 && bytes[escape - 1] != 0x1B) --escape;
    if (escape == 0) return false;
    const std::size_t after = size - escape;  // the bytes after the last Esc
    if (after == 0) return true;
    const std::uint8_t introducer = bytes[escape];
    if (introducer == 'O') return after == 1;
    if (introducer != '[') return false;
    for (std::size_t at = escape + 1; at < size; ++at)
        if (bytes[at] < 0x20 || bytes[at] > 0x3F) return false;
    return true;
}

int answersAmong(const std::uint8_t* bytes, std::size_t size) {
    int answers = 0;
    for (std::size_t at = 0; at < size;) {
        const std::size_t answer = answerAt(bytes + at, size - at);
        answers += answer > 0;
        at += answer > 0 ? answer : 1;
    }
    return answers;
}

bool putBackIntoInput(int fd, const std::uint8_t* bytes, std::size_t size) {
#ifdef TIOCSTI
    for (std::size_t at = 0; at < size; ++at) {
        const char typed = static_cast<char>(bytes[at]);
        if (::ioctl(fd, TIOCSTI, &typed) != 0) return false;
    }
    return true;
#else
    (void)fd, (void)bytes;
    return size == 0;  // a system without the call
#endif
}

}  // namespace console
