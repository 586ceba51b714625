// What a terminal gets of the standard error passed on after the restore: nothing of it may
// change the terminal's state or ask it anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/backends/terminal/output/harmless_text.hpp"

namespace console::testing {
namespace {

// The harmless form of the text given in pieces of the size, with the end.
std::string harmless(const std::string& text, std::size_t piece) {
    // One object takes all the pieces, since a sequence may begin in one and end in another. The
    // piece size must not be 0, or the loop would not advance.
    HarmlessText harmless;
    std::string shown;
    // Each call writes from the start of this buffer, so its result is copied to shown before the
    // next call.
    std::vector<char> out(HarmlessText::room(piece));
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::size_t size = std::min(piece, text.size() - at);
        const std::size_t length = harmless.add(text.data() + at, size, out.data());
        // The bound is for this piece's own size, yet a call may also release bytes held back from
        // earlier ones, so room has to cover those as well.
        EXPECT_LE(length, HarmlessText::room(size));
        shown.append(out.data(), length);
    }
    // The end brings out an unfinished sequence and, once a colour has passed, the reset. finish
    // fills the buffer before append reads it.
    shown.append(out.data(), harmless.finish(out.data()));
    return shown;
}

TEST(HarmlessText, PassesTextAndColoursAndShowsEveryOtherControl) {
    struct Case {
        std::string text;
        std::string shown;
        const char* why;
    };
    // 73 bytes in all; only the Esc is expected to change, and the digits and the m follow as
    // plain text.
    const std::string longColour = "\x1b[" + std::string(70, '1') + "m";
    // A C0 control shows as a caret and the character 40h above it, 07h as ^G. A C1 control shows
    // as its two-character Esc form: 9Bh less 40h is 5Bh, so it becomes ^[[. In the overlong E0 80
    // 9B, the first byte passes as it is and the other two show as ^[@ and ^[[.
    const Case cases[] = {
        {"plain text\r\n\tand a tab\n", "plain text\r\n\tand a tab\n", "text, line ends and tabs"},
        {"\x1b[1;31mred\x1b[0m", "\x1b[1;31mred\x1b[0m\x1b[0m", "a colour, and the reset at the end"},
        {"\x1b[38:2::1:2:3mrgb", "\x1b[38:2::1:2:3mrgb\x1b[0m", "a colour with colons"},
        {"\x1b[mx", "\x1b[mx\x1b[0m", "the empty colour sequence"},
        {"\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H", "^[[?1049h^[[?25l^[[2J^[[H", "screen and cursor sequences"},
        {"\x1b[6n\x1b[c\x1b[>c", "^[[6n^[[c^[[>c", "questions the terminal would answer"},
        {"\x1b[>4;2m", "^[[>4;2m", "a key mode that ends in m is no colour"},
        {"\x1b]0;TITLE\a\x1b]52;c;eA==\x1b\\", "^[]0;TITLE^G^[]52;c;eA==^[\\", "a title and the clipboard"},
        {"\x1bPq#0\x1b\\\x1b" "c", "^[Pq#0^[\\^[c", "a device control string and a full reset"},
        {longColour, "^[[" + longColour.substr(2), "a colour sequence too long to hold"},
        {std::string("\0\a\b\v\f\x7f", 6), "^@^G^H^K^L^?", "the other C0 controls and delete"},
        {"\x9b" "6n\x90q\x9d" "0;x", "^[[6n^[Pq^[]0;x", "C1 controls as bytes"},
        {"\xc2\x9b" "6n\xc2\x85", "^[[6n^[E", "C1 controls in UTF-8"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "UTF-8 text"},
        {"\xe0\x80\x9b" "6n", "\xe0^[@^[[6n", "an overlong form is no UTF-8"},
        {"\xc0\x9b", "\xc0^[[", "a byte that never leads UTF-8"},
        {"\xed\xa0\x80", "\xed\xa0^[@", "a surrogate is no UTF-8: a stray byte that is a C1 control shows"},
        {"end \x1b", "end ^[", "an Esc at the end"},
        {"\x1b[31", "^[[31", "a colour cut off at the end: shown, nothing to reset"},
        {"\xe2\x82", "\xe2\x82", "UTF-8 cut off at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A piece larger than the text gives it in a single call.
        EXPECT_EQ(harmless(c.text, c.text.size() + 1), c.shown);
        EXPECT_EQ(harmless(c.text, 1), c.shown) << "given a byte at a time";
    }
}

}  // namespace
}  // namespace console::testing
