// The Windows form of console/system/module_start.hpp. A Windows process cannot become another
// program: the module starts beside it on the same console, and this process stays as its
// keeper until it ends, then ends with the module's status. A job object that ends the
// module when its keeper is gone keeps the module from outliving it (on Windows 7 inside a
// job that allows no breakaway there is none: the keeper ends the module where it can).
#include "console/system/module_start.hpp"

#include <io.h>
#include <windows.h>
#include <versionhelpers.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/base/cp437.hpp"
#include "console/system/handover_environment.hpp"
#include "console/system/memory_file.hpp"
#include "console/system/module_beside.hpp"
#include "console/system/open_file.hpp"
#include "console/system/windows_folders.hpp"
#include "console/system/windows_names.hpp"

namespace console {

namespace {
int startFailureNumber(DWORD failure) {
    switch (failure) {
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_DISK_FULL: return error::kModuleTooLarge;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_DLL_NOT_FOUND:
        case ERROR_MOD_NOT_FOUND: return error::kNotAModule;
        default: return fileSystemErrorNumber(errnoOfSystemError(failure));
    }
}

constexpr std::wstring_view kModuleFilePrefix = L"kam-module-";

// The keeper that wrote a module file (kam-module-PID-N.exe) has ended: the file was left
// behind when it was ended by force (its job ended the module). A process that cannot be
// looked at still runs.
bool keeperGone(const std::wstring& fileName) {
    const DWORD keeper = std::wcstoul(fileName.c_str() + kModuleFilePrefix.size(), nullptr, 10);
    if (keeper == GetCurrentProcessId()) return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, keeper);
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Module files whose keepers are gone, removed; one that cannot be removed now (a scanner
// holds it) is marked to be removed at the next restart, where the user may have that done.
void removeLeftModuleFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + std::wstring(kModuleFilePrefix) + L"*.exe").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring path = folder + found.cFileName;
        if (keeperGone(found.cFileName) && !DeleteFileW(path.c_str()))
            MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Windows starts a program only from a file: the module's program in the temporary folder,
// or where that cannot be written in the user's own folder (windows_folders.hpp), removed
// again once the module has ended.
class ProgramFile {
public:
    ProgramFile(std::string_view name, std::span<const std::uint8_t> program, RaiseSite where) {
        std::vector<std::pair<std::wstring, DWORD>> refusals;
        const bool written = inPassingFolder([&](const std::wstring& folder) {
            removeLeftModuleFiles(folder);
            const DWORD failure = writeIn(folder, program);
            if (failure == ERROR_SUCCESS) return true;
            refusals.emplace_back(folder, failure);
            return false;
        });
        if (written) return;
        // The temporary folder is the cause the user can mend; the other folder follows.
        const DWORD failure = refusals.empty() ? ERROR_PATH_NOT_FOUND : refusals.front().second;
        std::string cause = "the module " + cp437ToUtf8(name) + " cannot be written to the temporary folder";
        for (std::size_t index = 0; index < refusals.size(); ++index)
            cause += (index == 0 ? " " : ", nor to ") + utf8OfWide(refusals[index].first) + " (" +
                     systemMessageOf(refusals[index].second) + ")";
        const int number = failure == ERROR_DISK_FULL || failure == ERROR_HANDLE_DISK_FULL ? error::kModuleTooLarge
                                                                                           : startFailureNumber(failure);
        raiseError(number, cause, where);
    }
    ~ProgramFile() {
        if (!path_.empty() && !DeleteFileW(path_.c_str())) MoveFileExW(path_.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;
    const std::wstring& path() const { return path_; }
    const std::wstring& folder() const { return folder_; }

private:
    // ERROR_SUCCESS with the program written whole, or the system's failure, nothing left.
    DWORD writeIn(const std::wstring& folder, std::span<const std::uint8_t> program) {
        static unsigned made = 0;
        std::wstring path;
        HANDLE file = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
            path = folder + std::wstring(kModuleFilePrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(++made) + L".exe";
            file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
            if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
        }
        if (file == INVALID_HANDLE_VALUE) return GetLastError();
        const std::uint8_t* from = program.data();
        for (std::size_t left = program.size(); left > 0;) {
            DWORD part = 0;
            const auto want = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
            if (!WriteFile(file, from, want, &part, nullptr) || part == 0) {
                const DWORD failure = part == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
                CloseHandle(file);
                DeleteFileW(path.c_str());
                return failure;
            }
            from += part;
            left -= part;
        }
        CloseHandle(file);
        path_ = path;
        folder_ = folder;
        return ERROR_SUCCESS;
    }

    std::wstring path_;
    std::wstring folder_;
};

// Windows 7 cannot nest jobs: in a job already (a service's, a scheduler's, a build's), the
// module gets a job of its own only by breaking away from that one, where it allows that.
bool mustBreakAway() {
    BOOL inJob = FALSE;
    if (IsWindows8OrGreater() || !IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) || !inJob) return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION outer{};
    return QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &outer, sizeof outer, nullptr) &&
           (outer.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_BREAKAWAY_OK) != 0;
}

// A module outside a job of its own ends with its keeper where the keeper sees its end
// coming: the console closing, the user logging off, the system shutting down. It has had
// the same event and a few seconds to give the console back.
std::atomic<HANDLE> moduleWithoutJob{nullptr};

BOOL WINAPI endModuleWithKeeper(DWORD event) {
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        if (const HANDLE module = moduleWithoutJob.load()) {
            if (WaitForSingleObject(module, 3000) != WAIT_OBJECT_0) TerminateProcess(module, 1);
        }
    }
    // The keeper's own handler, if any, has its turn too.
    return FALSE;
}

struct OwnedHandle {
    HANDLE handle = nullptr;
    ~OwnedHandle() {
        if (handle) CloseHandle(handle);
    }
};
}  // namespace

int runModuleBeside(std::string_view name, std::span<const std::uint8_t> program, std::span<const std::uint8_t> handover,
                    RaiseSite where) {
    const ProgramFile programFile(name, program, where);
    // The hand-over and the files left open pass as inherited handles, and only they: every
    // other handle of this program is opened not to be inherited.
    const FileDescriptor handoverFile =
        memoryFileWith("kam-chain-handover", handover, AcrossStart::kept, Executable::no, where);
    OwnedHandle job{CreateJobObjectW(nullptr, nullptr)};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job.handle || !SetInformationJobObject(job.handle, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        raiseError(error::kTooManyFiles, where);

    const std::string value = std::to_string(handOverValueOf(handoverFile.get()));
    _putenv_s(kChainHandOverVariable, value.c_str());
    std::fflush(nullptr);
    // The module's name as the chain opened it is its first argument, as where it becomes the
    // process.
    std::wstring commandLine = L"\"" + systemNameOf(name) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const DWORD how = CREATE_SUSPENDED | (mustBreakAway() ? CREATE_BREAKAWAY_FROM_JOB : 0);
    const BOOL started = CreateProcessW(programFile.path().c_str(), commandLine.data(), nullptr, nullptr, TRUE, how,
                                        nullptr, nullptr, &startup, &process);
    const DWORD failure = GetLastError();
    _putenv_s(kChainHandOverVariable, "");
    // Access denied, a virus found, a policy (antivirus, SmartScreen, AppLocker): the system's
    // words, with the module and the folder it was to start from.
    if (!started)
        raiseError(startFailureNumber(failure),
                   "the system refused to start the module " + cp437ToUtf8(name) + " from the folder " +
                       utf8OfWide(programFile.folder()) + " (" + systemMessageOf(failure) + ")",
                   where);
    OwnedHandle module{process.hProcess};
    OwnedHandle thread{process.hThread};
    // In the job before it runs a single instruction; where it cannot be (Windows 7 in a job
    // that lets nothing break away), this keeper ends it as it ends itself.
    const bool inOwnJob = AssignProcessToJobObject(job.handle, module.handle) != 0;
    if (!inOwnJob) {
        moduleWithoutJob = module.handle;
        SetConsoleCtrlHandler(endModuleWithKeeper, TRUE);
    }
    ResumeThread(thread.handle);
    WaitForSingleObject(module.handle, INFINITE);
    if (!inOwnJob) {
        SetConsoleCtrlHandler(endModuleWithKeeper, FALSE);
        moduleWithoutJob = nullptr;
    }
    DWORD status = 1;
    GetExitCodeProcess(module.handle, &status);
    return static_cast<int>(status);
}

void becomeModule(std::string_view name, std::span<const std::uint8_t> program, std::span<const std::uint8_t> handover,
                  RaiseSite where) {
    const int status = runModuleBeside(name, program, handover, where);
    std::fflush(nullptr);
    std::_Exit(status);
}

ProgramSystem programSystemHere() { return ProgramSystem::windowsPrograms; }

}  // namespace console
