// The keyboard, the tick-counted pause and the beep queue that plays in the background.
#include <algorithm>
#include <cstdint>

#include "console/base/rounding.hpp"
#include "console/machine/console.hpp"

namespace console {

namespace {
std::string keyText(const KeyCode& key) {
    if (key.extended()) return std::string{'\0', static_cast<char>(key.scan)};
    return std::string(1, static_cast<char>(key.character));
}

constexpr MachineTime kNever = MachineTime::max();
}  // namespace

MachineTime Console::nextSoundEvent() const {
    for (const auto& queued : beepQueue_)
        if (!queued.played) return queued.start;
    return beepQueue_.empty() ? kNever : beepQueue_.front().start + beepQueue_.front().note.length();
}

void Console::serviceSound() {
    if (beepQueue_.empty()) return;
    const MachineTime now = platform_.clock.now();
    for (auto& queued : beepQueue_) {
        if (queued.played) continue;
        if (queued.start > now) break;
        platform_.speaker.play(queued.note, queued.start);
        queued.played = true;
    }
    while (!beepQueue_.empty() && beepQueue_.front().played &&
           beepQueue_.front().start + beepQueue_.front().note.length() <= now)
        beepQueue_.pop_front();
}

bool Console::presentForPoll() {
    const Frame shown = visibleFrame();
    platform_.display.present(shown);
    const int biosMode = biosVideoMode();
    const bool changed = clockRead_ || polled_ != shown || polledBiosMode_ != biosMode;
    if (changed) {
        polled_ = shown;
        polledBiosMode_ = biosMode;
    }
    clockRead_ = false;
    return changed;
}

void Console::waitAfterEmptyPoll(bool pure) {
    // In a pure wait nothing the program can observe changes until a key comes, so the wait
    // lasts until then (or until a note is due). Otherwise it ends at the next tick, so that
    // a loop that watches the clock sees every tick.
    const MachineTime nextTick = startOfTick(tickAt(platform_.clock.now()) + 1);
    platform_.keys.waitForKey(std::min(pure ? kNever : nextTick, nextSoundEvent()));
    serviceSound();
}

// Both polls: the first empty one returns at once, the next empty one in a row waits in the
// kernel. It is a pure wait when nothing was shown and the clock was not read in between.
// A poll that found input is never empty, though the input made no key (a report, a key no
// code stands for): the next poll looks again at once.
std::string Console::readKey() {
    serviceSound();
    const bool observed = presentForPoll();
    bool input = platform_.keys.keyWaiting();
    std::optional<KeyCode> key = platform_.keys.takeKey();
    if (!key && !input && lastPollEmpty_) {
        waitAfterEmptyPoll(!observed);
        input = platform_.keys.keyWaiting();
        key = platform_.keys.takeKey();
    }
    lastPollEmpty_ = !key && !input;
    return key ? keyText(*key) : std::string();
}

bool Console::keyWaiting() {
    serviceSound();
    const bool observed = presentForPoll();
    // The key is left where it is, so that a key the program never reads stays for whatever
    // runs after it.
    bool waiting = platform_.keys.keyWaiting();
    if (!waiting && lastPollEmpty_) {
        waitAfterEmptyPoll(!observed);
        waiting = platform_.keys.keyWaiting();
    }
    lastPollEmpty_ = !waiting;
    return waiting;
}

std::uint32_t Console::tickCount() {
    clockRead_ = true;
    // A count of 32 bits, as the timer's was: it starts again at 0 after 7.5 years.
    return static_cast<std::uint32_t>(tickAt(platform_.clock.now()));
}

void Console::pause(double seconds) {
    if (!(seconds >= 0 && seconds <= 86400)) raiseError(error::kIllegalArgument);
    std::int64_t count = roundHalfAwayFromZero(seconds * kTicksPerSecond);
    present();
    platform_.display.awaitShown(std::chrono::duration_cast<MachineTime>(std::chrono::duration<double>(seconds)));
    clockRead_ = true;  // the program sees the time pass
    while (count > 0) {
        const std::uint64_t tick = tickAt(platform_.clock.now());
        std::uint64_t now = tick;
        while (now == tick) {
            platform_.clock.sleepUntil(std::min(startOfTick(tick + 1), nextSoundEvent()));
            serviceSound();
            now = tickAt(platform_.clock.now());
        }
        // Every tick that passed counts, also those a late wake-up slept through (a page in a
        // hidden tab, whose timers the browser slows), as the timer's interrupt counted them.
        count -= static_cast<std::int64_t>(now - tick);
    }
}

void Console::beep() {
    serviceSound();
    while (beepQueue_.size() >= kBeepQueueCapacity) {
        platform_.clock.sleepUntil(nextSoundEvent());
        serviceSound();
    }
    const MachineTime now = platform_.clock.now();
    const Note note;
    MachineTime start = now;
    if (!beepQueue_.empty()) start = std::max(now, beepQueue_.back().start + beepQueue_.back().note.length());
    beepQueue_.push_back(QueuedNote{note, start, false});
    serviceSound();
}

}  // namespace console
