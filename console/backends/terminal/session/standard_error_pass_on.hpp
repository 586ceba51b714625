#pragma once
// One pass-on of what standard error caught while the screen was up, to where it went before:
// all of it within one time limit, so that a reader that takes nothing (a pipe nobody reads,
// a terminal that stopped) holds the end up only that long. A terminal gets it in its
// harmless form, so that it cannot undo the restore; a file or a pipe gets the bytes as they
// are. Allocates nothing, so that a signal handler may pass on.

#include <time.h>

#include <cstddef>

#include "console/backends/terminal/output/harmless_text.hpp"

namespace console {

// How long one pass-on waits, all told, for a reader that takes its bytes slowly or not at all.
inline constexpr int kPassOnMilliseconds = 2000;

class StandardErrorPassOn {
public:
    // A negative limit waits as long as the reader takes.
    StandardErrorPassOn(int fd, int limitMilliseconds);
    // False once the way is gone or the time is up; nothing more goes out then.
    bool write(const char* data, std::size_t size);
    // After the last write: on a terminal, what an unfinished sequence held, and the colours
    // reset.
    void finish();

private:
    bool put(const char* data, std::size_t size);

    int fd_;
    int limitMilliseconds_;
    timespec started_{};
    bool open_ = true;
    bool terminal_;
    HarmlessText harmless_;
};

}  // namespace console
