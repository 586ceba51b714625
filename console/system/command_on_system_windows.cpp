#include "console/system/command_on_system.hpp"

namespace console {

std::string commandOnThisSystem(std::string_view name) {
    if (name.starts_with("kam-")) name.remove_prefix(4);
    return std::string(name) + ".exe";
}

std::string whereMoreIsSaid(std::string_view) { return "It runs in a console window. README.txt beside it says more.\n"; }

}  // namespace console
