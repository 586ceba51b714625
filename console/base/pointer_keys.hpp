#pragma once
// The keys a pointer's event stands for on the screen shown, so that the programs read keys
// only and a click does what the keyboard does:
// - a press on an item of the list the program takes a choice from moves the bar there, by
//   the Up or Down keys that reach it (the list neither wraps nor jumps); on the selected
//   item it is Enter;
// - the wheel over a list's items is Up or Down (elsewhere it stays the window's, to scroll);
// - a press on a key the status line names is that key;
// - anything else is no key at all.
// Each event is read against the frame shown as it is taken, after the keys before it acted.

#include <vector>

#include "console/base/platform.hpp"
#include "console/base/pointer_event.hpp"

namespace console {

std::vector<KeyCode> keysOfPointer(const PointerEvent& event, const Frame& frame);

}  // namespace console
