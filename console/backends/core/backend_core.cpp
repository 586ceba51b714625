/*
 * Serves the program's calls for frames, keys, waits and breaks through one screen port and one
 * input port. Input is pumped into a single queue, where a pointer event becomes keys once it
 * reaches the front, while a resize leads to a fresh size and a redraw. The calls share the last
 * frame and the flags telling whether it is held back or replaced by the request to enlarge the
 * window.
 */
#include "console/backends/core/backend_core.hpp"

#include <utility>
#include <vector>

#include "console/base/pointer_keys.hpp"

namespace console {

Platform BackendCore::platform(DisplayFacts facts, ModuleStarter* modules) {
    return Platform{*this, *this, *this, *this, std::move(facts), modules};
}

ViewSize BackendCore::size() {
    if (!size_) size_ = screen_.viewSize();
    return *size_;
}

bool BackendCore::takeIn() {
    input_.pump(arrived_);
    if (!std::exchange(arrived_.resized_, false)) return false;
    size_ = screen_.viewSize();
    screen_.forgetShown();
    // Cleared so that draw shows the request again for the new size if the window is still too
    // small.
    showingTooSmall_ = false;
    return true;
}

void BackendCore::handleInput() {
    if (takeIn()) draw();
    waitWhileTooSmall();
}

bool BackendCore::keysArrived() {
    turnPointers();
    return !arrived_.keys_.empty() || input_.inputWaiting();
}

void BackendCore::turnPointers() {
    auto& arrived = arrived_.keys_;
    while (!arrived.empty() && std::holds_alternative<PointerEvent>(arrived.front())) {
        const PointerEvent event = std::get<PointerEvent>(arrived.front());
        arrived.erase(arrived.begin());
        // The keys before it have acted: the pointer's keys are read against the frame they led to.
        if (!presented_) continue;
        const std::vector<KeyCode> keys = keysOfPointer(event, frame_);
        // The keys go in ahead of whatever came later, so the order of input is kept; an event
        // that gives no keys lets the loop go on to the next entry.
        arrived.insert(arrived.begin(), keys.begin(), keys.end());
    }
}

bool BackendCore::draw() {
    if (!presented_) return true;
    const ViewSize window = size();
    if (!window.fits()) {
        if (!showingTooSmall_) screen_.drawTooSmall(window);
        showingTooSmall_ = true;
        return false;
    }
    showingTooSmall_ = false;
    screen_.drawFrame(frame_, window);
    return true;
}

void BackendCore::waitWhileTooSmall() {
    if (!showingTooSmall_ || gaveWayToBreak_) return;
    while (!draw()) {
        // The break stays noted in breakSeen_, so a later takeBreak still reports it.
        if (breakPending()) {
            gaveWayToBreak_ = true;
            return;
        }
        input_.block(MachineTime::max(), false);
        takeIn();
    }
    // Typed at a screen nobody could see.
    discardKeys();
}

void BackendCore::present(const Frame& frame) {
    frame_ = frame;
    presented_ = true;
    // The new frame is stored before this, so a resize taken in here draws it and not its
    // predecessor.
    handleInput();
    heldBack_ = screen_.holdsBackForTypedKeys() && keysArrived();
    if (heldBack_) return;
    if (!draw()) waitWhileTooSmall();
}

void BackendCore::awaitShown(MachineTime atMost) {
    drawHeldBack();
    if (!showingTooSmall_) screen_.awaitShown(atMost);
}

void BackendCore::drawHeldBack() {
    if (!std::exchange(heldBack_, false)) return;
    if (!draw()) waitWhileTooSmall();
}

void BackendCore::redraw() {
    if (heldBack_) return;
    showingTooSmall_ = false;
    draw();
}

std::optional<KeyCode> BackendCore::takeKey() {
    handleInput();
    turnPointers();
    while (arrived_.keys_.empty()) {
        const std::optional<MachineTime> rest = input_.readKey(arrived_);
        const bool handedOver = !arrived_.keys_.empty();
        turnPointers();
        // Ends with a key at the front, or with nothing handed over and no time named to wait for;
        // in the second case the queue is empty and the caller gets nullopt.
        if (!arrived_.keys_.empty() || (!handedOver && !rest)) break;
        // A pointer that stands for no key: what came after it is read on.
        if (handedOver) continue;
        drawHeldBack();
        input_.block(*rest, true);
    }
    if (arrived_.keys_.empty()) return std::nullopt;
    const KeyCode key = std::get<KeyCode>(arrived_.keys_.front());
    arrived_.keys_.erase(arrived_.keys_.begin());
    return key;
}

bool BackendCore::keyWaiting() {
    handleInput();
    input_.lookAhead(arrived_);
    return keysArrived();
}

void BackendCore::waitForKey(MachineTime until) {
    while (!keyWaiting() && now() < until) {
        drawHeldBack();
        if (input_.block(until, true)) return;
    }
}

void BackendCore::sleepUntil(MachineTime time) {
    // The clock is tested after the input, so even a time already past takes in a resize and draws
    // a held-back frame once.
    for (;;) {
        handleInput();
        drawHeldBack();
        if (now() >= time) return;
        input_.block(time, false);
    }
}

bool BackendCore::breakPending() {
    if (!breakSeen_) breakSeen_ = input_.takeBreakKey();
    return breakSeen_;
}

// A break noted by breakPending is given first, and the port is not asked in that call.
bool BackendCore::takeBreak() { return std::exchange(breakSeen_, false) || input_.takeBreakKey(); }

void BackendCore::discardKeys() {
    input_.discardInput(arrived_);
    arrived_.keys_.clear();
}

std::vector<KeyCode> BackendCore::takeArrivedKeys() {
    input_.pump(arrived_);
    // What a pointer did stays with the screen it was done on.
    std::vector<KeyCode> keys;
    for (const auto& input : std::exchange(arrived_.keys_, {}))
        if (const KeyCode* key = std::get_if<KeyCode>(&input)) keys.push_back(*key);
    return keys;
}

}  // namespace console
