/*
 * A state machine takes input one byte at a time and writes its displayable form straight to the
 * caller's buffer. Bytes that may begin a colour sequence or a UTF-8 character wait in held_ until
 * a later byte decides them, so the split of the input between calls to add does not matter.
 * finish must come last, since it alone gives out what still waits, and it leaves the object ready
 * for new input.
 */
#include "console/backends/terminal/output/harmless_text.hpp"

#include <cstring>

namespace console {

namespace {
constexpr unsigned char kEscape = 0x1b;
constexpr char kReset[] = "\x1b[0m";

char* put(char* out, char c) {
    *out++ = c;
    return out;
}

// As the terminal's echo shows a control: ^ and the letter, ^? for delete.
char* showControl(char* out, unsigned char byte) {
    // Flipping bit 6 gives the letter: 0x07 becomes 0x47, "^G", and ESC 0x1b becomes 0x5b, "^[".
    out = put(out, '^');
    return put(out, byte == 0x7f ? '?' : static_cast<char>(byte ^ 0x40));
}

// A C1 control shows as its ESC form would: ^[ and the letter.
char* showC1(char* out, unsigned char byte) {
    // For example 0x9b less 0x40 is 0x5b, so it shows as "^[[".
    out = showControl(out, kEscape);
    return put(out, static_cast<char>(byte - 0x40));
}

bool isParameter(unsigned char byte) { return (byte >= '0' && byte <= '9') || byte == ';' || byte == ':'; }
}  // namespace

char* HarmlessText::showHeld(char* out) const {
    out = showControl(out, kEscape);
    std::memcpy(out, held_ + 1, heldLength_ - 1);
    return out + heldLength_ - 1;
}

char* HarmlessText::take(unsigned char byte, char* out) {
    switch (state_) {
        case State::escape:
            if (byte == '[') {
                held_[heldLength_++] = byte;
                state_ = State::parameters;
                return out;
            }
            // The byte that broke the sequence is not used up: it goes on below as fresh text. So
            // ESC ESC [31m shows "^[" and still passes the colour.
            out = showHeld(out);
            break;
        case State::parameters:
            // One place stays free for the final m, which is never stored: 63 held bytes and the m
            // make 64.
            if (isParameter(byte) && heldLength_ < kLongestColour - 1) {
                held_[heldLength_++] = byte;
                return out;
            }
            if (byte == 'm') {
                std::memcpy(out, held_, heldLength_);
                out += heldLength_;
                coloured_ = true;
                state_ = State::text;
                return put(out, 'm');
            }
            out = showHeld(out);
            break;
        case State::utf8:
            if (byte >= lowest_ && byte <= highest_) {
                state_ = State::text;
                // 0xc2 0x9b encodes U+009B. Returning here drops the held lead byte, as the next
                // byte clears held_ in the text state.
                if (held_[0] == 0xc2 && byte <= 0x9f) return showC1(out, byte);
                held_[heldLength_++] = byte;
                if (--continuationsLeft_ > 0) {
                    state_ = State::utf8;
                    lowest_ = 0x80, highest_ = 0xbf;
                    return out;
                }
                std::memcpy(out, held_, heldLength_);
                return out + heldLength_;
            }
            // Not UTF-8 after all: as it came, which a UTF-8 terminal shows as a stand-in.
            std::memcpy(out, held_, heldLength_);
            out += heldLength_;
            break;
        case State::text:
            break;
    }
    state_ = State::text;
    heldLength_ = 0;
    if (byte == '\n' || byte == '\t' || byte == '\r') return put(out, static_cast<char>(byte));
    if (byte == kEscape) {
        held_[heldLength_++] = byte;
        state_ = State::escape;
        return out;
    }
    if (byte < 0x20 || byte == 0x7f) return showControl(out, byte);
    if (byte >= 0x80 && byte <= 0x9f) return showC1(out, byte);
    // A UTF-8 lead byte, with the range its first continuation must be in (no overlong
    // forms, no surrogates, nothing beyond U+10FFFF).
    if (byte >= 0xc2 && byte <= 0xf4) {
        held_[heldLength_++] = byte;
        state_ = State::utf8;
        continuationsLeft_ = byte < 0xe0 ? 1 : byte < 0xf0 ? 2 : 3;
        // After 0xed the limit is 0x9f, because 0xed 0xa0 would begin U+D800. The narrowed range
        // holds for the first continuation only.
        lowest_ = byte == 0xe0 ? 0xa0 : byte == 0xf0 ? 0x90 : 0x80;
        highest_ = byte == 0xed ? 0x9f : byte == 0xf4 ? 0x8f : 0xbf;
        return out;
    }
    return put(out, static_cast<char>(byte));
}

std::size_t HarmlessText::add(const char* data, std::size_t size, char* out) {
    char* const start = out;
    for (std::size_t i = 0; i < size; ++i) out = take(static_cast<unsigned char>(data[i]), out);
    return static_cast<std::size_t>(out - start);
}

std::size_t HarmlessText::finish(char* out) {
    char* const start = out;
    if (state_ == State::escape || state_ == State::parameters) {
        out = showHeld(out);
    } else if (state_ == State::utf8) {
        std::memcpy(out, held_, heldLength_);
        out += heldLength_;
    }
    // One earlier colour is enough, even if the input has since reset it.
    if (coloured_) {
        std::memcpy(out, kReset, sizeof kReset - 1);
        out += sizeof kReset - 1;
    }
    *this = HarmlessText();
    return static_cast<std::size_t>(out - start);
}

}  // namespace console
