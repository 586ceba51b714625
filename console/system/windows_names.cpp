/*
 * Translates between the program's byte strings and what Windows takes and returns. Names pass
 * byte by byte through a code page 437 table, while other text uses the system's UTF-8 conversion,
 * which system messages also go through on their way out.
 */
#include "console/system/windows_names.hpp"

#include <cerrno>

#include "console/base/cp437.hpp"

namespace console {

std::wstring systemNameOf(std::string_view name) {
    std::wstring wide;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test
        // below.
        const auto byte = static_cast<unsigned char>(c);
        wide += byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(kCp437Glyphs[byte]);
    }
    return wide;
}

std::wstring wideOfUtf8(std::string_view utf8) {
    // The first call only measures, the second fills. With the size passed explicitly no NUL is
    // added, and empty text gives length 0.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string utf8OfWide(std::wstring_view wide) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string systemMessageOf(DWORD failure) {
    wchar_t* words = nullptr;
    // The system allocates the text and stores its address in words, hence the cast and the
    // LocalFree.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, failure, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(words, length) : std::wstring();
    LocalFree(words);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(failure) : utf8OfWide(message);
}

int errnoOfSystemError(DWORD failure) {
    // A missing file and a missing directory both become ENOENT, so a caller that must tell them
    // apart checks the directory itself.
    switch (failure) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_DISK_FULL: return ENOMEM;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH: return ENOEXEC;
        default: return EIO;
    }
}

}  // namespace console
