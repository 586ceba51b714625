#include "console/base/browser_keys.hpp"

#include <array>
#include <optional>

#include "console/base/cp437.hpp"

namespace console {

namespace {

// The keys that give no character: the scan code alone, and with Ctrl held (0: the key
// with Ctrl stays the browser's, as Ctrl+PgUp and Ctrl+PgDn switch tabs and Ctrl+Ins
// copies).
struct ExtendedKey {
    std::string_view name;
    std::uint8_t scan;
    std::uint8_t withCtrl;
};

constexpr std::array kExtendedKeys = {
    ExtendedKey{"ArrowUp", scan::kUp, scan::kCtrlUp},
    ExtendedKey{"ArrowDown", scan::kDown, scan::kCtrlDown},
    ExtendedKey{"ArrowLeft", scan::kLeft, scan::kCtrlLeft},
    ExtendedKey{"ArrowRight", scan::kRight, scan::kCtrlRight},
    ExtendedKey{"Home", scan::kHome, scan::kCtrlHome},
    ExtendedKey{"End", scan::kEnd, scan::kCtrlEnd},
    ExtendedKey{"PageUp", scan::kPageUp, 0},
    ExtendedKey{"PageDown", scan::kPageDown, 0},
    ExtendedKey{"Insert", scan::kInsert, 0},
    ExtendedKey{"Delete", scan::kDelete, scan::kCtrlDelete},
};

// Named keys that give a character code.
struct CharacterKey {
    std::string_view name;
    std::uint8_t character;
};

constexpr std::array kCharacterKeys = {
    CharacterKey{"Enter", 13},
    CharacterKey{"Escape", 27},
    CharacterKey{"Backspace", 8},
};

// The one code point a key name of one character holds, or nothing (a named key, or not
// UTF-8).
std::optional<char32_t> singleCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || text.size() != length) return std::nullopt;
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t at = 1; at < length; ++at) {
        const auto continuation = static_cast<unsigned char>(text[at]);
        if ((continuation & 0xC0) != 0x80) return std::nullopt;
        codePoint = codePoint << 6 | (continuation & 0x3F);
    }
    return codePoint;
}

bool isBreak(const BrowserKey& pressed) {
    return pressed.key == "Pause" || pressed.key == "Cancel" || pressed.code == "Pause" || pressed.key == "b" ||
           pressed.key == "B";
}

PcKeyPress key(std::uint8_t character, std::uint8_t scan) {
    return PcKeyPress{PcKeyPress::Kind::key, KeyCode{character, scan}};
}

}  // namespace

PcKeyPress pcKeyOf(const BrowserKey& pressed) {
    const bool ctrl = pressed.ctrl && !pressed.altGraph;
    if (pressed.meta || (pressed.alt && !pressed.altGraph)) return {};
    if (ctrl && isBreak(pressed)) return PcKeyPress{PcKeyPress::Kind::ctrlBreak, {}};
    for (const ExtendedKey& extended : kExtendedKeys) {
        if (extended.name != pressed.key) continue;
        // Shift+Ins and Shift+Del are the browser's paste and cut.
        if (pressed.shift && (extended.scan == scan::kInsert || extended.scan == scan::kDelete)) return {};
        if (!ctrl) return key(0, extended.scan);
        return extended.withCtrl ? key(0, extended.withCtrl) : PcKeyPress{};
    }
    // Every other key with Ctrl is a browser shortcut.
    if (ctrl) return {};
    for (const CharacterKey& named : kCharacterKeys)
        if (named.name == pressed.key) return key(named.character, 0);
    const std::optional<char32_t> codePoint = singleCodePoint(pressed.key);
    if (!codePoint) return {};
    // Control characters (a pasted line end) are no key, nor are the code page's symbols
    // that stand for them on the screen: typed, they would be control keys.
    const int byte = cp437FromCodePoint(*codePoint);
    if (*codePoint < 32 || byte < 32 || byte == 127) return {};
    return key(static_cast<std::uint8_t>(byte), 0);
}

}  // namespace console
