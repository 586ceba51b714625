#pragma once
// A key as the PC keyboard gave it, and the scan codes of the extended keys.

#include <cstdint>

namespace console {

// One key as the PC keyboard gave it: a character code, or 0 and a scan code.
struct KeyCode {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    bool extended() const { return character == 0; }
    friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// The PC scan codes of the extended keys, as a KeyCode with character 0 carries them.
namespace scan {
inline constexpr std::uint8_t kCtrlAt = 3;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
// With Ctrl held, the keys above give scan codes of their own.
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlDelete = 147;
}  // namespace scan

}  // namespace console
