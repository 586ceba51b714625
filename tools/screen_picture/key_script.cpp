/*
 * Turns the text of a key script into keys with times counted from the start of the run.
 * parseKeyScript cuts the text at blanks and tries each word as a wait, then as a named key, and
 * types it out otherwise. Waits are held back until the next key uses them up, or until the text
 * ends and they set the picture's time.
 */
#include "tools/screen_picture/key_script.hpp"

#include <fast_float/fast_float.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

namespace screen_picture {

namespace {

// Matches the whole word and its case, so "enter" is no named key and is typed as five characters.
std::optional<console::KeyCode> namedKey(std::string_view word) {
    struct Named {
        std::string_view name;
        console::KeyCode key;
    };
    static constexpr Named kNamed[] = {
        {"ENTER", {13, 0}}, {"ESC", {27, 0}}, {"SPACE", {32, 0}},
        {"BKSP", {8, 0}},   {"UP", {0, console::scan::kUp}},  {"DOWN", {0, console::scan::kDown}},
    };
    for (const auto& named : kNamed)
        if (named.name == word) return named.key;
    return std::nullopt;
}

console::MachineTime waitOf(std::string_view seconds) {
    // The condition below is written as a negated range so that NaN, for which both comparisons
    // are false, is refused too. The end check refuses trailing characters, as in "4s".
    double value = -1;
    const auto [end, failure] = fast_float::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
    if (failure != std::errc{} || end != seconds.data() + seconds.size() || !(value >= 0 && value <= 86400))
        throw std::invalid_argument("WAIT wants a number of seconds from 0 to 86400, not \"" + std::string(seconds) +
                                    "\"");
    // Rounded, not cut off, so that a product just below a whole microsecond does not lose one.
    return std::chrono::microseconds(std::llround(value * 1e6));
}

}  // namespace

KeyScript parseKeyScript(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n";
    constexpr std::string_view kWait = "WAIT=";
    KeyScript script;
    // Waits since the last key; they count from that key rather than from the gap after it.
    std::optional<console::MachineTime> waited;
    const auto lastKey = [&] { return script.keys.empty() ? console::MachineTime{0} : script.keys.back().at; };
    // A held wait replaces the usual gap. "A WAIT=1 WAIT=2 B C" puts A at 0, B at 3 s and C at 3.1
    // s.
    const auto add = [&](console::KeyCode key) {
        const console::MachineTime at =
            waited ? lastKey() + *waited : script.keys.empty() ? console::MachineTime{0} : lastKey() + kKeyGap;
        script.keys.push_back({at, key});
        waited.reset();
    };
    for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = text.find_first_not_of(kBlanks, at)) {
        // find_first_of gives npos for the last word, which min turns into the end of the text.
        const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end;
        if (word.starts_with(kWait)) {
            waited = waited.value_or(console::MachineTime{0}) + waitOf(word.substr(kWait.size()));
        } else if (const auto key = namedKey(word)) {
            add(*key);
        } else {
            for (const char c : word) add(console::KeyCode{static_cast<std::uint8_t>(c), 0});
        }
    }
    // Still set only if no key followed the last wait, since add clears it.
    if (waited) script.pictureAt = lastKey() + *waited;
    return script;
}

}  // namespace screen_picture
