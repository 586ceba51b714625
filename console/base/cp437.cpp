/*
 * Turns screen bytes into UTF-8 through the glyph table, one to three bytes each.
 */
#include "console/base/cp437.hpp"

namespace console {

std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
        const char32_t code = kCp437Glyphs[static_cast<unsigned char>(c)];
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // No glyph lies above U+FFFF, so three bytes suffice: 0x2592 becomes E2 96 92.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace console
