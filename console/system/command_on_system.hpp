#pragma once
// What a program's command line says of the program on this system, one file of this layer
// for each system: Windows's (command_on_system_windows.cpp) and every other's
// (command_on_system_posix.cpp).

#include <string>
#include <string_view>

namespace console {

// The command as the user types it on this system: on Windows the program's file,
// kam-convert being convert.exe there.
std::string commandOnThisSystem(std::string_view name);

// The help's last line: where the program runs, and where more is said of it.
std::string whereMoreIsSaid(std::string_view name);

}  // namespace console
