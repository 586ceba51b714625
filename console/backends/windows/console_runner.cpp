#include "console/run/backend_runner.hpp"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/backends/windows/console_window.hpp"
#include "console/base/access_options.hpp"
#include "console/run/program_ending.hpp"
#include "console/system/windows_names.hpp"

namespace console {

namespace {
constexpr int kNotOnAConsole = 2;

// The program's own name, as the file it was started from names it. The path may be longer
// than MAX_PATH: the buffer grows until the whole of it fits.
std::wstring programName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) name.resize(name.size() - 4);
    return name;
}

// A line on standard error: through the console's UTF-16 call where it is the console, so
// that its code page does not matter; as the bytes of UTF-8 where it is a file or a pipe.
void writeErrorLine(const std::wstring& line) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0, written = 0;
    const std::wstring text = line + L"\r\n";
    if (GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = utf8OfWide(text);
    WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// A console the system opened for this program alone (a double-click in Explorer) closes the
// moment the program ends. There an error report waits for a key, so that it can be read; a
// console shared with a shell, or with the keeper that chained to this program, stays.
bool consoleOfItsOwn(bool chained) {
    DWORD processes[4];
    const DWORD count = GetConsoleProcessList(processes, 4);
    return count != 0 && count <= (chained ? 2u : 1u);
}

void waitForAKey() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const std::wstring prompt = L"Press a key to close this window.";
    DWORD done = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), prompt.c_str(), static_cast<DWORD>(prompt.size()), &done, nullptr);
    // Keys typed at the program's screen are not the answer.
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record{};
    while (ReadConsoleInputW(input, &record, 1, &done) && done == 1) {
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL) break;
    }
}

int refuse(std::string_view why) {
    writeErrorLine(programName() + L": " + wideOfUtf8(why));
    return kNotOnAConsole;
}

int run(const ChainHandover* handover, const ProgramBody& body) {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) || !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return refuse("standard input and standard output must be the console");
    const AccessOptions options = accessOptionsFromEnvironment();
    bool refused = false;
    const ProgramOutcome outcome = outcomeOutsideTheBody([&] {
        ConsoleSession session(programName(), options.mouse);
        refused = !session.started();
        if (refused) return ProgramOutcome{};
        ConsoleWindowBackend backend(session, options);
        const ProgramOutcome ended = handover ? runChainedProgram(backend.platform(), *handover, body)
                                              : runProgram(backend.platform(), body);
        session.restore();
        return ended;
    });
    if (refused) return refuse("the console cannot be taken over");
    // After the console is given back, so that the report outlives the screen.
    for (const std::string& line : endingLines(outcome, utf8OfWide(programName()))) writeErrorLine(wideOfUtf8(line));
    if (outcome.errorReport && consoleOfItsOwn(handover != nullptr)) waitForAKey();
    return outcome.exitStatus;
}
}  // namespace

int runOnBackend(const ProgramBody& body) { return run(nullptr, body); }

int runChainedOnBackend(const ChainHandover& handover, const ProgramBody& body) { return run(&handover, body); }

}  // namespace console
