#pragma once
// The converter's last screen.

#include "console/machine/console.hpp"

namespace convert {

// Shows the credits on a fresh text screen and waits for a key, which it leaves unread for
// whatever runs next.
void showCredits(console::Console& console);

}  // namespace convert
