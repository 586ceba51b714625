// The browser key map on any key event: any key and code names, any modifiers.
//
// Any event: no crash; what comes out is nothing, Ctrl+Break (only with Ctrl held, not as
// AltGr), or a key the PC keyboard has: a character from blank to 255 but 127, Enter, Esc,
// Backspace, or a cursor key alone or with Ctrl. With Meta, or Alt that is not AltGr, the key
// stays the browser's. The code name counts only for Pause: any other gives what no code
// name gives.
// Typed characters: a key name that is one character gives the code page byte of it exactly
// when it is well-formed UTF-8 (as the C library's converter reads it) of one code point the
// code page has at 32 or above, but 127; no overlong form, surrogate or code point beyond
// U+10FFFF passes for a character. Every byte 32 to 255 but 127, typed as its glyph, is its
// own key, with Shift or AltGr held too.
// The number a page passes for a key reads back as the key.
#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console/backends/web/browser_keys.hpp"
#include "console/base/cp437.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::BrowserKey;
using console::KeyCode;
using console::PcKeyPress;
using console::fuzz::check;
namespace scan = console::scan;

std::string describe(const BrowserKey& pressed, const PcKeyPress& got) {
    return "key '" + std::string(pressed.key) + "' code '" + std::string(pressed.code) + "' shift " +
           std::to_string(pressed.shift) + " ctrl " + std::to_string(pressed.ctrl) + " alt " +
           std::to_string(pressed.alt) + " meta " + std::to_string(pressed.meta) + " altGraph " +
           std::to_string(pressed.altGraph) + " -> " + std::to_string(static_cast<int>(got.kind)) + " " +
           std::to_string(got.key.character) + ":" + std::to_string(got.key.scan);
}

bool aKeyOfThePc(KeyCode key) {
    if (!key.extended())
        return (key.character >= 32 && key.character != 127) || key.character == 8 ||
               key.character == 13 || key.character == 27;
    switch (key.scan) {
        case scan::kUp: case scan::kDown: case scan::kLeft: case scan::kRight: case scan::kHome: case scan::kEnd:
        case scan::kPageUp: case scan::kPageDown: case scan::kInsert: case scan::kDelete: case scan::kCtrlUp:
        case scan::kCtrlDown: case scan::kCtrlLeft: case scan::kCtrlRight: case scan::kCtrlHome: case scan::kCtrlEnd:
        case scan::kCtrlDelete: return true;
        default: return false;
    }
}

// The one code point the text holds as the C library reads UTF-8, or nothing.
std::optional<char32_t> wellFormedCodePoint(std::string_view text) {
    static const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    check(converter != reinterpret_cast<iconv_t>(-1), "the C library converts UTF-8");
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(text);
    unsigned char out[8] = {};
    char* from = in.data();
    char* to = reinterpret_cast<char*>(out);
    std::size_t left = in.size(), room = sizeof out;
    if (text.empty() || iconv(converter, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || left != 0 ||
        room != sizeof out - 4)
        return std::nullopt;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24);
}

void anyEvent(const BrowserKey& pressed) {
    const PcKeyPress got = console::pcKeyOf(pressed);
    const std::string detail = describe(pressed, got);
    if (got.kind == PcKeyPress::Kind::ctrlBreak) check(pressed.ctrl && !pressed.altGraph, "Ctrl+Break only with Ctrl", detail);
    if (got.kind == PcKeyPress::Kind::key) check(aKeyOfThePc(got.key), "only keys a PC keyboard has", detail);
    if (pressed.meta || (pressed.alt && !pressed.altGraph))
        check(got.kind == PcKeyPress::Kind::none, "Meta and Alt keys stay the browser's", detail);
    if (pressed.code != "Pause") {
        BrowserKey noCode = pressed;
        noCode.code = {};
        check(console::pcKeyOf(noCode) == got, "the code name counts only for Pause", detail);
    }

    // A key name of one character, typed with no modifier but Shift.
    if (pressed.ctrl || pressed.alt || pressed.meta || pressed.altGraph || pressed.key.empty()) return;
    if (pressed.key == "Enter" || pressed.key == "Escape" || pressed.key == "Backspace") return;
    const std::optional<char32_t> codePoint = wellFormedCodePoint(pressed.key);
    const int byte = codePoint && *codePoint >= 32 ? console::cp437FromCodePoint(*codePoint) : -1;
    if (byte >= 32 && byte != 127)
        check(got == PcKeyPress{PcKeyPress::Kind::key, KeyCode{static_cast<std::uint8_t>(byte), 0}},
              "a character of the code page is its byte", detail);
    else if (got.kind == PcKeyPress::Kind::key && !got.key.extended())
        check(false, "a character key only for well-formed UTF-8 of one character the code page has", detail);
}

void everyGlyphTyped() {
    for (int byte = 32; byte <= 255; ++byte) {
        if (byte == 127) continue;
        const std::string glyph = console::cp437ToUtf8(std::string(1, static_cast<char>(byte)));
        const PcKeyPress expected{PcKeyPress::Kind::key, KeyCode{static_cast<std::uint8_t>(byte), 0}};
        for (const BrowserKey pressed : {BrowserKey{glyph, "", false}, BrowserKey{glyph, "", true},
                                         BrowserKey{glyph, "", false, true, true, false, true}})
            check(console::pcKeyOf(pressed) == expected, "every glyph typed is its byte",
                  describe(pressed, console::pcKeyOf(pressed)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool glyphsChecked = (everyGlyphTyped(), true);
    (void)glyphsChecked;
    FuzzedDataProvider input(data, size);
    const auto modifiers = input.ConsumeIntegral<std::uint8_t>();
    const std::string code = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRemainingBytesAsString();
    BrowserKey pressed{key, code};
    pressed.shift = modifiers & 1;
    pressed.ctrl = modifiers & 2;
    pressed.alt = modifiers & 4;
    pressed.meta = modifiers & 8;
    pressed.altGraph = modifiers & 16;
    anyEvent(pressed);
    const KeyCode number{static_cast<std::uint8_t>(modifiers), static_cast<std::uint8_t>(size)};
    check(console::keyOfNumber(console::keyNumber(number)) == number, "a key's number reads back as the key");
    return 0;
}
