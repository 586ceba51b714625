#pragma once
// Forced ahead of every source of the operating-system layer and the terminal backend in their
// strict POSIX check (the console_system_strict_posix and console_terminal_strict_posix
// objects, built by make warnings): the system headers they use come first, then what only
// Linux and its C library have is taken away, so that a use anywhere but in the Linux forms of
// console/system/system_compat.cpp and console/backends/terminal/session/terminal_compat.cpp, which the
// check leaves out, does not compile. fexecve is POSIX's, but macOS has none. What the check
// cannot see are paths (/proc) and tests of values (si_code); those stand in the two
// compatibility files alone.
#define KAM_STRICT_POSIX 1

// A system header either comes to use belongs here too: included after the poison, a
// header that declares a poisoned name fails however the backend uses it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Linux's signals beyond POSIX and the BSDs.
#undef SIGPWR
#undef SIGSTKFLT
#undef SIGPOLL
#undef SIGUNUSED
// Linux's pipe size.
#undef F_SETPIPE_SZ
#undef F_GETPIPE_SZ

#pragma GCC poison ppoll pipe2 close_range splice tee vmsplice dup3 accept4 memfd_create fexecve fexecveat execveat signalfd eventfd timerfd_create
#pragma GCC poison program_invocation_name program_invocation_short_name prctl secure_getenv get_current_dir_name
#pragma GCC poison canonicalize_file_name mempcpy strchrnul sigisemptyset sigandset sigorset
