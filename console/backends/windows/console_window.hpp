#pragma once
// The platform in a Windows console, on the classic console API: a screen buffer of its own,
// drawn a row at a time with only the rows that changed, keys read as console input events,
// Ctrl+C and Ctrl+Break taken by the control handler as the PC's Ctrl+Break, and the beep
// queue played as the console's tones. The glyphs are the PC's, or ASCII where the console's
// code page draws frames two cells wide (consoleGlyphsFor). Every wait blocks on the
// console's input, the break event and the time, nothing else.
//
// The console is given back as found on every way out: the screen buffer that was active,
// the input mode, the title. Its code pages are never changed (only the console's UTF-16
// calls are used).

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/backends/core/backend_core.hpp"
#include "console/backends/windows/console_cells.hpp"
#include "console/base/access_options.hpp"

namespace console {

// The console as the program found it, and the state it runs in; given back by restore()
// or at the latest by the destructor, once.
class ConsoleSession {
public:
    // Raises nothing: a console that cannot be taken over is the caller's to refuse, with
    // started() false. With mouse, the console reports the mouse to the program.
    ConsoleSession(const std::wstring& title, bool mouse);
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    bool started() const { return buffer_ != INVALID_HANDLE_VALUE; }
    void restore();

    HANDLE input() const { return input_; }
    HANDLE buffer() const { return buffer_; }
    // Set by the control handler on Ctrl+C and Ctrl+Break, also when the console closes; it
    // wakes every wait.
    HANDLE wakeEvent() const { return wake_; }
    bool takeBreak();
    // The console is closing or the user logs off: everything is given back and the process
    // ends.
    [[noreturn]] void endOnClose();
    bool closing() const;

private:
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE originalOutput_ = INVALID_HANDLE_VALUE;
    HANDLE buffer_ = INVALID_HANDLE_VALUE;
    HANDLE wake_ = nullptr;
    DWORD inputMode_ = 0;
    std::wstring title_;
    bool restored_ = false;
};

// The beep queue's notes as the console's tones, played one after another by a thread of
// their own, so that the program never waits for a tone.
class ToneSpeaker {
public:
    ToneSpeaker();
    ~ToneSpeaker();
    void play(const Note& note);
    // Ends the tones: the one playing is the last.
    void stop();

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Note> notes_;
    bool ending_ = false;
    std::thread player_;
};

class ConsoleWindowBackend final : public BackendCore, private ScreenPort, private InputPort, public ModuleStarter {
public:
    // The session must outlive the backend. With the screen reader's option the console's
    // cursor stands on the selected item whenever a list is shown.
    ConsoleWindowBackend(ConsoleSession& session, const AccessOptions& options);
    Platform platform();

    // A chain starts the module beside this program on the same console; the module draws
    // the screen it is handed in a screen buffer of its own. This program waits as its keeper,
    // then gives the console back and ends with the module's status. Keys typed ahead and
    // not yet taken go back to the console for the module.
    void startModule(const ModuleStart& start) override;

private:
    ViewSize viewSize() override;
    // Writes only the rows that changed.
    void drawFrame(const Frame& frame, ViewSize size) override;
    void drawTooSmall(ViewSize size) override;
    void forgetShown() override;
    void sound(const Note& note, MachineTime at) override;
    // Hands over every input event the console holds: its keys, the mouse's presses and
    // wheel, and a new window size, which
    // the buffer follows, so that nothing scrolls. The console's input is then no longer
    // signalled, so that a wait for time alone is not woken by keys that wait.
    void pump(ArrivedInput& arrived) override;
    // Waits for the console's input, the break event and the time.
    bool block(MachineTime until, bool forInput) override;
    bool takeBreakKey() override;
    void discardInput(ArrivedInput& arrived) override;
    MachineTime time() override { return clock_.now(); }
    // The keys taken in but not by the program, back into the console's input.
    void giveKeysBack();

    ConsoleSession& session_;
    const AccessOptions options_;
    MonotonicClock clock_;
    ToneSpeaker tones_;
    const ConsoleGlyphs glyphs_;
    std::vector<ConsoleRow> shown_;  // empty: nothing known, the next frame is drawn whole
    std::optional<std::pair<int, int>> shownCursor_;
    std::uint32_t buttonsHeld_ = 0;  // the mouse's, after its last event
};

}  // namespace console
