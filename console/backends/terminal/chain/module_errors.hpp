#pragma once
// What a module writes on standard error while the keeper waits for it: drained from the pipe
// as it comes, into the capture's bound (its head and tail), and passed on when it ends.

#include <time.h>

namespace console {

enum class Drained { writersGone, taken, flood };
// Takes what is in the pipe now, up to a bound: a flood when it found that much.
Drained drainModuleErrors(int errorsFromModule);
// How long the keeper waits after a flood: a module that floods standard error is held to
// about a gigabyte a second, so that the keeper, which throws nearly all of it away, takes
// little of a core.
inline constexpr timespec kFloodPace{0, 1000000};

// Standard error back where it went, and what the first program and then the module wrote
// there meanwhile passed on, within one time limit; meanwhile a signal that ends a program
// ends the keeper at once, by that signal.
void passOnAllErrors();
// What comes through the pipe passed on as it comes, until the last writer is gone: the
// relay's, for a child of the module that still holds its standard error.
void relayModuleErrors(int errorsFromModule);

}  // namespace console
