#pragma once
// One pass-on of what standard error caught while the screen was up, to where it went before:
// all of it within one time limit, so that a reader that takes nothing (a pipe nobody reads,
// a terminal that stopped) holds the end up only that long. Allocates nothing, so that a
// signal handler may pass on.

#include <time.h>

#include <cstddef>

namespace console {

// How long one pass-on waits, all told, for a reader that takes its bytes slowly or not at all.
inline constexpr int kPassOnMilliseconds = 2000;

class StandardErrorPassOn {
public:
    // A negative limit waits as long as the reader takes.
    StandardErrorPassOn(int fd, int limitMilliseconds);
    // False once the way is gone or the time is up; nothing more goes out then.
    bool write(const char* data, std::size_t size);

private:
    int fd_;
    int limitMilliseconds_;
    timespec started_{};
    bool open_ = true;
};

}  // namespace console
