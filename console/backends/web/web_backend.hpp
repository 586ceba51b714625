#pragma once
// The platform in a web page: the page draws the cells, feeds the keys it maps from the
// browser's key events, keeps time by its monotonic clock and plays the beep through its
// audio. Every wait yields the page's thread until a key or the time comes.

#include "console/backends/core/backend_core.hpp"

namespace console {

class WebBackend final : public BackendCore, private ScreenPort, private InputPort, public ModuleStarter {
public:
    WebBackend();
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;
    Platform platform();
    // The frame shown last, which a click is read against.
    const Frame& shownFrame() const;
    // The page starts the module once this program has ended. What the ending program still
    // draws meanwhile is not shown: the page keeps the screen as handed over.
    void startModule(const ModuleStart& start) override;

private:
    void drawFrame(const Frame& frame, ViewSize size) override;
    void sound(const Note& note, MachineTime at) override;
    // The keys stay in the page's buffer, which outlives a chain, until the program takes
    // them, each whole; a wait of the page's ends on a key, a Ctrl+Break or the time. The
    // window always fits. So only the core's waits for a key and its sleeps ever block, which
    // the page's build counts on (CMakeLists.txt).
    std::optional<MachineTime> readKey(ArrivedInput& arrived) override;
    bool inputWaiting() override;
    bool block(MachineTime until, bool forInput) override;
    bool takeBreakKey() override;
    void discardInput(ArrivedInput& arrived) override;
    MachineTime time() override;

    bool showing_ = true;
};

}  // namespace console
