#include "console/base/platform.hpp"

#include <algorithm>

namespace console {

namespace {
// A tick lasts 65536 x 1000000 / 1193182 microseconds. Both conversions split what they are
// given into whole multiples of the divisor and a remainder, so that no product leaves 64
// bits, however long the machine runs.
constexpr std::uint64_t kMicrosecondsTimesDivisor = 65536ULL * 1000000ULL;
constexpr auto kRate = static_cast<std::uint64_t>(kTimerHz);
}  // namespace

std::uint64_t tickAt(MachineTime time) {
    const auto microseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(time.count(), 0));
    return microseconds / kMicrosecondsTimesDivisor * kRate +
           microseconds % kMicrosecondsTimesDivisor * kRate / kMicrosecondsTimesDivisor;
}

MachineTime startOfTick(std::uint64_t tick) {
    // The tick's first whole microsecond.
    const std::uint64_t microseconds =
        tick / kRate * kMicrosecondsTimesDivisor + (tick % kRate * kMicrosecondsTimesDivisor + kRate - 1) / kRate;
    return MachineTime(static_cast<std::int64_t>(microseconds));
}

MachineTime Note::length() const {
    // The sound clock runs at 582.6 Hz.
    return MachineTime(static_cast<std::int64_t>(lengthInSoundTicks * 1000000.0 / 582.6 + 0.5));
}

}  // namespace console
