#pragma once
// What the console probes share: a program started on this console as a user would from a
// prompt, its command line from UTF-8 arguments.
#include <windows.h>

#include <optional>
#include <string>

namespace probe {

inline std::wstring wideOf(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// The arguments, each quoted, as one command line.
inline std::wstring commandLineOf(char** arguments, int count) {
    std::wstring line;
    for (int i = 0; i < count; ++i) line += (i > 0 ? L" \"" : L"\"") + wideOf(arguments[i]) + L"\"";
    return line;
}

inline std::optional<PROCESS_INFORMATION> startOnThisConsole(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    return process;
}

}  // namespace probe
