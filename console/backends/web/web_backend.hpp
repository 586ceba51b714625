#pragma once
// The platform in a web page: the page draws the cells, feeds the keys it maps from the
// browser's key events, keeps time by its monotonic clock and plays the beep through its
// audio. Every wait yields the page's thread until a key or the time comes.

#include "console/base/platform.hpp"

namespace console {

class WebBackend final : public Display, public KeySource, public TickClock, public Speaker {
public:
    WebBackend();
    Platform platform();
    // After a chain has handed the screen over, what the ending program still draws is not
    // shown: the page keeps the screen as handed over until the module takes it.
    void stopShowing() { showing_ = false; }

    void present(const Frame& frame) override;
    std::optional<KeyCode> takeKey() override;
    bool keyWaiting() override;
    void waitForKey(MachineTime until) override;
    bool takeBreak() override;
    void discardKeys() override;
    MachineTime now() override;
    void sleepUntil(MachineTime time) override;
    void play(const Note& note, MachineTime at) override;

private:
    bool showing_ = true;
};

}  // namespace console
