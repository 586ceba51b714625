#include "console/system/system_compat.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#if defined(__linux__) && !defined(KAM_STRICT_POSIX)
#define KAM_LINUX_CALLS 1
#include <sys/mman.h>
#endif

namespace console::system_compat {

#if KAM_LINUX_CALLS
int anonymousFile(const char* name, AcrossStart across, Executable executable) {
    const unsigned flags = across == AcrossStart::kept ? 0u : MFD_CLOEXEC;
#ifdef MFD_EXEC
    // Where memory files are not executable by default, ask for it; older systems do not
    // know the flag and make every memory file executable.
    const int handle = ::memfd_create(name, flags | (executable == Executable::yes ? MFD_EXEC : 0u));
    return handle < 0 && errno == EINVAL ? ::memfd_create(name, flags) : handle;
#else
    (void)executable;
    return ::memfd_create(name, flags);
#endif
}

int startProgram(int programFile, char* const arguments[], char* const environment[]) {
    return ::fexecve(programFile, arguments, environment);
}
#else
namespace {
// A start's folder: the prefix, the starting process's number, and mkdtemp's six characters.
constexpr std::string_view kModuleFolderPrefix = "kam-module-";

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// The process a start's folder was made by, from its name; false for any other name.
bool startedBy(std::string_view name, pid_t& process) {
    if (name.substr(0, kModuleFolderPrefix.size()) != kModuleFolderPrefix) return false;
    name.remove_prefix(kModuleFolderPrefix.size());
    const char* const last = name.data() + name.size();
    const auto [end, failure] = std::from_chars(name.data(), last, process);
    return failure == std::errc{} && process > 0 && last - end == 7 && *end == '-';
}

// The folders starts left behind when they and their removers were killed (SIGKILL): the
// user's own, made by a process that is gone. A process that lives, or is another user's,
// keeps its folder.
void removeStaleFolders(const std::string& temporary) {
    DIR* folder = ::opendir(temporary.c_str());
    if (!folder) return;
    const int at = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        pid_t process = 0;
        if (!startedBy(entry->d_name, process) || ::kill(process, 0) == 0 || errno != ESRCH) continue;
        const int inside = ::openat(at, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inside < 0) continue;
        struct stat status {};
        if (::fstat(inside, &status) == 0 && status.st_uid == ::geteuid()) {
            ::unlinkat(inside, "program", 0);
            ::unlinkat(at, entry->d_name, AT_REMOVEDIR);
        }
        ::close(inside);
    }
    ::closedir(folder);
}

// The whole file, from its start, into the other; false with errno.
bool copyFile(int from, int to) {
    std::uint8_t chunk[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t part = ::pread(from, chunk, sizeof chunk, at);
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) return false;
        if (part == 0) return true;
        if (!writeAll(to, std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(part)))) return false;
        at += part;
    }
}

// Waits in a process of its own, detached from the terminal and deaf to every signal, for
// the end of the pipe that the start closes, then removes the program's file and directory;
// a byte instead says that the start failed and they are gone already. The process between
// ends at once, so that the helper is no child the started program would see. False with
// errno where no helper could be left.
bool leaveRemover(int waitEnd, int closeEnd, const char* file, const char* directory) {
    const pid_t between = ::fork();
    if (between < 0) return false;
    if (between > 0) {
        int status = 0;
        while (::waitpid(between, &status, 0) < 0)
            if (errno != EINTR) return true;  // reaped by a handler of the program's own
        errno = EAGAIN;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
    ::setsid();
    const pid_t helper = ::fork();
    if (helper == 0) {
        ::close(closeEnd);
        char byte;
        ssize_t got;
        do got = ::read(waitEnd, &byte, 1);
        while (got < 0 && errno == EINTR);
        if (got == 0) {
            ::unlink(file);
            ::rmdir(directory);
        }
    }
    ::_exit(helper < 0 ? 1 : 0);
}
}  // namespace

int anonymousFile(const char* name, AcrossStart across, Executable) {
    std::string path = temporaryFolder() + "/kam-" + name + "-XXXXXX";
    for (char& c : path)
        if (c == ' ') c = '-';
    const int file = ::mkstemp(path.data());
    if (file < 0) return -1;
    ::unlink(path.c_str());
    if (across == AcrossStart::closed) ::fcntl(file, F_SETFD, FD_CLOEXEC);
    return file;
}

int startProgram(int programFile, char* const arguments[], char* const environment[]) {
    // A script is refused as Linux refuses one in a file closed across the start: its
    // interpreter would find the file removed under it, or, in a race, not yet.
    char start[2] = {};
    if (::pread(programFile, start, 2, 0) == 2 && start[0] == '#' && start[1] == '!') {
        errno = ENOENT;
        return -1;
    }
    const std::string temporary = temporaryFolder();
    removeStaleFolders(temporary);
    std::string directory = temporary + "/" + std::string(kModuleFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(directory.data())) return -1;
    const std::string file = directory + "/program";
    FileDescriptor closeEnd;
    // A start that fails removes the file itself, and tells its remover so.
    const auto fail = [&](int failure) {
        ::unlink(file.c_str());
        ::rmdir(directory.c_str());
        if (closeEnd.valid()) (void)!::write(closeEnd.get(), "x", 1);
        errno = failure;
        return -1;
    };
    // The remover comes first: should a signal end this process during the copy, it finds the
    // pipe closed and removes what was copied.
    int ends[2];
    if (::pipe(ends) != 0) return fail(errno);
    FileDescriptor waitEnd(ends[0]);
    closeEnd.reset(ends[1]);
    if (::fcntl(closeEnd.get(), F_SETFD, FD_CLOEXEC) != 0) return fail(errno);
    if (!leaveRemover(waitEnd.get(), closeEnd.get(), file.c_str(), directory.c_str())) return fail(errno);
    waitEnd.reset();
    FileDescriptor copy(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (!copy.valid() || !copyFile(programFile, copy.get())) return fail(errno);
    // Still open for writing, the file could not be started.
    if (::close(copy.release()) != 0) return fail(errno);
    ::execve(file.c_str(), arguments, environment);
    return fail(errno);
}
#endif

}  // namespace console::system_compat
