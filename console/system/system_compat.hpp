#pragma once
// The operating-system layer's calls that Linux has beyond POSIX, each beside its POSIX form,
// for macOS and the BSDs, as the terminal backend keeps its own
// (console/backends/terminal/session/terminal_compat.hpp). The Linux form is taken on Linux, the POSIX
// form everywhere else and in the strict POSIX check (KAM_STRICT_POSIX, see strict_posix.hpp).

#include "console/system/memory_file.hpp"

namespace console::system_compat {

// An anonymous file of the process's own (Linux: memfd_create, executable where asked; POSIX:
// a temporary file in TMPDIR removed at once, which no start can take as a program); -1 with
// errno.
int anonymousFile(const char* name, AcrossStart across, Executable executable);

// This process becomes the program in the file, from its start, with the arguments and the
// environment; returns only on a failure, -1 with errno (Linux: fexecve). POSIX: macOS has no
// fexecve and an anonymous file has no path, so the program is copied into a file of its own,
// created anew (O_EXCL, mode 0700) in a private directory made by mkdtemp in TMPDIR, named
// for this process, and started by that path; no part of the path comes from the program or
// its name. The file cannot be removed by a process that has become it, so a helper left
// behind before the copy, detached from the terminal with every signal blocked, removes it
// and its directory once the start, or the end of this process by any signal, has closed the
// end of a pipe it waits on; where the start fails, this process removes them. What a start
// killed together with its helper left behind, the next start removes: the user's own
// directories named for a process that is gone. A script is refused with ENOENT, as Linux
// refuses one in a file closed across the start.
int startProgram(int programFile, char* const arguments[], char* const environment[]);

}  // namespace console::system_compat
