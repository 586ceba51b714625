#pragma once
// What is passed on to a terminal after the restore, made harmless: text, line ends, tabs and
// colours (ESC [ digits, ";" and ":" m) pass; every other control shows as the terminal's
// own echo shows it ("^[", "^G", "^?"), so that nothing of it can change the terminal's state
// or ask it anything. UTF-8 passes whole; its C1 controls, and stray bytes that would be C1
// controls, show as their ESC forms would ("^[[" for CSI). Where colours were passed, the
// end resets them. A sequence cut between two pieces is held for the next. Nothing here
// allocates, so that a signal handler may pass on.

#include <cstddef>

namespace console {

class HarmlessText {
public:
    // The longest colour sequence passed whole; a longer one shows.
    static constexpr std::size_t kLongestColour = 64;
    // The room the harmless form of size bytes, or the end's, may take.
    static constexpr std::size_t room(std::size_t size) { return 2 * size + kLongestColour + 8; }

    // The harmless form of the bytes, into out (room(size) bytes); returns its length.
    std::size_t add(const char* data, std::size_t size, char* out);
    // The end: what was held shown, and the colours reset where any were passed; into out
    // (room(0) bytes). Then it starts afresh.
    std::size_t finish(char* out);

private:
    enum class State { text, escape, parameters, utf8 };
    // One byte's harmless form, appended at out.
    char* take(unsigned char byte, char* out);
    char* showHeld(char* out) const;

    State state_ = State::text;
    unsigned char held_[kLongestColour]{};  // the unfinished sequence, from its ESC or its lead byte
    std::size_t heldLength_ = 0;
    int continuationsLeft_ = 0;   // utf8: bytes still to come
    unsigned char lowest_ = 0;    // utf8: the range the next one must be in
    unsigned char highest_ = 0;
    bool coloured_ = false;
};

}  // namespace console
