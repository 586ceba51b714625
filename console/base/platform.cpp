/*
 * Converts machine time to timer ticks and back, and note lengths to microseconds.
 */
#include "console/base/platform.hpp"

namespace console {

namespace {
constexpr std::int64_t kMicrosecondsTimesDivisor = 65536LL * 1000000LL;
}  // namespace

std::uint32_t tickAt(MachineTime time) {
    return static_cast<std::uint32_t>(time.count() * kTimerHz / kMicrosecondsTimesDivisor);
}

MachineTime startOfTick(std::uint32_t tick) {
    const std::int64_t scaled = static_cast<std::int64_t>(tick) * kMicrosecondsTimesDivisor;
    // Rounded up so that tickAt gives the same tick back: tick 1 starts at 54926, as 54925 still
    // falls in tick 0.
    return MachineTime((scaled + kTimerHz - 1) / kTimerHz);
}

MachineTime Note::length() const {
    // The sound clock runs at 582.6 Hz.
    return MachineTime(static_cast<std::int64_t>(lengthInSoundTicks * 1000000.0 / 582.6 + 0.5));
}

}  // namespace console
