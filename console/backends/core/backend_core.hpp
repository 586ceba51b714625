#pragma once
// The console's platform ports, once for every backend, over the backend's screen port and
// input port: the last frame and when it is drawn, the wait while the window is too small,
// the keys handed over and not yet taken, the break key, the waits and the beep.

#include <optional>
#include <vector>

#include "console/backends/core/input_port.hpp"
#include "console/backends/core/screen_port.hpp"
#include "console/base/platform.hpp"

namespace console {

class BackendCore : public Display, public KeySource, public TickClock, public Speaker {
public:
    // The ports must outlive the core; it asks nothing of them before the first call.
    BackendCore(ScreenPort& screen, InputPort& input) : screen_(screen), input_(input) {}
    Platform platform(DisplayFacts facts, ModuleStarter* modules);

    void present(const Frame& frame) override;
    // Not while the window is too small, where nothing of the frame is on its way.
    void awaitShown(MachineTime atMost) override;
    std::optional<KeyCode> takeKey() override;
    bool keyWaiting() override;
    void waitForKey(MachineTime until) override;
    bool takeBreak() override;
    void discardKeys() override;
    MachineTime now() override { return input_.time(); }
    void sleepUntil(MachineTime time) override;
    void play(const Note& note, MachineTime at) override { screen_.sound(note, at); }

protected:
    // The last frame the program presented, drawn or not; none before the first.
    const Frame* lastFrame() const { return presented_ ? &frame_ : nullptr; }
    bool showingTooSmall() const { return showingTooSmall_; }
    // Draws the frame held back for keys typed ahead, before a wait or an end.
    void drawHeldBack();
    // The screen port forgot what it shows: the last frame is drawn whole again, unless it is
    // held back.
    void redraw();
    // Every key handed over and not taken, for a chain that gives them back.
    std::vector<KeyCode> takeArrivedKeys();

private:
    ViewSize size();
    // Pumps the port; true when the window was resized.
    bool takeIn();
    // Pumps, draws again after a resize, and waits while the window is too small.
    void handleInput();
    bool keysArrived();
    // The pointer's events first in line become the keys they stand for.
    void turnPointers();
    // Draws the last frame; false when the window is too small for it (the request is shown).
    bool draw();
    // While the window is too small the program waits, its state untouched, until the
    // screen fits; keys typed meanwhile are dropped, not queued. A Ctrl+Break meanwhile lets
    // it go on to its end undrawn.
    void waitWhileTooSmall();
    // Whether Ctrl+Break is pressed, leaving it for takeBreak.
    bool breakPending();

    ScreenPort& screen_;
    InputPort& input_;
    ArrivedInput arrived_;
    Frame frame_;
    bool presented_ = false;
    std::optional<ViewSize> size_;  // asked again on every resize
    // The last frame is not drawn yet: a key typed ahead was there to be taken first.
    bool heldBack_ = false;
    bool showingTooSmall_ = false;
    // A Ctrl+Break came while waiting for the window to be enlarged: no more waits for it.
    bool gaveWayToBreak_ = false;
    bool breakSeen_ = false;
};

}  // namespace console
