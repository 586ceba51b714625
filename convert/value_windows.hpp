#pragma once
// The windows the temperature and number-base screens share: a short list of four items at
// column 15 and, to its right, the entry window and the result window, which move with the
// chosen item: the entry window's top edge lies on row chosen + 9.

#include "convert/screen_primitives.hpp"

namespace convert::value_windows {

inline constexpr int kListLeft = 15;
inline constexpr int kListHeight = 6;
inline constexpr int kListBarColumn = 16;
inline constexpr int kListLabelColumn = 17;

inline constexpr int kLeft = 25;
inline constexpr int kTextColumn = 27;  // the prompt and the result lines

constexpr Window entryWindow(int chosen) { return {chosen + 9, kLeft, 3, 43}; }
// The prompt's row, inside the entry window.
constexpr int promptRow(int chosen) { return entryWindow(chosen).top + 1; }
constexpr Window resultsWindow(int top) { return {top, kLeft, 6, 38}; }

}  // namespace convert::value_windows
