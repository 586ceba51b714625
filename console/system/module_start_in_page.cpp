// The browser's form of console/system/module_start.hpp: a page starts no process, so a
// program there becomes no module; the page starts modules itself.
#include "console/system/module_start.hpp"

namespace console {

ProgramSystem programSystemHere() { return ProgramSystem::none; }

void becomeModule(std::string_view, std::span<const std::uint8_t>, std::span<const std::uint8_t>, RaiseSite where) {
    raiseError(error::kNotAModule, where);
}

}  // namespace console
