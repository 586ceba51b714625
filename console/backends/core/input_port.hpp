#pragma once
// What a backend takes in, as the backend core asks for it: keys, what a pointer did, the
// news of a resize and the break key, the waits, and the clock they wait by. A port hands keys over as they
// arrive where it can (a console's input events), or one at a time as the program takes
// them where they must stay where they are until then (a terminal's bytes, which a program
// that never reads them leaves to what runs next; a page's buffer, which outlives a chain).

#include <chrono>
#include <optional>
#include <variant>
#include <vector>

#include "console/base/platform.hpp"
#include "console/base/pointer_event.hpp"

namespace console {

// What a port has handed over and the program has not taken yet, in the order it came.
class ArrivedInput {
public:
    void key(KeyCode key) { keys_.push_back(key); }
    // What a pointer did: the keys it stands for are read against the screen shown when the
    // program comes to it, after the keys before it have acted.
    void pointer(const PointerEvent& event) { keys_.push_back(event); }
    // The window's size changed, or what it shows may be gone (a terminal resumed).
    void resize() { resized_ = true; }

private:
    friend class BackendCore;
    std::vector<std::variant<KeyCode, PointerEvent>> keys_;  // a few at a time: taken from the front
    bool resized_ = false;
};

class InputPort {
public:
    // Hands over what has arrived, reading nothing that should stay where it is.
    virtual void pump(ArrivedInput&) {}
    // The program takes a key and none has been handed over: hands over the next if input
    // makes one. Gives the time until which the rest of what came may still come (an Esc
    // that may begin a sequence), for the core to wait until then and ask again.
    virtual std::optional<MachineTime> readKey(ArrivedInput&) { return std::nullopt; }
    // The program looks whether a key waits: hands over what may be read for that, and only
    // that (a pointer's reports that come first).
    virtual void lookAhead(ArrivedInput&) {}
    // Whether input waits that may make a key, left where it is.
    virtual bool inputWaiting() { return false; }
    // Waits until the time or, with forInput, until input comes; a port wakes for its own
    // events too. True where the wait ends only on something the program sees (a key, a
    // break, the time), so that the core does not wait again before the program looks.
    virtual bool block(MachineTime until, bool forInput) = 0;
    // Whether Ctrl+Break was pressed since the last call.
    virtual bool takeBreakKey() { return false; }
    // Throws away the input that waits; what else comes with it goes to arrived.
    virtual void discardInput(ArrivedInput&) {}
    // The machine time, which the waits wait by.
    virtual MachineTime time() = 0;

protected:
    // Never owned through the port.
    ~InputPort() = default;
};

// The machine time of a backend on a real machine: the monotonic clock's since it was made.
class MonotonicClock {
public:
    MachineTime now() const {
        return std::chrono::duration_cast<MachineTime>(std::chrono::steady_clock::now() - epoch_);
    }

private:
    const std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
};

}  // namespace console
