/*
 * Relays bytes to a descriptor under one deadline counted from construction. Both write and finish
 * send through put, which keeps open_, so the first failed or late write shuts the way for good.
 * On a terminal the bytes pass through harmless_ first, whose state carries over from one write to
 * the next until finish.
 */
#include "console/backends/terminal/session/standard_error_pass_on.hpp"

#include <unistd.h>

#include <algorithm>

#include "console/backends/terminal/session/terminal_writes.hpp"

namespace console {

namespace {
// What a terminal's pass-on makes harmless at a time.
constexpr std::size_t kSlice = 2048;
}  // namespace

StandardErrorPassOn::StandardErrorPassOn(int fd, int limitMilliseconds)
    : fd_(fd), limitMilliseconds_(limitMilliseconds), terminal_(::isatty(fd) != 0) {
    ::clock_gettime(CLOCK_MONOTONIC, &started_);
}

bool StandardErrorPassOn::write(const char* data, std::size_t size) {
    if (!terminal_) return put(data, size);
    char shown[HarmlessText::room(kSlice)];
    while (size > 0) {
        // 5000 bytes go as 2048, 2048 and 904, so the stack buffer keeps a fixed size.
        const std::size_t slice = std::min(size, kSlice);
        if (!put(shown, harmless_.add(data, slice, shown))) return false;
        data += slice, size -= slice;
    }
    return open_;
}

void StandardErrorPassOn::finish() {
    if (!terminal_) return;
    char shown[HarmlessText::room(0)];
    put(shown, harmless_.finish(shown));
}

bool StandardErrorPassOn::put(const char* data, std::size_t size) {
    if (!open_) return false;
    if (limitMilliseconds_ < 0) {
        open_ = writeAll(fd_, data, size, nullptr);
        return open_;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 1.9 s to 3.1 s gives 2000 - 800 = 1200 ms.
    const long passed = (now.tv_sec - started_.tv_sec) * 1000 + (now.tv_nsec - started_.tv_nsec) / 1000000;
    const long left = limitMilliseconds_ - passed;
    open_ = left > 0 && writeWithinLimit(fd_, data, size, static_cast<int>(left));
    return open_;
}

}  // namespace console
