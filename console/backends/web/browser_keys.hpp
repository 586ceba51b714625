#pragma once
// The browser's keys as PC keys: a key event as the browser's KeyboardEvent gives it (its
// key and code names and the modifiers held), mapped to the key the PC keyboard gives for
// it, to Ctrl+Break, or to nothing. A key that maps to nothing stays the browser's: its
// shortcuts (reload, find, print, tabs, zoom, full screen, developer tools), Tab for moving
// the focus, Alt for its menus, and the function keys, which the programs never read.

#include <string_view>

#include "console/base/platform.hpp"

namespace console {

struct BrowserKey {
    std::string_view key;   // KeyboardEvent.key: "ArrowUp", "Enter", "a", "é"
    std::string_view code;  // KeyboardEvent.code, the key's place: "Pause", "KeyB"
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool altGraph = false;  // AltGr, which some systems report as Ctrl and Alt held
};

struct PcKeyPress {
    enum class Kind { none, key, ctrlBreak };
    Kind kind = Kind::none;
    KeyCode key{};
    friend bool operator==(const PcKeyPress&, const PcKeyPress&) = default;
};

PcKeyPress pcKeyOf(const BrowserKey& pressed);

// A key the PC keyboard gives, as one number (the character code, and the scan code above
// it) for a page that only passes keys on.
constexpr int keyNumber(KeyCode key) { return key.character | key.scan << 8; }
constexpr KeyCode keyOfNumber(int number) {
    return KeyCode{static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8 & 0xFF)};
}

}  // namespace console
