// Starts a program on this console, as a user would from a prompt, and looks at the console as
// the user's eye would: once the program's screen shows a text, the palette and the rows of
// the screen buffer the console shows, then, after the program has ended, the palette of the
// user's own buffer again.
//   console_probe.exe OUTPUT CODE_PAGE TEXT PROGRAM [ARGUMENTS...]
// CODE_PAGE 0 leaves the console's output code page as it is; another is set for the run and
// set back after it. OUTPUT gets lines "name=value": user-before, user-after and program, each
// the 16 colours as RRGGBB; kept, whether this console keeps a colour table set on a buffer
// at all; row1 to row25, the shown screen's text as UTF-8; status, the program's.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/windows/probe_start.hpp"

namespace {

std::string utf8Of(const std::wstring& wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

std::string paletteOf(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(buffer, &info)) return "unreadable";
    std::string colours;
    for (const COLORREF colour : info.ColorTable) {
        char part[8];
        std::snprintf(part, sizeof part, "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
        colours += (colours.empty() ? "" : ",") + std::string(part);
    }
    return colours;
}

// Whether a colour table set on a buffer reads back: wine 8's console drops it.
bool keepsColourTables() {
    const HANDLE scratch = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    GetConsoleScreenBufferInfoEx(scratch, &info);
    info.ColorTable[6] = RGB(0x12, 0x34, 0x56);
    SetConsoleScreenBufferInfoEx(scratch, &info);
    CONSOLE_SCREEN_BUFFER_INFOEX back{};
    back.cbSize = sizeof back;
    GetConsoleScreenBufferInfoEx(scratch, &back);
    CloseHandle(scratch);
    return back.ColorTable[6] == RGB(0x12, 0x34, 0x56);
}

std::wstring rowOf(HANDLE buffer, int row) {
    std::wstring text(80, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(buffer, text.data(), 80, COORD{0, static_cast<SHORT>(row)}, &read);
    text.resize(read);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    std::ofstream out(argv[1], std::ios::binary);
    const UINT codePage = static_cast<UINT>(std::atoi(argv[2]));
    const std::wstring wanted = probe::wideOf(argv[3]);

    const HANDLE own = GetStdHandle(STD_OUTPUT_HANDLE);
    out << "kept=" << (keepsColourTables() ? "yes" : "no") << "\n";
    out << "user-before=" << paletteOf(own) << "\n";
    const UINT codePageBefore = GetConsoleOutputCP();
    if (codePage != 0) SetConsoleOutputCP(codePage);

    const auto started = probe::startOnThisConsole(probe::commandLineOf(argv + 4, argc - 4));
    if (!started) return 3;
    const PROCESS_INFORMATION process = *started;
    bool seen = false;
    for (int tries = 0; tries < 600 && !seen; ++tries) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
        const HANDLE shown = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
        std::wstring screen;
        for (int row = 0; row < 25; ++row) screen += rowOf(shown, row) + L"\n";
        if (screen.find(wanted) != std::wstring::npos) {
            seen = true;
            out << "program=" << paletteOf(shown) << "\n";
            for (int row = 0; row < 25; ++row) out << "row" << row + 1 << "=" << utf8Of(rowOf(shown, row)) << "\n";
        }
        CloseHandle(shown);
    }
    out << "seen=" << (seen ? "yes" : "no") << "\n";
    out.flush();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    if (codePage != 0) SetConsoleOutputCP(codePageBefore);
    out << "user-after=" << paletteOf(own) << "\n";
    out << "status=" << status << "\n";
    return 0;
}
