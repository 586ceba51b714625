#pragma once
// Chain: starts another program module in the running program's place. Only the common
// block, the open files and the screen pass to it; the module reads them with
// receiveChainHandover() (console/run/chain_handover.hpp).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/machine/console.hpp"

namespace console {

// The file a chain opens: at most 255 characters of the name, with ".CHN" appended when no
// "." stands among its last four characters after the last directory separator ("\" or "/").
//   "MAIN" -> "MAIN.CHN"   "MAIN.CHN" -> "MAIN.CHN"   "A.B\MENU" -> "A.B\MENU.CHN"
std::string chainFileName(std::string_view name);

// Switches the error trap off, opens the module (the errors of Open for input), checks its
// header (206, 205, 204, 203, 258: console/files/module_format.hpp) and starts it with the
// common block, the open files and the screen as they stand, through the platform's module
// starter. The module's program starts by its file name as given, relative to the current
// directory: no shell, no search path. A
// failure from the start on cannot go back to the program: it is reported and the program
// ends; a program this machine cannot start (a script, a missing loader) is 206, not a module.
[[noreturn]] void chain(Console& console, std::string_view name,
                        std::span<const std::uint8_t> commonBlock,
                        RaiseSite where = RaiseSite::current());

}  // namespace console
