#pragma once
// What the fuzz targets share: a failed property stops the run with the input saved.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace console::fuzz {

[[noreturn]] inline void fail(std::string_view property, std::string_view detail) {
    std::fprintf(stderr, "property broken: %.*s [%.*s]\n", static_cast<int>(property.size()), property.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool holds, std::string_view property, std::string_view detail = {}) {
    if (!holds) fail(property, detail);
}

}  // namespace console::fuzz
