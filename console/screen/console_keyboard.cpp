// The keyboard, the tick-counted pause and the beep queue that plays in the background.
#include <algorithm>
#include <cmath>

#include "console/screen/console.hpp"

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

void Console::waitForKeyOrSound() {
    // Up to the next tick, or sooner when a note is due: a program polling in a loop then
    // sleeps in the kernel between its polls.
    const MachineTime nextTick = startOfTick(tickAt(platform_.clock.now()) + 1);
    platform_.keys.waitForKey(std::min(nextTick, nextSoundEvent()));
    serviceSound();
}

std::string Console::readKey() {
    serviceSound();
    present();
    std::optional<KeyCode> key = platform_.keys.takeKey();
    if (!key && lastPollEmpty_) {
        waitForKeyOrSound();
        key = platform_.keys.takeKey();
    }
    lastPollEmpty_ = !key;
    return key ? keyText(*key) : std::string();
}

bool Console::keyWaiting() {
    serviceSound();
    present();
    // The key is left where it is, so that a key the program never reads stays for whatever
    // runs after it.
    bool waiting = platform_.keys.keyWaiting();
    if (!waiting && lastPollEmpty_) {
        waitForKeyOrSound();
        waiting = platform_.keys.keyWaiting();
    }
    lastPollEmpty_ = !waiting;
    return waiting;
}

void Console::pause(double seconds) {
    if (!(seconds >= 0 && seconds <= 86400)) raiseError(error::kIllegalArgument);
    long count = std::lround(seconds * kTicksPerSecond);
    present();
    while (count > 0) {
        const std::uint32_t tick = tickAt(platform_.clock.now());
        while (tickAt(platform_.clock.now()) == tick) {
            platform_.clock.sleepUntil(std::min(startOfTick(tick + 1), nextSoundEvent()));
            serviceSound();
        }
        --count;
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
