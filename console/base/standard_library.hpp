#pragma once
// Plain stand-ins for the few C++20 library parts that not every standard library of ours
// has yet (the WebAssembly one lacks std::bit_cast, std::ranges::copy and
// std::ranges::equal); every build uses these.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace console {

// The object representation of one value read as another type of the same size.
template <typename To, typename From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "a bit cast keeps the size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// std::ranges::copy: the whole range to where the output starts; the end of what was written.
template <typename Range, typename Output>
Output copyRange(const Range& from, Output to) {
    return std::copy(std::begin(from), std::end(from), to);
}

// std::ranges::equal: the same length and the same elements.
template <typename RangeA, typename RangeB>
bool equalRanges(const RangeA& a, const RangeB& b) {
    return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b));
}

}  // namespace console
