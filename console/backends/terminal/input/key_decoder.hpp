#pragma once
// Turns the bytes a terminal sends into PC key codes: ordinary keys as one character, the
// cursor and function keys as 0 and the PC scan code, typed UTF-8 letters as their code
// page 437 byte. Both the CSI and the SS3 forms of the key sequences are known, and so are
// the terminal's own key strings from its terminfo entry. Where the terminal is asked to report
// the mouse, its reports (SGR, ESC [ < b ; x ; y M, and the older ESC [ M b x y) become pointer
// events: a press of the main button and the wheel; releases, motion and other buttons are
// dropped.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/backends/terminal/input/cursor_report.hpp"
#include "console/base/platform.hpp"
#include "console/base/pointer_event.hpp"

namespace console {

// A key string from the terminal's description and the key it stands for.
struct KeySequence {
    std::string bytes;
    KeyCode key;
};

// The length of a device status report at the start of the bytes, ESC [ digits n, or 0: the
// terminal's answer to a status question, taken out of the input wherever it stands.
std::size_t statusReportAt(std::span<const std::uint8_t> bytes);

// What the terminal sent, decoded: a key, or what the mouse did on the screen.
using TerminalInput = std::variant<KeyCode, PointerEvent>;

class KeyDecoder {
public:
    // An Esc with nothing after it for this long is the Esc key itself, not the start of a
    // sequence: short enough that a lone Esc reaches the program well within 50 ms. Over a
    // slow line the wait is made longer (setEscapeTimeout), up to kLongestEscapeTimeout.
    static constexpr std::chrono::milliseconds kEscapeTimeout{25};
    static constexpr std::chrono::milliseconds kLongestEscapeTimeout{500};
    // No key sequence is longer; the bytes of a longer one are dropped as they come, so that
    // a flood of parameter bytes costs time in proportion to its length.
    static constexpr std::size_t kLongestSequence = 32;

    // With mouseReports, the terminal has been asked to report the mouse: its reports are
    // decoded; without, they are bytes like any others (the older form is no sequence at all).
    explicit KeyDecoder(std::vector<KeySequence> terminalKeys = {}, bool mouseReports = false);

    void feed(std::span<const std::uint8_t> bytes, MachineTime now);
    // The next key, if the bytes so far make one. A beginning that could still grow into a
    // longer sequence waits until kEscapeTimeout after the last byte fed, and is then taken
    // as it stands. Bytes that make no key (unknown sequences, reports, a sequence longer than
    // kLongestSequence) are dropped.
    std::optional<KeyCode> take(MachineTime now);
    // The same, with the mouse's reports among the keys, in the order they came.
    std::optional<TerminalInput> takeInput(MachineTime now);
    // Takes the mouse's reports that stand first among the bytes waiting, whole, and gives the
    // pointer events among them (a release or motion gives none); what follows them stays.
    std::vector<PointerEvent> takeMouseReports();
    // Whether bytes wait that have not become a key yet.
    bool pending() const { return !bytes_.empty(); }
    std::size_t pendingCount() const { return bytes_.size(); }
    // The first of them (pending() must hold).
    std::uint8_t front() const { return bytes_.front(); }
    // Takes them all out as they came.
    std::vector<std::uint8_t> takeBytes() {
        std::vector<std::uint8_t> bytes(bytes_.begin(), bytes_.end());
        clear();
        return bytes;
    }
    // Whether the bytes waiting are the beginning of a sequence that could still grow.
    bool incomplete() const;
    // When an incomplete beginning will be taken as it stands.
    MachineTime deadline() const { return lastFeed_ + escapeTimeout_; }
    // The Esc wait for a line whose round trip takes that long: twice it, within 25 and 500 ms.
    static MachineTime escapeTimeoutFor(MachineTime roundTrip);
    // A wait brought within 25 and 500 ms, as every Esc wait is.
    static MachineTime clampedEscapeTimeout(MachineTime wait);
    void setEscapeTimeout(MachineTime timeout) { escapeTimeout_ = timeout; }
    MachineTime escapeTimeout() const { return escapeTimeout_; }
    // The cursor position reports among the bytes fed, taken out as they come, wherever they
    // stand among keys; never one from row 1, which is F3 with a modifier key.
    std::vector<CursorReport> takeReports() { return std::exchange(reports_, {}); }
    // When the device status reports (ESC [ n n, the answer to ESC [ 5 n) among the bytes
    // fed came, taken out as they come.
    std::vector<MachineTime> takeStatusReports() { return std::exchange(statusReports_, {}); }
    void clear() {
        bytes_.clear();
        droppingSequence_ = false;
    }

private:
    struct Match {
        enum Kind { none, key, pointer, skip, needMore } kind;
        std::size_t length = 0;
        KeyCode code{};
        PointerEvent event{};
        bool mouseReport = false;  // the bytes are a report of the mouse's
    };
    Match match() const;
    Match matchTerminalKeys() const;
    Match matchEscape() const;
    Match matchOlderMouseReport() const;
    Match matchUtf8() const;
    Match timedOut() const;
    void dropRestOfSequence();
    void takeOutReports(MachineTime now);

    std::vector<KeySequence> terminalKeys_;
    bool mouseReports_;
    std::deque<std::uint8_t> bytes_;
    MachineTime lastFeed_{0};
    MachineTime escapeTimeout_ = kEscapeTimeout;
    std::vector<CursorReport> reports_;
    std::vector<MachineTime> statusReports_;
    // The rest of an overlong sequence is still coming: its parameter and intermediate bytes
    // and its final byte are dropped.
    bool droppingSequence_ = false;
};

}  // namespace console
