#pragma once
// What of the bytes a terminal sent goes back to the shell when a program ends: the typed
// text they begin with. The first key that is not text (Enter, Tab, Esc, a control key, a
// cursor or function key) ends it, and it and all after it are dropped: a shell takes them as
// commands (Ctrl+D ends it, Ctrl+R searches, Up recalls the last command, Enter runs the
// line). The terminal's answers to the program's own questions are no keys: they are taken
// out wherever they stand, and counted.
//
// Nothing here allocates: a signal handler that ends the program uses it too.

#include <cstddef>
#include <cstdint>

namespace console {

// Moves the typed text to the front of the bytes and returns its length; adds the answers
// found (cursor reports from the question's row, and device status reports) to answers.
std::size_t keepTypedText(std::uint8_t* bytes, std::size_t size, int& answers);
// The answers among the bytes, which stay as they are.
int answersAmong(const std::uint8_t* bytes, std::size_t size);

// Whether the bytes end in the beginning of an escape sequence whose final byte is still to
// come.
bool endsInSequenceCutShort(const std::uint8_t* bytes, std::size_t size);

// Puts the bytes back into the terminal's input as if typed; false when the terminal refuses.
bool putBackIntoInput(int fd, const std::uint8_t* bytes, std::size_t size);

}  // namespace console
