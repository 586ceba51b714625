/*
 * Translates key events both ways between the Windows console's form and the PC's character and
 * scan codes. pcKeyOf tries the virtual-key code first, for cursor, function and a few named keys,
 * and then the typed character through code page 437. consoleKeyEventOf builds an event that
 * pcKeyOf reads back as the same key, so a change in one direction needs its counterpart in the
 * other.
 */
#include "console/backends/windows/console_keys.hpp"

#include "console/base/cp437.hpp"

namespace console {

namespace {
// Virtual-key codes and control-key flags as the console reports them.
constexpr std::uint16_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B;
constexpr std::uint16_t kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D, kVkDelete = 0x2E, kVk2 = 0x32, kVkF1 = 0x70, kVkF12 = 0x7B;
constexpr std::uint16_t kVkMenu = 0x12;  // Alt
constexpr std::uint32_t kShift = 0x0010, kCtrl = 0x0004 | 0x0008;  // either Ctrl

KeyCode extended(std::uint8_t scan) { return KeyCode{0, scan}; }
KeyCode ordinary(std::uint8_t character) { return KeyCode{character, 0}; }

// The cursor and function keys by their codes, each way.
struct CursorKey {
    std::uint16_t virtualKey;
    std::uint8_t scan;
};
// F11 and F12 are listed because their scan codes do not follow on from F10's; F1 to F10 are
// reckoned from F1 instead.
constexpr CursorKey kCursorKeys[] = {
    {kVkPrior, scan::kPageUp}, {kVkNext, scan::kPageDown}, {kVkEnd, scan::kEnd},     {kVkHome, scan::kHome},
    {kVkLeft, scan::kLeft},    {kVkUp, scan::kUp},         {kVkRight, scan::kRight}, {kVkDown, scan::kDown},
    {kVkInsert, scan::kInsert}, {kVkDelete, scan::kDelete}, {kVkF12 - 1, scan::kF11}, {kVkF12, scan::kF12},
};

std::optional<KeyCode> cursorOrFunctionKey(std::uint16_t virtualKey) {
    for (const CursorKey& key : kCursorKeys)
        if (key.virtualKey == virtualKey) return extended(key.scan);
    // F3 is virtual key 0x72, two past F1, so it gets the scan code two past scan::kF1.
    if (virtualKey >= kVkF1 && virtualKey < kVkF1 + 10) return extended(static_cast<std::uint8_t>(scan::kF1 + virtualKey - kVkF1));
    return std::nullopt;
}
}  // namespace

// Alt's release with a composed character matches no case of the switch, so it becomes a key
// through its character at the end.
std::optional<KeyCode> pcKeyOf(const ConsoleKeyEvent& event) {
    // A character composed with Alt and the keypad arrives as Alt is let go.
    if (!event.down && !(event.virtualKey == kVkMenu && event.character != 0)) return std::nullopt;
    // Tested before the character and without regard to Shift or Ctrl, so these keys give the same
    // code with or without them.
    if (const auto key = cursorOrFunctionKey(event.virtualKey)) return key;
    const bool ctrl = (event.controlState & kCtrl) != 0;
    switch (event.virtualKey) {
        // These by their code: some consoles give Esc without its character.
        case kVkEscape: return ordinary(27);
        case kVkReturn: return ordinary(13);
        case kVkBack: return ordinary(8);
        case kVkTab: return (event.controlState & kShift) ? extended(scan::kShiftTab) : ordinary(9);
        case kVk2:
        case kVkSpace:
            // Only without a character is this the PC's Ctrl+@; otherwise the character decides
            // below.
            if (ctrl && event.character == 0) return extended(scan::kCtrlAt);
            break;
        default: break;
    }
    const char16_t character = event.character;
    if (character == 0) return std::nullopt;
    if (character == 0x7F) return ordinary(8);  // Ctrl+Backspace, as a terminal sends it
    if (character < 0x20) return ordinary(static_cast<std::uint8_t>(character));
    const int byte = cp437FromCodePoint(static_cast<char32_t>(character));
    if (byte < 0) return std::nullopt;
    return ordinary(static_cast<std::uint8_t>(byte));
}

ConsoleKeyEvent consoleKeyEventOf(KeyCode key) {
    if (key.extended()) {
        if (key.scan == scan::kShiftTab) return ConsoleKeyEvent{true, kVkTab, u'\t', kShift};
        if (key.scan == scan::kCtrlAt) return ConsoleKeyEvent{true, kVk2, 0, kCtrl};
        if (key.scan >= scan::kF1 && key.scan < scan::kF1 + 10)
            return ConsoleKeyEvent{true, static_cast<std::uint16_t>(kVkF1 + key.scan - scan::kF1), 0, 0};
        for (const CursorKey& cursor : kCursorKeys)
            if (cursor.scan == key.scan) return ConsoleKeyEvent{true, cursor.virtualKey, 0, 0};
        return ConsoleKeyEvent{true, 0, 0, 0};  // no key of this keyboard
    }
    switch (key.character) {
        case 27: return ConsoleKeyEvent{true, kVkEscape, 27, 0};
        case 13: return ConsoleKeyEvent{true, kVkReturn, u'\r', 0};
        case 8: return ConsoleKeyEvent{true, kVkBack, u'\b', 0};
        case 9: return ConsoleKeyEvent{true, kVkTab, u'\t', 0};
        default: break;
    }
    // Codes below 0x20 stay as they are, because their code page 437 glyphs are screen symbols,
    // not control characters. Byte 0x82 goes out as é, U+00E9, which pcKeyOf looks up again.
    const char16_t character = key.character < 0x20 ? key.character : static_cast<char16_t>(kCp437Glyphs[key.character]);
    return ConsoleKeyEvent{true, 0, character, 0};
}

}  // namespace console
