#pragma once
// The headless backend: the whole platform in memory, for tests. Keys come from a script,
// the clock is virtual and jumps to whatever the program waits for (a 3-second pause costs
// no real time), and the speaker records each note with its virtual time. A chain's module
// takes the process's place, as a program's would, unless a test looks at the start instead.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/backends/core/backend_core.hpp"

namespace console {

// Thrown when the program waits for a key that the script will never give.
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("the program waits for a key the script does not give") {}
};

class HeadlessBackend final : public BackendCore, private ScreenPort, private InputPort, public ModuleStarter {
public:
    struct PlayedNote {
        Note note;
        MachineTime at;
    };

    explicit HeadlessBackend(DisplayFacts facts = {});
    Platform platform();

    // --- The script
    // Ordinary keys, one for each byte, waiting from now on.
    void typeKeys(std::string_view characters);
    void typeKey(KeyCode key);
    void typeExtended(std::uint8_t scanCode);
    // A key that arrives at a virtual time.
    void typeKeyAt(MachineTime at, KeyCode key);
    // A pointer's event at a virtual time: a click or a tap, the wheel.
    void pointAt(MachineTime at, PointerEvent event);
    void pressBreakAt(MachineTime at);
    // How long the program may wait for a key after the script has run dry.
    void setIdleLimit(MachineTime limit) { idleLimit_ = limit; }
    void setTime(MachineTime time) { now_ = time; }

    // --- What was shown and heard
    const CellGrid& shownCells() const { return shown().cells; }
    // The list the program took a choice from as it was last shown, if it took one.
    const std::optional<ScreenList>& shownList() const { return shown().list; }
    // The keys the status line named as it was last shown.
    const std::vector<LegendKey>& shownLegend() const { return shown().legend; }
    std::uint8_t shownCharacter(int row, int column) const { return shown().cells.character(row, column); }
    std::uint8_t shownAttribute(int row, int column) const { return shown().cells.attribute(row, column); }
    // A row's characters as UTF-8, every column, for readable assertions.
    std::string shownRow(int row) const;
    // Columns first to last of a row, as UTF-8.
    std::string shownText(int row, int firstColumn, int lastColumn) const;
    const std::vector<PlayedNote>& playedNotes() const { return notes_; }
    std::size_t keysLeft() const { return keys_.size(); }

    // --- A chain
    // The test is shown the module's start instead of the process becoming the module; the
    // chaining program then ends.
    void onModuleStart(std::function<void(const ModuleStart&)> look) { lookAtStart_ = std::move(look); }

    void startModule(const ModuleStart& start) override;

private:
    struct ScriptedKey {
        MachineTime at;
        std::variant<KeyCode, PointerEvent> input;
    };
    void addKey(MachineTime at, std::variant<KeyCode, PointerEvent> input);
    const Frame& shown() const;

    // The script's keys are handed over one at a time, as the program takes them, and its
    // pointer's events as they come, once the keys before them are; a wait for a key jumps
    // the clock to the next key, break or time, whichever is first.
    void pump(ArrivedInput& arrived) override;
    std::optional<MachineTime> readKey(ArrivedInput& arrived) override;
    bool inputWaiting() override;
    bool block(MachineTime until, bool forInput) override;
    bool takeBreakKey() override;
    void discardInput(ArrivedInput& arrived) override;
    MachineTime time() override { return now_; }
    void sound(const Note& note, MachineTime at) override;

    DisplayFacts facts_;
    MachineTime now_{0};
    MachineTime lastActivity_{0};
    MachineTime idleLimit_ = std::chrono::minutes(10);
    std::deque<ScriptedKey> keys_;
    std::vector<MachineTime> breaks_;
    std::vector<PlayedNote> notes_;
    std::function<void(const ModuleStart&)> lookAtStart_;
};

}  // namespace console
