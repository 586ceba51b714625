#pragma once
// The platform layer: what stood where the PC's video memory, keyboard, timer and speaker
// stood. The console keeps all state; a backend only shows the model and feeds keys, time
// and sound in.

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "console/base/cell_grid.hpp"
#include "console/base/error.hpp"
#include "console/base/key_code.hpp"
#include "console/base/screen_legend.hpp"
#include "console/base/screen_list.hpp"

namespace console {

// What a display is asked to show at one moment, and what a backend keeps of what it shows.
struct Frame {
    CellGrid cells;
    int cursorRow = 1;        // 1 to 25
    int cursorColumn = 1;     // 1 to 80
    int border = 0;           // colour 0 to 15
    bool monochrome = false;  // the monochrome text mode: attributes read as on a monochrome display
    std::optional<ScreenList> list = std::nullopt;  // the list the program takes a choice from, while it does
    std::vector<LegendKey> legend = {};  // the keys the status line names, while it shows them
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Machine time: microseconds since the platform's own epoch, never going back.
using MachineTime = std::chrono::microseconds;

class Display {
protected:
    ~Display() = default;  // never owned through the port

public:
    // Brings what the user sees up to date with the frame.
    virtual void present(const Frame& frame) = 0;
    // Waits, at most that long, until what was presented has reached the user, where the way
    // there is slow: a pause then counts from the screen it shows.
    virtual void awaitShown(MachineTime) {}
};

// The PC's timer clock: the time-of-day tick is it divided by 65536, a beep's pitch by the
// note's divisor.
inline constexpr std::int64_t kTimerHz = 1193182;
// The ticks of the 18.2 Hz time-of-day tick a pause counts for a second.
inline constexpr double kTicksPerSecond = 18.20648193359375;
// The ticks since the epoch at a time, and the time a tick starts, both exact.
std::uint64_t tickAt(MachineTime time);
MachineTime startOfTick(std::uint64_t tick);

class TickClock {
protected:
    ~TickClock() = default;  // never owned through the port

public:
    virtual MachineTime now() = 0;
    // Waits until the time has come, keys or not (keys meanwhile stay waiting).
    virtual void sleepUntil(MachineTime time) = 0;
};

class KeySource {
protected:
    ~KeySource() = default;  // never owned through the port

public:
    // Takes the next key, if one is there now.
    virtual std::optional<KeyCode> takeKey() = 0;
    // Whether a key is there, leaving it where it is. A terminal can only tell that input is
    // there, which may turn out to make no key (a report, a key no code stands for).
    virtual bool keyWaiting() = 0;
    // Blocks until a key is there or the time has come, whichever is first.
    virtual void waitForKey(MachineTime until) = 0;
    // Whether Ctrl+Break was pressed since the last call.
    virtual bool takeBreak() = 0;
    // Throws away every key that waits.
    virtual void discardKeys() = 0;
};

// One note of the beep queue: a divisor of the timer clock and a length in
// ticks of the 582.6 Hz sound clock.
struct Note {
    int divisor = 1492;
    int lengthInSoundTicks = 144;
    MachineTime length() const;
    double frequencyHz() const { return static_cast<double>(kTimerHz) / divisor; }
};

class Speaker {
protected:
    ~Speaker() = default;  // never owned through the port

public:
    // The note's turn in the queue has come at the given time.
    virtual void play(const Note& note, MachineTime at) = 0;
};

// What the machine's display can do, as the equipment byte and the video firmware tell it.
struct DisplayFacts {
    int displayType = 2;                  // bits 4 and 5 of the equipment byte
    bool hercules = false;                // mode 2 is the Hercules 720 x 348 graphics
    std::set<int> acceptedGraphicsModes;  // of 1, 2, 7 to 12
};

// A module a chain starts in the running program's place: its name as the chain opened it,
// its program, and everything the chaining program hands over.
struct ModuleStart {
    std::string_view name;
    std::span<const std::uint8_t> program;
    std::span<const std::uint8_t> handover;
    RaiseSite where;  // where a start that fails raises its error
};

// The port through which a chain starts the next module.
class ModuleStarter {
protected:
    ~ModuleStarter() = default;  // never owned through the port

public:
    // The backend's own part of the hand-over, for the module's backend to take over (a
    // terminal: the settings it found at the start and what it shows). Nothing by default.
    virtual std::vector<std::uint8_t> backendHandOver() const { return {}; }
    // Starts the module. Where the process becomes the module, this returns only by raising
    // the start's failure; where the module starts elsewhere (the page, a test), it returns
    // and the chaining program ends.
    virtual void startModule(const ModuleStart& start) = 0;
};

struct Platform {
    Display& display;
    KeySource& keys;
    TickClock& clock;
    Speaker& speaker;
    DisplayFacts facts;
    // How a chain starts a module: every backend gives one.
    ModuleStarter* modules = nullptr;
};

}  // namespace console
