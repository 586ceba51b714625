#pragma once
// Whole runs of the converter on the headless backend. The keys come from a script, one
// after the other a tenth of a second apart, starting when the title window has gone; a run
// stops where the converter ends, or where it waits for a key the script does not give, and
// the test then looks at the screen as it was shown.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backends/headless/headless_backend.hpp"
#include "console/base/cp437.hpp"
#include "console/base/standard_library.hpp"
#include "console/run/program.hpp"
#include "convert/convert_program.hpp"
#include "tests/support/screen_dump.hpp"

namespace convert::testing {

using namespace std::chrono_literals;

namespace keys {
inline constexpr console::KeyCode up{0, console::scan::kUp};
inline constexpr console::KeyCode down{0, console::scan::kDown};
inline constexpr console::KeyCode left{0, console::scan::kLeft};
inline constexpr console::KeyCode f1{0, console::scan::kF1};
inline constexpr console::KeyCode enter{13, 0};
inline constexpr console::KeyCode esc{27, 0};
inline constexpr console::KeyCode space{32, 0};
inline constexpr console::KeyCode backspace{8, 0};
}  // namespace keys

// The menu items as the main menu lists them.
enum MenuItem { kTemperature = 1, kNumberBases, kDistance, kWeight, kArea, kVolume, kSpeed, kPrefixes };

// Every distinct screen the display was asked to show, with the moment it was shown.
class RecordingDisplay final : public console::Display {
public:
    struct Shown {
        console::MachineTime at;
        console::CellGrid cells;
    };
    RecordingDisplay(console::HeadlessBackend& backend) : backend_(backend) {}
    void present(const console::Frame& frame) override {
        backend_.present(frame);
        if (shown_.empty() || shown_.back().cells != frame.cells) shown_.push_back({backend_.now(), frame.cells});
    }
    const std::vector<Shown>& shown() const { return shown_; }

private:
    console::HeadlessBackend& backend_;
    std::vector<Shown> shown_;
};

// The UTF-8 text of columns first to last of a row of cells.
inline std::string textOf(const console::CellGrid& cells, int row, int first = 1, int last = console::kColumns) {
    return console::cp437ToUtf8(cells.characters(row, first, last));
}

// The cells a UTF-8 text takes on the screen: one for each character.
inline int cellCount(std::string_view utf8) {
    int count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

class ConvertRun {
public:
    // The title window stands for 55 ticks, a little over three seconds.
    static constexpr console::MachineTime kAfterTitle = 4s;
    static constexpr console::MachineTime kKeyGap = 100ms;

    explicit ConvertRun(console::DisplayFacts facts = {}) : backend_(std::move(facts)), display_(backend_) {}
    // A failing test leaves what it saw where KAM_SCREEN_DUMP_DIR says.
    ~ConvertRun() { console::testing::dumpScreenOnFailure(backend_); }

    // --- The script
    ConvertRun& press(console::KeyCode key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            backend_.typeKeyAt(next_, key);
            next_ += kKeyGap;
        }
        return *this;
    }
    ConvertRun& type(std::string_view characters) {
        for (const char c : characters) press(console::KeyCode{static_cast<std::uint8_t>(c), 0});
        return *this;
    }
    // A click or a tap on a cell, and the wheel turned over one, as the keys are.
    ConvertRun& point(int row, int column, console::PointerAction action = console::PointerAction::press,
                      int times = 1) {
        for (int i = 0; i < times; ++i) {
            backend_.pointAt(next_, console::PointerEvent{row, column, action});
            next_ += kKeyGap;
        }
        return *this;
    }
    // Keys that arrive at the same moment, as typed ahead while the converter is busy.
    ConvertRun& together(std::initializer_list<console::KeyCode> keys) {
        for (const auto& key : keys) backend_.typeKeyAt(next_, key);
        next_ += kKeyGap;
        return *this;
    }
    ConvertRun& pauseFor(console::MachineTime time) {
        next_ += time;
        return *this;
    }
    ConvertRun& at(console::MachineTime time) {
        next_ = time;
        return *this;
    }
    // Moves the menu bar from item 1 to the item and opens it.
    ConvertRun& open(int menuItem) { return press(keys::down, menuItem - 1).press(keys::enter); }

    // --- The run
    ConvertRun& run() {
        console::Platform platform{display_, backend_, backend_, backend_, backend_.platform().facts, &backend_};
        try {
            outcome_ = console::runProgram(platform, runConvert);
        } catch (const console::KeysExhausted&) {
            outcome_.reset();
        }
        return *this;
    }
    bool ended() const { return outcome_.has_value(); }
    const console::ProgramOutcome& outcome() const { return *outcome_; }

    // --- What was shown
    const console::CellGrid& cells() const { return backend_.shownCells(); }
    const std::optional<console::ScreenList>& list() const { return backend_.shownList(); }
    const std::vector<console::LegendKey>& legend() const { return backend_.shownLegend(); }
    std::string text(int row, int first = 1, int last = console::kColumns) const {
        return textOf(cells(), row, first, last);
    }
    std::uint8_t character(int row, int column) const { return backend_.shownCharacter(row, column); }
    std::uint8_t attribute(int row, int column) const { return backend_.shownAttribute(row, column); }
    std::string statusLine() const { return text(25); }
    const std::vector<RecordingDisplay::Shown>& shown() const { return display_.shown(); }
    std::size_t beeps() const { return backend_.playedNotes().size(); }
    std::size_t keysLeft() const { return backend_.keysLeft(); }
    console::HeadlessBackend& backend() { return backend_; }

private:
    console::HeadlessBackend backend_;
    RecordingDisplay display_;
    console::MachineTime next_ = kAfterTitle;
    std::optional<console::ProgramOutcome> outcome_;
};

// The rows of two screens that differ, cell for cell, as readable text.
inline std::string differingRows(const console::CellGrid& a, const console::CellGrid& b, int firstRow,
                                 int lastRow) {
    std::string report;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (!console::equalRanges(a.rowBytes(row), b.rowBytes(row)))
            report += "row " + std::to_string(row) + ":\n  " + textOf(a, row) + "\n  " + textOf(b, row) + "\n";
    }
    return report;
}

// The status lines as the converter writes them, as UTF-8.
namespace status {
inline std::string centred(int blanks, std::string_view text) {
    return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text) +
           std::string(static_cast<std::size_t>(blanks), ' ');
}
inline const std::string entry = centred(31, "Voer een waarde in");
inline const std::string space = centred(32, "<SPATIE> vervolg");
inline const std::string range =
    centred(6, "Betrouwbaar bereik: 0..32767, 0..7FFF, 0..111111111111111, 0..77777") + " ";
inline const std::string pick =
    "      ↑↓ kiezen       │     ◄─┘ uitvoeren     │     <ESC> vorig menu            ";
inline const std::string menu = "  Door: KAM-redactie▐ ↑↓ kiezen │ ◄─┘ start │ <ESC> stop▌Uitgave: KAM-diskette  ";
}  // namespace status

}  // namespace convert::testing
