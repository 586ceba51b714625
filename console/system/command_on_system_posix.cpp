#include "console/system/command_on_system.hpp"

namespace console {

std::string commandOnThisSystem(std::string_view name) { return std::string(name); }

std::string whereMoreIsSaid(std::string_view name) {
    return "It runs in the terminal. The manual page " + std::string(name) + "(1) says more.\n";
}

}  // namespace console
