#pragma once
// Rounding to a whole number, for a value whose whole part an int64 holds (callers check
// the range first). The C maths library rounds the same way, but the programs need nothing
// else of it, and without it every start loads one library less.

#include <cstdint>

namespace console {

// Half to even, as the processor rounds by default (the C library's nearbyint).
constexpr std::int64_t roundHalfToEven(double value) {
    // The conversion drops the fraction, and what it dropped is exact.
    std::int64_t whole = static_cast<std::int64_t>(value);
    const double dropped = value - static_cast<double>(whole);
    const bool odd = whole % 2 != 0;
    if (dropped > 0.5 || (dropped == 0.5 && odd)) ++whole;
    if (dropped < -0.5 || (dropped == -0.5 && odd)) --whole;
    return whole;
}

// Half away from zero (the C library's lround).
constexpr std::int64_t roundHalfAwayFromZero(double value) {
    std::int64_t whole = static_cast<std::int64_t>(value);
    const double dropped = value - static_cast<double>(whole);
    if (dropped >= 0.5) ++whole;
    if (dropped <= -0.5) --whole;
    return whole;
}

}  // namespace console
