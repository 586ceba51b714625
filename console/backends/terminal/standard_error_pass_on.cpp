/*
 * Spreads one time budget, counted from construction, over a series of writes, and stays shut
 * after the first that fails or finds it spent.
 */
#include "console/backends/terminal/standard_error_pass_on.hpp"

#include "console/backends/terminal/terminal_signals.hpp"

namespace console {

StandardErrorPassOn::StandardErrorPassOn(int fd, int limitMilliseconds)
    : fd_(fd), limitMilliseconds_(limitMilliseconds) {
    ::clock_gettime(CLOCK_MONOTONIC, &started_);
}

bool StandardErrorPassOn::write(const char* data, std::size_t size) {
    if (!open_) return false;
    if (limitMilliseconds_ < 0) {
        open_ = writeAll(fd_, data, size, nullptr);
        return open_;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long passed = (now.tv_sec - started_.tv_sec) * 1000 + (now.tv_nsec - started_.tv_nsec) / 1000000;
    const long left = limitMilliseconds_ - passed;
    // With 2300 ms passed of 2000, left is -300, which writeAll would take as no limit; hence the
    // check first.
    open_ = left > 0 && writeWithinLimit(fd_, data, size, static_cast<int>(left));
    return open_;
}

}  // namespace console
