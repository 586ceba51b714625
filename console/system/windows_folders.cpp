/*
 * Offers candidate folders to a callback, whose result decides whether the next one is tried; both
 * system lookups retry with a larger buffer until the text fits.
 */
#include "console/system/windows_folders.hpp"

#include <windows.h>

namespace console {

namespace {
std::wstring environmentValue(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        // On success the length leaves out the NUL; otherwise it is the size needed with it. A
        // 300-character value first returns 301, then 300 in a buffer of 301. An unset variable
        // gives 0, so an empty string.
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

std::wstring withBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}
}  // namespace

std::wstring temporaryFolder() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
        if (length < folder.size()) {
            folder.resize(length);
            return withBackslash(folder);
        }
        folder.resize(length);
    }
}

bool inPassingFolder(const std::function<bool(const std::wstring& folder)>& write) {
    const std::wstring temporary = temporaryFolder();
    if (!temporary.empty() && write(temporary)) return true;
    const std::wstring local = environmentValue(L"LOCALAPPDATA");
    if (local.empty()) return false;
    const std::wstring own = withBackslash(local) + L"KAM\\";
    // This also fails when the folder already exists, so write's result decides instead.
    CreateDirectoryW(own.c_str(), nullptr);
    return write(own);
}

}  // namespace console
