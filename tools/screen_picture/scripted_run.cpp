#include "tools/screen_picture/scripted_run.hpp"

#include "console/backends/headless/headless_backend.hpp"

namespace screen_picture {

namespace {

// Thrown when the script's time is up.
struct PictureMoment {};

// The backend's clock and keys, which stop the program at the picture's moment, even when it
// sleeps through a pause then rather than waiting for a key.
class StoppingTime final : public console::TickClock, public console::KeySource {
public:
    StoppingTime(console::HeadlessBackend& backend, std::optional<console::MachineTime> stopAt)
        : backend_(backend), stopAt_(stopAt) {}

    console::MachineTime now() override { return backend_.now(); }
    void sleepUntil(console::MachineTime time) override {
        if (stopAt_ && time > *stopAt_) {
            backend_.sleepUntil(*stopAt_);
            throw PictureMoment{};
        }
        backend_.sleepUntil(time);
    }
    void waitForKey(console::MachineTime until) override {
        if (stopAt_ && until > *stopAt_) {
            backend_.waitForKey(*stopAt_);
            if (!backend_.keyWaiting() && backend_.now() >= *stopAt_) throw PictureMoment{};
            return;
        }
        backend_.waitForKey(until);
    }
    std::optional<console::KeyCode> takeKey() override { return backend_.takeKey(); }
    bool keyWaiting() override { return backend_.keyWaiting(); }
    bool takeBreak() override { return backend_.takeBreak(); }
    void discardKeys() override { backend_.discardKeys(); }

private:
    console::HeadlessBackend& backend_;
    std::optional<console::MachineTime> stopAt_;
};

}  // namespace

ScriptedOutcome runScripted(const console::ProgramBody& program, const KeyScript& script) {
    console::HeadlessBackend backend;
    for (const TimedKey& key : script.keys) backend.typeKeyAt(key.at, key.key);
    StoppingTime time(backend, script.pictureAt);
    console::Platform platform{backend, time, time, backend, backend.platform().facts, &backend};
    // A chain ends the run where the module would start. The screen is taken then: the
    // program's own ending afterwards would put the display back into its start mode.
    std::optional<console::CellGrid> atChain;
    backend.onModuleStart([&](const console::ModuleStart&) { atChain = backend.shownCells(); });

    ScriptedOutcome outcome;
    try {
        outcome.errorReport = console::runProgram(platform, program).errorReport;
    } catch (const console::KeysExhausted&) {
        // The program waits for a key past the script: the screen it waits on is the picture.
    } catch (const PictureMoment&) {
        // The script's closing WAIT is over.
    }
    outcome.screen = atChain.value_or(backend.shownCells());
    return outcome;
}

}  // namespace screen_picture
