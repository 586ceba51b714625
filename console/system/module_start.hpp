#pragma once
// A module a chain starts takes this process's place, its hand-over passed as
// console/system/handover_environment.hpp says.

#include <cstdint>
#include <span>
#include <string_view>

#include "console/base/error.hpp"

namespace console {

// The operating system whose programs becomeModule starts here, one file of this layer for
// each system: Linux's, Windows's, or none where a module's program is no program of the
// system's own (the page, which runs a module's WebAssembly itself; the POSIX systems other
// than Linux, whose programs a module does not name yet).
enum class ProgramSystem { none, linuxPrograms, windowsPrograms };
ProgramSystem programSystemHere();

// This process becomes the module: its program is started from memory by its name as given,
// with no shell and no search path. Returns only by raising the start's failure: 258 memory
// that ran out, 206 a program this machine cannot start (a script, a missing loader), 67 no
// handle left, or what the file system says.
// On Windows, which cannot start a program in a process's place, the module starts beside
// this process on the same console, and this process ends with its status once it has ended.
[[noreturn]] void becomeModule(std::string_view name, std::span<const std::uint8_t> program,
                               std::span<const std::uint8_t> handover, RaiseSite where = RaiseSite::current());

}  // namespace console
