#pragma once
// The video firmware as a program reaches it: interrupt 10h, the function in AH of the
// register image and its arguments in the other registers.

#include <cstdint>

namespace console::video {

// The monochrome adapter's text mode, as the firmware numbers modes; its cells lie at segment
// B000h, those of every other text mode at B800h.
inline constexpr int kMonochromeTextMode = 7;
constexpr std::uint16_t textSegment(int mode) { return mode == kMonochromeTextMode ? 0xB000 : 0xB800; }

inline constexpr int kInterrupt = 0x10;

// The functions the console answers, as AH selects them.
inline constexpr int kScrollUp = 0x06;
inline constexpr int kScrollDown = 0x07;
inline constexpr int kModeQuery = 0x0F;

// The register image's numbers of the registers the functions use.
inline constexpr int kRegisterAX = 1;
inline constexpr int kRegisterBX = 2;
inline constexpr int kRegisterCX = 3;
inline constexpr int kRegisterDX = 4;

}  // namespace console::video
