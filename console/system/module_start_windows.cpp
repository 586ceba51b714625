// The Windows form of console/system/module_start.hpp. A Windows process cannot become another
// program: the module starts beside it on the same console, and this process stays as its
// keeper until it ends, then ends with the module's status. A job object that ends the
// module when its keeper is gone keeps the module from outliving it.
#include "console/system/module_start.hpp"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/system/handover_environment.hpp"
#include "console/system/memory_file.hpp"
#include "console/system/open_file.hpp"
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

// Windows starts a program only from a file: the module's program in the temporary folder,
// removed again once the module has ended.
class ProgramFile {
public:
    ProgramFile(std::span<const std::uint8_t> program, RaiseSite where) {
        static unsigned made = 0;
        wchar_t folder[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, folder) == 0) raiseError(error::kModuleTooLarge, where);
        HANDLE file = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
            path_ = std::wstring(folder) + L"kam-module-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++made) + L".exe";
            file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
            if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
        }
        if (file == INVALID_HANDLE_VALUE) raiseError(startFailureNumber(GetLastError()), where);
        written_ = true;
        const std::uint8_t* from = program.data();
        for (std::size_t left = program.size(); left > 0;) {
            DWORD part = 0;
            const auto want = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
            if (!WriteFile(file, from, want, &part, nullptr) || part == 0) {
                CloseHandle(file);
                raiseError(error::kModuleTooLarge, where);
            }
            from += part;
            left -= part;
        }
        CloseHandle(file);
    }
    ~ProgramFile() {
        if (written_) DeleteFileW(path_.c_str());
    }
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
    bool written_ = false;
};

struct OwnedHandle {
    HANDLE handle = nullptr;
    ~OwnedHandle() {
        if (handle) CloseHandle(handle);
    }
};
}  // namespace

int runModuleBeside(std::string_view name, std::span<const std::uint8_t> program, std::span<const std::uint8_t> handover,
                    RaiseSite where) {
    const ProgramFile programFile(program, where);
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
    const BOOL started = CreateProcessW(programFile.path().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    const DWORD failure = GetLastError();
    _putenv_s(kChainHandOverVariable, "");
    if (!started) raiseError(startFailureNumber(failure), where);
    OwnedHandle module{process.hProcess};
    OwnedHandle thread{process.hThread};
    // In the job before it runs a single instruction.
    if (!AssignProcessToJobObject(job.handle, module.handle)) {
        TerminateProcess(module.handle, 1);
        raiseError(error::kTooManyFiles, where);
    }
    ResumeThread(thread.handle);
    WaitForSingleObject(module.handle, INFINITE);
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
