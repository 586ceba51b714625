#pragma once
// The platform in a web page: the page draws the cells, feeds the keys it maps from the
// browser's key events, keeps time by its monotonic clock and plays the beep through its
// audio. Every wait yields the page's thread until a key or the time comes.

#include "console/base/platform.hpp"

namespace console {

class WebBackend final : public Display, public KeySource, public TickClock, public Speaker, public ModuleStarter {
public:
    WebBackend();
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;
    Platform platform();
    // The frame shown last, which a click is read against.
    const Frame& shownFrame() const { return shown_; }
    void present(const Frame& frame) override;
    std::optional<KeyCode> takeKey() override;
    bool keyWaiting() override;
    void waitForKey(MachineTime until) override;
    bool takeBreak() override;
    void discardKeys() override;
    MachineTime now() override;
    void sleepUntil(MachineTime time) override;
    void play(const Note& note, MachineTime at) override;
    // The page starts the module once this program has ended. What the ending program still
    // draws meanwhile is not shown: the page keeps the screen as handed over.
    void startModule(const ModuleStart& start) override;

private:
    bool showing_ = true;
    Frame shown_;
};

}  // namespace console
