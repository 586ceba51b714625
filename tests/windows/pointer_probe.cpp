// Starts the converter on this console, as a user would from a prompt, and uses the mouse on it
// as the console reports a mouse: once the main menu shows, the console's input mode and the
// cursor are read, the wheel is turned down over its third item and a press and release written on
// its fifth item ("Oppervlakte"), each into the console's input, the bar's row and the cursor
// read after each; then Esc and a key at the credits end it, and the input mode is read again.
//   pointer_probe.exe OUTPUT PROGRAM
// OUTPUT gets lines "name=value": mode-before, mode-during and mode-after (the input mode in
// hexadecimal), cursor-menu, cursor-wheel and cursor-press (row,column from 1), bar-menu,
// bar-wheel and bar-press (the menu row the bar is on, 0 for none), seen and status.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/windows/probe_start.hpp"

namespace {

// The menu's items stand on rows 10 to 17, the bar from column 4, white on red.
constexpr SHORT kFirstItemRow = 10, kLastItemRow = 17, kBarColumn = 4;
constexpr WORD kBarAttribute = 0x4F;

HANDLE shownBuffer() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(value));
    return text;
}

DWORD inputMode() {
    DWORD mode = 0;
    GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
    return mode;
}

std::string cursorOf(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return "unknown";
    return std::to_string(info.dwCursorPosition.Y + 1) + "," + std::to_string(info.dwCursorPosition.X + 1);
}

int barRowOf(HANDLE buffer) {
    for (SHORT row = kFirstItemRow; row <= kLastItemRow; ++row) {
        WORD attribute = 0;
        DWORD read = 0;
        ReadConsoleOutputAttribute(buffer, &attribute, 1, COORD{kBarColumn, static_cast<SHORT>(row - 1)}, &read);
        if (read == 1 && attribute == kBarAttribute) return row;
    }
    return 0;
}

bool screenShows(const std::wstring& wanted) {
    const HANDLE shown = shownBuffer();
    std::wstring screen;
    for (SHORT row = 0; row < 25; ++row) {
        std::wstring text(80, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(shown, text.data(), 80, COORD{0, row}, &read);
        screen += text + L"\n";
    }
    CloseHandle(shown);
    return screen.find(wanted) != std::wstring::npos;
}

void writeInput(const INPUT_RECORD* records, DWORD count) {
    DWORD written = 0;
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records, count, &written);
}

INPUT_RECORD mouse(SHORT row, SHORT column, DWORD buttons, DWORD flags) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = COORD{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
    record.Event.MouseEvent.dwButtonState = buttons;
    record.Event.MouseEvent.dwEventFlags = flags;
    return record;
}

INPUT_RECORD key(WORD virtualKey, wchar_t character, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    return record;
}

void pressKey(WORD virtualKey, wchar_t character) {
    const INPUT_RECORD both[] = {key(virtualKey, character, true), key(virtualKey, character, false)};
    writeInput(both, 2);
}

// Gives the program time to take what was written and draw what follows: until the bar's row
// is the wanted one, or two seconds.
int barAfter(int wanted) {
    int row = 0;
    for (int tries = 0; tries < 40; ++tries) {
        Sleep(50);
        const HANDLE shown = shownBuffer();
        row = barRowOf(shown);
        CloseHandle(shown);
        if (row == wanted) break;
    }
    return row;
}

std::string shownCursor() {
    const HANDLE shown = shownBuffer();
    const std::string cursor = cursorOf(shown);
    CloseHandle(shown);
    return cursor;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::ofstream out(argv[1], std::ios::binary);
    out << "mode-before=" << hex(inputMode()) << "\n";

    const auto started = probe::startOnThisConsole(probe::commandLineOf(argv + 2, 1));
    if (!started) return 3;
    const PROCESS_INFORMATION process = *started;
    bool seen = false;
    for (int tries = 0; tries < 600 && !seen; ++tries) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
        seen = screenShows(L"Preposities") && barAfter(kFirstItemRow) == kFirstItemRow;
    }
    out << "seen=" << (seen ? "yes" : "no") << "\n";
    if (seen) {
        out << "mode-during=" << hex(inputMode()) << "\n";
        out << "bar-menu=" << barAfter(kFirstItemRow) << "\n";
        out << "cursor-menu=" << shownCursor() << "\n";
        // The wheel turned back (down) once over the third item.
        const INPUT_RECORD wheel = mouse(12, 8, static_cast<DWORD>(static_cast<WORD>(-120)) << 16, MOUSE_WHEELED);
        writeInput(&wheel, 1);
        out << "bar-wheel=" << barAfter(kFirstItemRow + 1) << "\n";
        out << "cursor-wheel=" << shownCursor() << "\n";
        // The main button pressed and let go on the fifth item.
        const INPUT_RECORD click[] = {mouse(14, 8, FROM_LEFT_1ST_BUTTON_PRESSED, 0), mouse(14, 8, 0, 0)};
        writeInput(click, 2);
        out << "bar-press=" << barAfter(kFirstItemRow + 4) << "\n";
        out << "cursor-press=" << shownCursor() << "\n";
        pressKey(VK_ESCAPE, 0x1B);
        for (int tries = 0; tries < 100 && !screenShows(L"Programmeur"); ++tries) Sleep(50);
        pressKey('X', L'x');
    }
    out.flush();
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    out << "mode-after=" << hex(inputMode()) << "\n";
    out << "status=" << status << "\n";
    return 0;
}
