// A terminal's capabilities from a terminfo entry of any strings, numbers and flags.
//
// The entry answers each capability asked for with a string of its own: any bytes, or text
// with terminfo's padding ("$<5>", "$<2.5*/>") put in anywhere. The capabilities read:
//   - no crash, whatever the strings (the cursor style's too, which goes through terminfo's
//     parameter formatting);
//   - no padding is left in a string the terminal is sent, and nothing but the padding is
//     taken out;
//   - the alternate screen is both strings or none, and the cursor style too;
//   - the entry's keys are each key string given, none left out, none added;
//   - a key string that the decoder can tell from the others (it starts with Esc, is no
//     longer than a sequence may be, holds no cursor position report, and no other key
//     string goes on from it), typed on its own or among the others, decodes as its key.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/backends/terminal/input/cursor_report.hpp"
#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/backends/terminal/probe/terminal_capabilities.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::KeyCode;
using console::KeySequence;
using console::fuzz::check;

// A string as the entry holds it, and as it reads without its padding when that is known.
struct EntryString {
    std::string text;
    std::string withoutPadding;
    bool known = false;
};

class FuzzedEntry final : public console::TerminfoEntry {
public:
    explicit FuzzedEntry(FuzzedDataProvider& input) : input_(input) {}

    std::string text(const char* capability) const override { return string(capability).text; }
    int number(const char*) const override { return input_.ConsumeIntegralInRange(-2, 300); }
    bool flag(const char*) const override { return input_.ConsumeBool(); }

    // The string given for the capability, the same each time it is asked for.
    const EntryString& string(const std::string& capability) const {
        const auto found = strings_.find(capability);
        if (found != strings_.end()) return found->second;
        return strings_[capability] = made();
    }
    const std::map<std::string, EntryString>& strings() const { return strings_; }

private:
    EntryString made() const {
        EntryString made;
        if (input_.ConsumeBool()) {
            made.text = input_.ConsumeRandomLengthString(48);
            made.withoutPadding = made.text;
            made.known = made.text.find("$<") == std::string::npos;
            return made;
        }
        // Text, with padding put in between its parts.
        const int parts = input_.ConsumeIntegralInRange(0, 4);
        for (int part = 0; part < parts; ++part) {
            const std::string text = input_.ConsumeRandomLengthString(12);
            made.text += text;
            made.withoutPadding += text;
            if (input_.ConsumeBool()) {
                static const char* const kDelays[] = {"5", "2.5", "10*", "3/", "1.5*/", "100"};
                made.text += std::string("$<") + kDelays[input_.ConsumeIntegralInRange(0, 5)] + ">";
            }
        }
        made.known = made.withoutPadding.find("$<") == std::string::npos;
        return made;
    }

    FuzzedDataProvider& input_;
    mutable std::map<std::string, EntryString> strings_;
};

std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        static const char kHex[] = "0123456789abcdef";
        out += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : std::string{'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
    return out;
}

// Each string the terminal is sent is the entry's without its padding.
void checkStrings(const console::TerminalCapabilities& caps, const FuzzedEntry& entry) {
    const auto sent = [&](const std::string& text, const char* capability, const std::string& otherwise) {
        const EntryString& given = entry.string(capability);
        if (!given.known) return;
        const std::string expected = given.withoutPadding.empty() ? otherwise : given.withoutPadding;
        check(text == expected, "a string is the entry's without its padding",
              std::string(capability) + ": " + shown(given.text) + " -> " + shown(text));
    };
    if (!caps.enterAlternateScreen.empty()) {
        sent(caps.enterAlternateScreen, "smcup", "");
        sent(caps.leaveAlternateScreen, "rmcup", "");
    }
    check(caps.enterAlternateScreen.empty() == caps.leaveAlternateScreen.empty(), "an alternate screen is both strings or none");
    sent(caps.resetRendition, "sgr0", "\x1b[0m");
    sent(caps.bell, "bel", "\a");
    sent(caps.cursorReportRequest, "u7", "");
    check(caps.underlineCursor.empty() == caps.defaultCursor.empty(), "a cursor style is both strings or none");

    // The key strings, as the entry's key capabilities ("k...") give them; kmous is the
    // start of the mouse's reports, which says that the terminal reports it, and no key.
    std::vector<std::string> given, taken;
    for (const auto& [capability, string] : entry.strings())
        if (capability.starts_with('k') && capability != "kmous" && string.known && !string.withoutPadding.empty())
            given.push_back(string.withoutPadding);
    for (const KeySequence& key : caps.keys) {
        check(!key.bytes.empty(), "no key string is empty");
        taken.push_back(key.bytes);
    }
    const bool allKnown = std::all_of(entry.strings().begin(), entry.strings().end(),
                                      [](const auto& string) { return string.second.known; });
    std::sort(given.begin(), given.end());
    std::sort(taken.begin(), taken.end());
    if (allKnown) check(given == taken, "the keys are the key strings given");
}

// Whether the decoder can tell the key string from the others.
bool decodable(const KeySequence& key, const std::vector<KeySequence>& keys) {
    const std::string& bytes = key.bytes;
    if (bytes.size() < 2 || bytes[0] != '\x1b' || bytes.size() > console::KeyDecoder::kLongestSequence) return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The terminal's reports are taken out of the input wherever they stand, before any key is
    // looked for.
    const std::span<const std::uint8_t> all(data, bytes.size());
    if (console::findCursorReport(all)) return false;
    for (std::size_t at = 0; at < all.size(); ++at)
        if (console::statusReportAt(all.subspan(at))) return false;
    return std::none_of(keys.begin(), keys.end(), [&](const KeySequence& other) {
        return other.bytes.size() > bytes.size() && other.bytes.starts_with(bytes);
    });
}

// The key a key string decodes as: the first key given for those bytes.
KeyCode keyOf(const std::string& bytes, const std::vector<KeySequence>& keys) {
    return std::find_if(keys.begin(), keys.end(), [&](const KeySequence& key) { return key.bytes == bytes; })->key;
}

std::vector<KeyCode> decoded(const std::vector<KeySequence>& keys, const std::string& typed) {
    console::KeyDecoder decoder(keys);
    const console::MachineTime now{1000000};
    decoder.feed({reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()}, now);
    std::vector<KeyCode> out;
    while (const auto key = decoder.take(now)) out.push_back(*key);
    return out;
}

std::string describe(const std::vector<KeyCode>& keys) {
    std::string text;
    for (const KeyCode key : keys) text += std::to_string(key.character) + ":" + std::to_string(key.scan) + " ";
    return text;
}

void checkKeys(const std::vector<KeySequence>& keys) {
    std::string all;
    std::vector<KeyCode> expected;
    for (const KeySequence& key : keys) {
        if (!decodable(key, keys)) continue;
        const KeyCode code = keyOf(key.bytes, keys);
        const std::vector<KeyCode> got = decoded(keys, key.bytes);
        check(got == std::vector<KeyCode>{code}, "a key string decodes as its key",
              shown(key.bytes) + " -> " + describe(got) + "of " + std::to_string(keys.size()) + " keys");
        all += key.bytes;
        expected.push_back(code);
    }
    const std::vector<KeyCode> got = decoded(keys, all);
    check(got == expected, "key strings typed one after the other decode as their keys", shown(all) + " -> " + describe(got));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string term = input.ConsumeBool() ? "xterm-256color" : input.ConsumeRandomLengthString(16);
    FuzzedEntry entry(input);
    const console::TerminalCapabilities caps = console::capabilitiesFromEntry(entry, term);
    checkStrings(caps, entry);
    checkKeys(caps.keys);
    return 0;
}
