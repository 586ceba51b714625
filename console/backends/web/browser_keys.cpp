#include "console/backends/web/browser_keys.hpp"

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
    std::size_t end = 0;
    const std::optional<char32_t> codePoint = decodeUtf8(text, end);
    return end == text.size() ? codePoint : std::nullopt;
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
