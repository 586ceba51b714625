/*
 * Plays a script of keys, pointer events and breaks to the program and records the notes it
 * sounds, on a clock that moves only when it is set or the program waits. Scripted input lies in a
 * queue sorted by time and is due once the clock reaches it; the core then draws it out through
 * pump and readKey. A plain sleep jumps to its end, a wait for input to the next key or break if
 * that comes sooner.
 */
#include "console/backends/headless/headless_backend.hpp"

#include <algorithm>

#include "console/base/cp437.hpp"
#include "console/system/module_start.hpp"

namespace console {

// The object is both ports of its own core. BackendCore is built before the port bases, which
// works because its constructor only stores the references.
HeadlessBackend::HeadlessBackend(DisplayFacts facts) : BackendCore(*this, *this), facts_(std::move(facts)) {}

Platform HeadlessBackend::platform() { return BackendCore::platform(facts_, this); }

void HeadlessBackend::startModule(const ModuleStart& start) {
    if (lookAtStart_) return lookAtStart_(start);
    becomeModule(start.name, start.program, start.handover, start.where);
}

void HeadlessBackend::addKey(MachineTime at, std::variant<KeyCode, PointerEvent> input) {
    // Kept in order of arrival; keys scripted for the same moment keep the order given.
    auto position = std::upper_bound(keys_.begin(), keys_.end(), at,
                                     [](MachineTime t, const ScriptedKey& k) { return t < k.at; });
    // With entries at 5, 5 and 8, a new one at 5 goes in just before the 8.
    keys_.insert(position, ScriptedKey{at, input});
}

void HeadlessBackend::typeKeys(std::string_view characters) {
    for (const char c : characters) addKey(now_, KeyCode{static_cast<std::uint8_t>(c), 0});
}

void HeadlessBackend::typeKey(KeyCode key) { addKey(now_, key); }
void HeadlessBackend::typeExtended(std::uint8_t scanCode) { addKey(now_, KeyCode{0, scanCode}); }
void HeadlessBackend::typeKeyAt(MachineTime at, KeyCode key) { addKey(at, key); }
void HeadlessBackend::pointAt(MachineTime at, PointerEvent event) { addKey(at, event); }
void HeadlessBackend::pressBreakAt(MachineTime at) { breaks_.push_back(at); }

const Frame& HeadlessBackend::shown() const {
    static const Frame blank;
    return lastFrame() ? *lastFrame() : blank;
}

std::string HeadlessBackend::shownText(int row, int firstColumn, int lastColumn) const {
    return cp437ToUtf8(shown().cells.characters(row, firstColumn, lastColumn));
}

std::string HeadlessBackend::shownRow(int row) const { return shownText(row, 1, kColumns); }

void HeadlessBackend::pump(ArrivedInput& arrived) {
    while (inputWaiting() && std::holds_alternative<PointerEvent>(keys_.front().input)) readKey(arrived);
}

std::optional<MachineTime> HeadlessBackend::readKey(ArrivedInput& arrived) {
    if (!inputWaiting()) return std::nullopt;
    const auto& input = keys_.front().input;
    if (const KeyCode* key = std::get_if<KeyCode>(&input)) arrived.key(*key);
    else arrived.pointer(std::get<PointerEvent>(input));
    keys_.pop_front();
    // The idle limit in block counts from the last input handed over.
    lastActivity_ = now_;
    return std::nullopt;
}

bool HeadlessBackend::inputWaiting() { return !keys_.empty() && keys_.front().at <= now_; }

bool HeadlessBackend::block(MachineTime until, bool forInput) {
    if (!forInput) {
        now_ = std::max(now_, until);
        return true;
    }
    // Stops a program that keeps polling with short waits after the script has run dry. With the
    // last input at 2 minutes and a limit of 10, such a wait still passes at 12 minutes and throws
    // after that.
    if (keys_.empty() && breaks_.empty() && now_ - lastActivity_ > idleLimit_) throw KeysExhausted();
    MachineTime wakeUp = until;
    if (!keys_.empty()) wakeUp = std::min(wakeUp, keys_.front().at);
    for (const MachineTime at : breaks_)
        if (at > now_) wakeUp = std::min(wakeUp, at);  // one already due waits for a print
    if (wakeUp == MachineTime::max()) {
        // A wait for a key alone, and the script has none left: it would last for ever.
        now_ = std::max(now_, lastActivity_ + idleLimit_);
        throw KeysExhausted();
    }
    // At 2 s, with a key at 5 s, a break at 3 s and a wait until 10 s, the clock goes to 3 s. If
    // the wake-up time is already past, it stands still.
    now_ = std::max(now_, wakeUp);
    return true;
}

bool HeadlessBackend::takeBreakKey() {
    // The breaks are kept in the order scripted, not by time, so the whole list is searched; one
    // call takes one break.
    auto due = std::find_if(breaks_.begin(), breaks_.end(), [&](MachineTime at) { return at <= now_; });
    if (due == breaks_.end()) return false;
    breaks_.erase(due);
    return true;
}

void HeadlessBackend::discardInput(ArrivedInput&) {
    while (inputWaiting()) keys_.pop_front();
}

void HeadlessBackend::sound(const Note& note, MachineTime at) { notes_.push_back(PlayedNote{note, at}); }

}  // namespace console
