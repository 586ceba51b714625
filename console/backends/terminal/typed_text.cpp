#include "console/backends/terminal/typed_text.hpp"

#include <sys/ioctl.h>

#include <cstring>

#include "console/backends/terminal/width_probe.hpp"

namespace console {

namespace {
// Digits from the position on, as a number (-1 where there are none); the position moves past them.
int digitsAt(const std::uint8_t* bytes, std::size_t size, std::size_t& at) {
    const std::size_t first = at;
    int value = 0;
    while (at < size && bytes[at] >= '0' && bytes[at] <= '9' && at - first < 5) value = value * 10 + (bytes[at++] - '0');
    return at > first ? value : -1;
}

// The length of an answer to one of the program's questions at the start of the bytes, or 0:
// ESC [ row ; column R from the question's row, or ESC [ status n.
std::size_t answerAt(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4 || bytes[0] != 0x1B || bytes[1] != '[') return 0;
    std::size_t at = 2;
    const int first = digitsAt(bytes, size, at);
    if (first < 0 || at >= size) return 0;
    if (bytes[at] == 'n') return at + 1;
    if (bytes[at] != ';' || first != kQuestionRow) return 0;
    ++at;
    if (digitsAt(bytes, size, at) < 0 || at >= size || bytes[at] != 'R') return 0;
    return at + 1;
}

// The length of one typed character of text at the start of the bytes, or 0: printable ASCII,
// or a whole UTF-8 character.
std::size_t textCharacterAt(const std::uint8_t* bytes, std::size_t size) {
    const std::uint8_t lead = bytes[0];
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 0 || length > size) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((bytes[k] & 0xC0) != 0x80) return 0;
    return length;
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
