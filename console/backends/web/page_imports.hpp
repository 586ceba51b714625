#pragma once
// What the page gives the program: the functions of page_library.js, the page's side of the
// web backend. Times are microseconds of the page's monotonic clock, as doubles (exact far
// beyond any page's life). The two waits are the only points where the program yields the
// page's thread: ASYNCIFY unwinds the program there and rewinds it when the page wakes it.

#include <cstddef>
#include <cstdint>

extern "C" {
// The code page glyphs (256 code points), the PC palette (16 times red, green, blue) and the
// monochrome look of each attribute (256 times foreground, background, underline).
void kam_page_tables(const char32_t* glyphs, const std::uint8_t* palette, const std::uint8_t* monochrome);
// 25 x 80 cells of character and attribute bytes; the cursor 1-based.
void kam_page_present(const std::uint8_t* cells, int cursorRow, int cursorColumn, int border, int monochrome);
double kam_page_now();
void kam_page_wait_for_key(double until);
void kam_page_sleep_until(double until);
// The next key as character | scan << 8, or -1.
int kam_page_take_key();
int kam_page_key_waiting();
int kam_page_take_break();
void kam_page_discard_keys();
void kam_page_play(double frequencyHz, double at, double length);
// A chain: the page copies the module's program (its WebAssembly), the hand-over and the
// files that stay open across the start, and starts the module once this program has ended.
void kam_page_start_module(const char* moduleName, const std::uint8_t* program, std::size_t programLength,
                           const std::uint8_t* handover, std::size_t handoverLength);
// The program's end: its exit status and, after an error, the report line (UTF-8) or null.
void kam_page_ended(int exitStatus, const char* errorReport);
}
