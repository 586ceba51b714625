#include "console/backends/windows/console_window.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/backends/windows/console_keys.hpp"
#include "console/backends/windows/console_pointer.hpp"
#include "console/base/pc_palette.hpp"
#include "console/backends/core/too_small_request.hpp"
#include "console/system/module_beside.hpp"

namespace console {

namespace {
// What the control handler, on a thread of the system's, shares with the program.
std::atomic<bool> breakPressed{false};
std::atomic<bool> consoleClosing{false};
std::atomic<HANDLE> wakeHandle{nullptr};
// The one session, for a crash to give the console back.
std::atomic<ConsoleSession*> activeSession{nullptr};

// The flag is set before the event, so that a wait ended by the event already finds it. Returning
// TRUE for a break keeps the system's default handler from ending the process.
BOOL WINAPI onControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            breakPressed = true;
            SetEvent(wakeHandle.load());
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The program gives the console back and ends; the system ends it anyway a few
            // seconds after this returns.
            consoleClosing = true;
            SetEvent(wakeHandle.load());
            // Once a close event's handler returns, the system may end the process, so this thread
            // holds back while the program's own thread sees the flag in handleResize and calls
            // endOnClose.
            Sleep(4000);
            return TRUE;
        default: return FALSE;
    }
}

// The exchange takes the pointer out, so that the crash and abort paths cannot both restore the
// session. The search then continues, and the crash is handled as it would be otherwise.
LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
    if (ConsoleSession* session = activeSession.exchange(nullptr)) session->restore();
    return EXCEPTION_CONTINUE_SEARCH;
}

// An abort (std::terminate's among them) ends the program without an exception the system
// sees: the C library's signal for it gives the console back first.
void onAbort(int) {
    if (ConsoleSession* session = activeSession.exchange(nullptr)) session->restore();
}

// Times are in microseconds: 1500 left gives (1500 + 999) / 1000 = 2 ms, and a time already past
// gives 0. The cap of a day may end a wait early, which the callers' loops make good by waiting
// again.
DWORD millisecondsUntil(MachineTime now, MachineTime until) {
    if (until == MachineTime::max()) return INFINITE;
    const auto left = std::max(until - now, MachineTime(0));
    // Rounded up, so that a wait never ends before its time; at most a day.
    const auto milliseconds = (left.count() + 999) / 1000;
    return static_cast<DWORD>(std::min<std::int64_t>(milliseconds, 86400000));
}

// The PC's 16 colours on the program's own buffer; the user's buffer keeps its palette.
// Windows 10's console shows colour 6 as dark yellow and 7 as a lighter grey otherwise.
void setPcPalette(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(buffer, &info)) return;
    for (std::size_t index = 0; index < kPcPalette.size(); ++index) {
        const Rgb& colour = kPcPalette[index];
        info.ColorTable[index] = RGB(colour.red, colour.green, colour.blue);
    }
    // Windows reads the window's right and bottom back as the last cell, but takes them as
    // one past it: unchanged, the window would shrink by a cell each way. A console that
    // takes them as read (wine's) refuses the larger window.
    ++info.srWindow.Right;
    ++info.srWindow.Bottom;
    if (SetConsoleScreenBufferInfoEx(buffer, &info)) return;
    --info.srWindow.Right;
    --info.srWindow.Bottom;
    SetConsoleScreenBufferInfoEx(buffer, &info);
}

std::wstring consoleTitle() {
    std::wstring title(1024, L'\0');
    const DWORD length = GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
    title.resize(length);
    return title;
}
}  // namespace

ConsoleSession::ConsoleSession(const std::wstring& title, bool mouse) {
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    originalOutput_ = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD outputMode = 0;
    if (!GetConsoleMode(input_, &inputMode_) || !GetConsoleMode(originalOutput_, &outputMode)) return;
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake_) return;
    buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE) return;
    // The cursor as the console showed it.
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(originalOutput_, &cursor)) SetConsoleCursorInfo(buffer_, &cursor);
    setPcPalette(buffer_);
    // The buffer as large as the window, so that nothing scrolls.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(originalOutput_, &info)) {
        const SHORT columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
        const SHORT rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
        SetConsoleScreenBufferSize(buffer_, COORD{columns, rows});
    }
    title_ = consoleTitle();
    wakeHandle = wake_;
    breakPressed = false;
    SetConsoleCtrlHandler(onControl, TRUE);
    // Keys, window sizes and, unless it is left to the console, the mouse as events; Ctrl+C to
    // the handler; no quick-edit selection with the mouse, which would stop the program's
    // output while it lasts.
    SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                               (mouse ? ENABLE_MOUSE_INPUT : 0));
    SetConsoleActiveScreenBuffer(buffer_);
    SetConsoleTitleW(title.c_str());
    activeSession = this;
    SetUnhandledExceptionFilter(onCrash);
    std::signal(SIGABRT, onAbort);
}

// restore() takes the control handler off before the event it signals is closed.
ConsoleSession::~ConsoleSession() {
    restore();
    if (wake_) CloseHandle(wake_);
}

void ConsoleSession::restore() {
    // buffer_ keeps its value after it is closed, so started() stays true and restored_ is what
    // prevents a second round.
    if (restored_ || !started()) return;
    restored_ = true;
    ConsoleSession* self = this;
    // Clears the pointer only if it still names this session; after a crash or abort it is already
    // null. The local copy is needed because a failed exchange overwrites it.
    activeSession.compare_exchange_strong(self, nullptr);
    SetConsoleActiveScreenBuffer(originalOutput_);
    SetConsoleMode(input_, inputMode_);
    SetConsoleTitleW(title_.c_str());
    CloseHandle(buffer_);
    SetConsoleCtrlHandler(onControl, FALSE);
}

bool ConsoleSession::takeBreak() { return breakPressed.exchange(false); }
bool ConsoleSession::closing() const { return consoleClosing.load(); }

// ExitProcess does not unwind the stack, so the session's destructor would not run and the console
// is restored first.
void ConsoleSession::endOnClose() {
    restore();
    ExitProcess(128 + 1);
}

// player_ is the last member declared, so the mutex, queue and flag exist before the thread uses
// them.
ToneSpeaker::ToneSpeaker() : player_([this] { run(); }) {}

ToneSpeaker::~ToneSpeaker() { stop(); }

// Returns at once when the thread is already joined, as in the destructor after an earlier stop.
// Otherwise queued notes are dropped, and the join lasts until the current tone ends.
void ToneSpeaker::stop() {
    if (!player_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        notes_.clear();
    }
    wake_.notify_one();
    player_.join();
}

void ToneSpeaker::play(const Note& note) {
    {
        std::lock_guard lock(mutex_);
        notes_.push_back(note);
    }
    wake_.notify_one();
}

void ToneSpeaker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !notes_.empty(); });
        if (ending_) return;
        const Note note = notes_.front();
        notes_.pop_front();
        // Unlocked while the tone sounds, so that play() can add notes without waiting for it.
        lock.unlock();
        // The console's tones span 37 to 32767 Hz; a note outside them is a rest.
        const double hertz = note.frequencyHz();
        const auto milliseconds = static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(note.length()).count());
        // Rounded to the nearest whole hertz, 440.6 to 441. A rest sleeps for the note's length,
        // which keeps the following notes in time.
        if (hertz >= 37 && hertz <= 32767) Beep(static_cast<DWORD>(hertz + 0.5), milliseconds);
        else Sleep(milliseconds);
        lock.lock();
    }
}

ConsoleWindowBackend::ConsoleWindowBackend(ConsoleSession& session, const AccessOptions& options)
    : BackendCore(*this, *this),
      session_(session),
      options_(options),
      glyphs_(consoleGlyphsFor(GetConsoleOutputCP(), glyphChoice())) {}

Platform ConsoleWindowBackend::platform() { return BackendCore::platform(DisplayFacts{}, this); }

void ConsoleWindowBackend::giveKeysBack() {
    std::vector<INPUT_RECORD> records;
    for (const KeyCode& key : takeArrivedKeys()) {
        const ConsoleKeyEvent event = consoleKeyEventOf(key);
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = TRUE;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = event.virtualKey;
        record.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(event.character);
        record.Event.KeyEvent.dwControlKeyState = event.controlState;
        records.push_back(record);
    }
    DWORD written = 0;
    if (!records.empty())
        WriteConsoleInputW(session_.input(), records.data(), static_cast<DWORD>(records.size()), &written);
}

// The keys go back before the module starts, so that it can read them. _Exit runs no destructors
// and need not flush streams, hence the explicit stop, restore and flush before it.
void ConsoleWindowBackend::startModule(const ModuleStart& start) {
    giveKeysBack();
    const int status = runModuleBeside(start.name, start.program, start.handover, start.where);
    tones_.stop();
    session_.restore();
    std::fflush(nullptr);
    std::_Exit(status);
}

ViewSize ConsoleWindowBackend::viewSize() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(session_.buffer(), &info)) return ViewSize{};
    return ViewSize{info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1};
}

void ConsoleWindowBackend::pump(ArrivedInput& arrived) {
    if (session_.closing()) session_.endOnClose();
    INPUT_RECORD records[64];
    DWORD waiting = 0;
    bool resized = false;
    while (GetNumberOfConsoleInputEvents(session_.input(), &waiting) && waiting > 0) {
        DWORD read = 0;
        if (!ReadConsoleInputW(session_.input(), records, 64, &read) || read == 0) break;
        for (DWORD i = 0; i < read; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                resized = true;
                continue;
            }
            // With the mouse left to the console, events someone wrote into its input are none either.
            if (record.EventType == MOUSE_EVENT && options_.mouse) {
                const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
                const ConsoleMouseEvent event{mouse.dwMousePosition.X, mouse.dwMousePosition.Y, mouse.dwButtonState,
                                              mouse.dwEventFlags};
                const std::uint32_t heldBefore = std::exchange(buttonsHeld_, buttonsHeldAfter(event, buttonsHeld_));
                if (const auto pointer = pointerEventOf(event, heldBefore)) arrived.pointer(*pointer);
                continue;
            }
            if (record.EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            const auto code = pcKeyOf(ConsoleKeyEvent{key.bKeyDown != 0, key.wVirtualKeyCode,
                                                      static_cast<char16_t>(key.uChar.UnicodeChar),
                                                      key.dwControlKeyState});
            if (!code) continue;
            for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) arrived.key(*code);
        }
    }
    if (!resized) return;
    const ViewSize size = viewSize();
    SetConsoleScreenBufferSize(session_.buffer(), COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)});
    arrived.resize();
}

void ConsoleWindowBackend::discardInput(ArrivedInput& arrived) { pump(arrived); }

void ConsoleWindowBackend::forgetShown() {
    shown_.clear();
    shownCursor_.reset();
}

void ConsoleWindowBackend::drawTooSmall(ViewSize size) {
    forgetShown();
    const DWORD cells = static_cast<DWORD>(std::max(size.rows, 0) * std::max(size.columns, 0));
    DWORD written = 0;
    FillConsoleOutputCharacterW(session_.buffer(), L' ', cells, COORD{0, 0}, &written);
    FillConsoleOutputAttribute(session_.buffer(), 0x07, cells, COORD{0, 0}, &written);
    const std::vector<std::string> lines = tooSmallRequest(size, size);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        // The request is ASCII.
        const std::wstring text(lines[line].begin(), lines[line].end());
        WriteConsoleOutputCharacterW(session_.buffer(), text.c_str(), static_cast<DWORD>(text.size()),
                                     COORD{0, static_cast<SHORT>(line)}, &written);
    }
}

void ConsoleWindowBackend::drawFrame(const Frame& frame, ViewSize) {
    const std::vector<ConsoleRow> rows = consoleRowsOf(frame, glyphs_);
    for (int row = 0; row < kRows; ++row) {
        const auto index = static_cast<std::size_t>(row);
        if (!shown_.empty() && shown_[index] == rows[index]) continue;
        CHAR_INFO cells[kColumns];
        for (int column = 0; column < kColumns; ++column) {
            const ConsoleCell& cell = rows[index][static_cast<std::size_t>(column)];
            cells[column].Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
            cells[column].Attributes = cell.attributes;
        }
        SMALL_RECT area{0, static_cast<SHORT>(row), kColumns - 1, static_cast<SHORT>(row)};
        WriteConsoleOutputW(session_.buffer(), cells, COORD{kColumns, 1}, COORD{0, 0}, &area);
    }
    shown_ = rows;
    const std::pair cursor = cursorShown(frame, options_);
    if (shownCursor_ != cursor) {
        SetConsoleCursorPosition(session_.buffer(),
                                 COORD{static_cast<SHORT>(cursor.second - 1), static_cast<SHORT>(cursor.first - 1)});
        shownCursor_ = cursor;
    }
}

bool ConsoleWindowBackend::block(MachineTime until, bool) {
    // Input that waits has been taken in by now, so the console's input is signalled only by
    // what comes next.
    const HANDLE handles[2] = {session_.wakeEvent(), session_.input()};
    WaitForMultipleObjects(2, handles, FALSE, millisecondsUntil(time(), until));
    return false;
}

bool ConsoleWindowBackend::takeBreakKey() { return session_.takeBreak(); }

void ConsoleWindowBackend::sound(const Note& note, MachineTime) { tones_.play(note); }

}  // namespace console
