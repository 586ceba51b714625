#pragma once
// Plain stand-ins for the few C++20 library parts that not every standard library of ours
// has yet (the WebAssembly one lacks std::bit_cast); every build uses these.

#include <cstring>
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

}  // namespace console
