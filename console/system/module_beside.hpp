#pragma once
// Windows's start of a module, which cannot take this process's place (module_start.hpp).

#include <cstdint>
#include <span>
#include <string_view>

#include "console/base/error.hpp"

namespace console {

// The module started beside this process, as becomeModule does on Windows, without the end:
// its exit status once it has ended, for a backend that gives its console back first.
int runModuleBeside(std::string_view name, std::span<const std::uint8_t> program,
                    std::span<const std::uint8_t> handover, RaiseSite where = RaiseSite::current());

}  // namespace console
