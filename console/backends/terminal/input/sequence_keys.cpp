/*
 * Looks up the key for the part of a sequence that names it, a final byte or a number. An empty
 * result means that it names no key here, and the decoder then tries another table or drops the
 * sequence.
 */
#include "console/backends/terminal/input/sequence_keys.hpp"

namespace console {

std::optional<KeyCode> cursorKey(std::uint8_t final) {
    switch (final) {
        case 'A': return extended(scan::kUp);
        case 'B': return extended(scan::kDown);
        case 'C': return extended(scan::kRight);
        case 'D': return extended(scan::kLeft);
        case 'H': return extended(scan::kHome);
        case 'F': return extended(scan::kEnd);
        case 'P': case 'Q': case 'R': case 'S':
            // The scan codes from F1 on are consecutive: R gives F1 plus 2, F3.
            return extended(static_cast<std::uint8_t>(scan::kF1 + (final - 'P')));
        default: return std::nullopt;
    }
}

std::optional<KeyCode> tildeKey(int number) {
    switch (number) {
        case 1: case 7: return extended(scan::kHome);
        case 2: return extended(scan::kInsert);
        case 3: return extended(scan::kDelete);
        case 4: case 8: return extended(scan::kEnd);
        case 5: return extended(scan::kPageUp);
        case 6: return extended(scan::kPageDown);
        case 23: return extended(scan::kF11);
        case 24: return extended(scan::kF12);
        default: break;
    }
    // The numbering skips 16, so F6 starts again at 17: 15 is F5, 17 is F6 and 21 is F10.
    if (number >= 11 && number <= 15) return extended(static_cast<std::uint8_t>(scan::kF1 + number - 11));
    if (number >= 17 && number <= 21) return extended(static_cast<std::uint8_t>(scan::kF1 + 5 + number - 17));
    return std::nullopt;
}

std::optional<KeyCode> applicationKeypadKey(std::uint8_t final) {
    if (final == 'M') return ordinary(13);
    if (final == 'X') return ordinary('=');
    // The letters j to y run parallel to the characters * to 9: p is six past j, and six past * is
    // 0.
    if (final >= 'j' && final <= 'y') return ordinary(static_cast<std::uint8_t>('*' + (final - 'j')));
    return std::nullopt;
}

}  // namespace console
