#pragma once
// What the page gives the program: the functions of page_library.js, the page's side of the
// web backend. Times are microseconds of the page's monotonic clock, as doubles (exact far
// beyond any page's life). The two waits are the only points where the program yields the
// page's thread: ASYNCIFY unwinds the program there and rewinds it when the page wakes it.

#include <cstddef>
#include <cstdint>

extern "C" {
// What the page draws with, told at start: the code page glyphs (256 code points), the PC
// palette (16 times red, green, blue), the monochrome look of each attribute (256 times
// foreground, background, underline), the screen's rows and columns and the bytes of a
// cell (the character byte first).
void kam_page_tables(const char32_t* glyphs, const std::uint8_t* palette, const std::uint8_t* monochrome, int rows,
                     int columns, int cellBytes);
// The cells, cellBytes for each, row after row; the cursor 1-based. The list the program
// takes a choice from: listItems places of its items (row, first column, width, 1-based) and
// the selected one's index; no items while it takes none.
void kam_page_present(const std::uint8_t* cells, std::size_t length, int cursorRow, int cursorColumn, int border,
                      int monochrome, const int* listPlaces, int listItems, int listSelected);
double kam_page_now();
void kam_page_wait_for_key(double until);
void kam_page_sleep_until(double until);
// A key for the page's keyboard buffer (keyNumber), and Ctrl+Break: what kam_page_key_down
// found.
void kam_page_queue_key(int key);
void kam_page_queue_break();
// The next key of the buffer (keyNumber): only when one waits.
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

// What the program gives the page (page_library.js calls them).
extern "C" {
// A key event of the browser (KeyboardEvent.key and .code, UTF-8, and the modifiers):
// queued as a PC key or a break, and 1, or 0 when the key stays the browser's.
int kam_page_key_down(const char* key, const char* code, int shift, int ctrl, int alt, int meta, int altGraph);
// A pointer's event on a cell (1-based; action 0 a press or a tap, 1 the wheel up, 2 down),
// read against the frame shown last: the keys it stands for queued, and how many.
int kam_page_pointer(int row, int column, int action);
// Where the page places a chained module's hand-over before it starts, and the environment
// variable that names its handle.
const char* kam_page_handover_path();
const char* kam_page_handover_variable();
}
