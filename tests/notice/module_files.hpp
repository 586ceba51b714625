#pragma once
// Module files for the chain tests, good ones and every kind of bad one.

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/module_format.hpp"

namespace notice::testing {

// The header as given and the program behind it; the header's program length is made to fit
// unless it was given.
inline std::string moduleBytes(console::ModuleHeader header, std::string_view program, bool fitLength = true) {
    if (fitLength) header.programLength = program.size();
    const std::vector<std::uint8_t> head = header.encode();
    return std::string(head.begin(), head.end()) + std::string(program);
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A program file's bytes, to pack as a module.
inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace notice::testing
