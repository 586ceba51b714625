// The Windows console's key events as PC keys, on any event and any key code.
//
// Any event (any code, character, control state, down or let go): no crash; what comes out
// is nothing or a key the PC keyboard has (a character, or a cursor or function key, Shift+Tab
// or Ctrl+@); a key let go gives nothing, but for a character composed with Alt. A key that
// comes out goes back into the console's input as an event that gives that same key.
// Any key code (a character, or 0 and any scan code): the event made for it gives the key again, or nothing for a scan code this
// keyboard has no key for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console/backends/windows/console_keys.hpp"
#include "tests/fuzz/fuzz_checks.hpp"
#include "tests/fuzz/pc_keys.hpp"

namespace {

using console::ConsoleKeyEvent;
using console::KeyCode;
using console::fuzz::aKeyOfThePc;
using console::fuzz::check;

constexpr std::uint16_t kAltKey = 0x12;

std::string describe(const ConsoleKeyEvent& event, std::optional<KeyCode> key) {
    return "down " + std::to_string(event.down) + " code " + std::to_string(event.virtualKey) + " character " +
           std::to_string(static_cast<unsigned>(event.character)) + " state " + std::to_string(event.controlState) +
           " -> " + (key ? std::to_string(key->character) + ":" + std::to_string(key->scan) : "nothing");
}

void anyEvent(const ConsoleKeyEvent& event) {
    const std::optional<KeyCode> key = console::pcKeyOf(event);
    const std::string detail = describe(event, key);
    if (!key) return;
    check(aKeyOfThePc(*key), "only keys a PC keyboard has", detail);
    check(event.down || (event.virtualKey == kAltKey && event.character != 0),
          "a key let go gives nothing but a character composed with Alt", detail);
    const ConsoleKeyEvent back = console::consoleKeyEventOf(*key);
    check(console::pcKeyOf(back) == key, "a key put back gives the same key", detail + " back " + describe(back, console::pcKeyOf(back)));
}

void anyKey(KeyCode key) {
    const ConsoleKeyEvent event = console::consoleKeyEventOf(key);
    const std::optional<KeyCode> got = console::pcKeyOf(event);
    if (aKeyOfThePc(key))
        check(got == key, "a key put back gives the same key", describe(event, got));
    else
        check(!got, "a scan code with no key gives nothing", describe(event, got));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ConsoleKeyEvent event;
    event.down = input.ConsumeBool();
    event.virtualKey = input.ConsumeIntegral<std::uint16_t>();
    event.character = input.ConsumeIntegral<char16_t>();
    event.controlState = input.ConsumeIntegral<std::uint32_t>();
    anyEvent(event);
    // A character key has no scan code of its own here, as every backend gives it.
    const auto character = input.ConsumeIntegral<std::uint8_t>();
    const auto scanCode = input.ConsumeIntegral<std::uint8_t>();
    anyKey(KeyCode{character, character == 0 ? scanCode : std::uint8_t{0}});
    return 0;
}
