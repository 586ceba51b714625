// The terminal key decoder on any byte stream, cut into reads anywhere and fed at any times.
//
// The first input byte picks one of two runs, the terminal description whose key strings the
// decoder knows as well (none, an xterm's, the Linux console's), and whether the terminal was
// asked to report the mouse.
//
// Any bytes: no crash; every key the decoder gives is a key a PC keyboard has (an ordinary
// character, or 0 and the scan code of a key the decoder knows), every pointer event is on the
// 80 x 25 screen, and none comes unless the mouse was asked for; never more of them than bytes;
// once the escape timeout has passed after the last byte, nothing is left waiting. Taking the
// mouse's reports alone, as a look for a waiting key does, at any moment, changes none of it. Bytes
// with no Esc and none above 7Fh are each their own key, however they are cut into reads.
//
// Typed keys: the stream is a series of keys as terminals send them (plain characters, the
// UTF-8 of each character the PC can type, the CSI and SS3 sequences with and without
// modifiers, the Linux console's F1 to F5, the key strings of the terminal description), with
// the mouse asked for its reports in both forms (presses, releases, the wheel, motion, other
// buttons, places beyond the screen), and bytes that are no key (overlong UTF-8 forms), each
// key's bytes cut into reads anywhere and
// keys following each other in one read or in reads apart. An Esc key is followed by a pause longer than the escape timeout, as a typist's is;
// without it Esc and the next key are one sequence on any terminal. The keys and pointer
// events decoded are exactly those typed, in their order: none lost, none added, none changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/base/cp437.hpp"
#include "tests/fuzz/fuzz_checks.hpp"
#include "tests/fuzz/pc_keys.hpp"

namespace {

using console::KeyCode;
using console::KeyDecoder;
using console::PointerAction;
using console::PointerEvent;
using console::TerminalInput;
using console::MachineTime;
using console::fuzz::aKeyOfThePc;
using console::fuzz::check;
namespace scan = console::scan;
using std::chrono::milliseconds;

constexpr std::uint8_t kEsc = 0x1B;

KeyCode ordinary(std::uint8_t character) { return KeyCode{character, 0}; }
KeyCode extended(std::uint8_t scanCode) { return KeyCode{0, scanCode}; }

struct TypedKey {
    std::string bytes;
    std::optional<TerminalInput> input;  // nothing for bytes that are no key
};

// The key strings of two terminal descriptions, as the terminal backend reads them.
std::vector<console::KeySequence> terminalKeys(int which) {
    if (which == 1)
        return {{"\x1bOA", extended(scan::kUp)},      {"\x1bOB", extended(scan::kDown)},
                {"\x1bOD", extended(scan::kLeft)},    {"\x1bOC", extended(scan::kRight)},
                {"\x1bOH", extended(scan::kHome)},    {"\x1bOF", extended(scan::kEnd)},
                {"\x1b[5~", extended(scan::kPageUp)}, {"\x1b[6~", extended(scan::kPageDown)},
                {"\x1b[2~", extended(scan::kInsert)}, {"\x1b[3~", extended(scan::kDelete)},
                {"\x1b[Z", extended(scan::kShiftTab)}, {"\x1bOP", extended(scan::kF1)},
                {"\x1b[15~", extended(scan::kF1 + 4)}, {"\x1b[24~", extended(scan::kF12)}};
    if (which == 2)
        return {{"\x1b[A", extended(scan::kUp)},       {"\x1b[1~", extended(scan::kHome)},
                {"\x1b[4~", extended(scan::kEnd)},     {"\x1b[[A", extended(scan::kF1)},
                {"\x1b[[E", extended(scan::kF1 + 4)}, {"\x1b[17~", extended(scan::kF1 + 5)}};
    return {};
}

// Every key a terminal sends, with the key code it must become.
std::vector<TypedKey> keyAlphabet(const std::vector<console::KeySequence>& described) {
    std::vector<TypedKey> keys;
    for (int c = 1; c < 0x80; ++c) {
        if (c == kEsc) continue;
        keys.push_back({std::string(1, static_cast<char>(c)), ordinary(c == 0x7F ? 8 : static_cast<std::uint8_t>(c))});
    }
    keys.push_back({std::string(1, '\0'), extended(scan::kCtrlAt)});
    keys.push_back({"\x1b", ordinary(kEsc)});
    // The glyphs of the code page as typed in UTF-8: each becomes its code page byte.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const std::string text = console::cp437ToUtf8(std::string(1, static_cast<char>(byte)));
        if (text.size() < 2) continue;  // the plain characters, above
        keys.push_back({text, ordinary(static_cast<std::uint8_t>(byte))});
    }
    const std::pair<char, std::uint8_t> cursor[] = {
        {'A', scan::kUp},   {'B', scan::kDown},    {'C', scan::kRight},      {'D', scan::kLeft},
        {'H', scan::kHome}, {'F', scan::kEnd},     {'P', scan::kF1},         {'Q', scan::kF1 + 1},
        {'R', scan::kF1 + 2}, {'S', scan::kF1 + 3}};
    for (const auto& [final, code] : cursor) {
        keys.push_back({std::string("\x1b[") + final, extended(code)});
        keys.push_back({std::string("\x1bO") + final, extended(code)});
        keys.push_back({std::string("\x1b[1;5") + final, extended(code)});  // with Ctrl
        keys.push_back({std::string("\x1b[1;2") + final, extended(code)});  // with Shift
    }
    const std::pair<int, std::uint8_t> tilde[] = {
        {1, scan::kHome}, {2, scan::kInsert}, {3, scan::kDelete}, {4, scan::kEnd},  {5, scan::kPageUp},
        {6, scan::kPageDown}, {7, scan::kHome}, {8, scan::kEnd}, {11, scan::kF1}, {15, scan::kF1 + 4},
        {17, scan::kF1 + 5}, {21, scan::kF1 + 9}, {23, scan::kF11}, {24, scan::kF12}};
    for (const auto& [number, code] : tilde) {
        keys.push_back({"\x1b[" + std::to_string(number) + "~", extended(code)});
        keys.push_back({"\x1b[" + std::to_string(number) + ";3~", extended(code)});  // with Alt
    }
    keys.push_back({"\x1b[Z", extended(scan::kShiftTab)});
    for (char final = 'A'; final <= 'E'; ++final)
        keys.push_back({std::string("\x1b[[") + final, extended(static_cast<std::uint8_t>(scan::kF1 + final - 'A'))});
    keys.push_back({"\x1bOM", ordinary(13)});
    keys.push_back({"\x1bOX", ordinary('=')});
    for (char final = 'j'; final <= 'y'; ++final)
        keys.push_back({std::string("\x1bO") + final, ordinary(static_cast<std::uint8_t>('*' + final - 'j'))});
    for (const console::KeySequence& sequence : described) keys.push_back({sequence.bytes, sequence.key});
    // Overlong forms in three and four bytes, of a blank, a letter and a letter of the code
    // page: no UTF-8, no key.
    for (const char32_t codePoint : {U' ', U'A', U'é'}) {
        keys.push_back({{'\xe0', static_cast<char>(0x80 | codePoint >> 6), static_cast<char>(0x80 | (codePoint & 0x3F))},
                        std::nullopt});
        keys.push_back({{'\xf0', '\x80', static_cast<char>(0x80 | codePoint >> 6), static_cast<char>(0x80 | (codePoint & 0x3F))},
                        std::nullopt});
    }
    return keys;
}

// The mouse's reports as a terminal asked for them sends them, in both forms, with the pointer
// event each stands for, or nothing.
void addMouseReports(std::vector<TypedKey>& keys) {
    struct Report {
        int button, column, row;
        bool pressed;
        std::optional<PointerEvent> event;
    };
    const Report reports[] = {
        {0, 1, 1, true, PointerEvent{1, 1, PointerAction::press}},
        {0, 80, 25, true, PointerEvent{25, 80, PointerAction::press}},
        {16, 40, 12, true, PointerEvent{12, 40, PointerAction::press}},  // with Ctrl
        {64, 3, 7, true, PointerEvent{7, 3, PointerAction::wheelUp}},
        {65, 79, 24, true, PointerEvent{24, 79, PointerAction::wheelDown}},
        {0, 5, 5, false, std::nullopt},    // a release
        {1, 5, 5, true, std::nullopt},     // the middle button
        {2, 5, 5, true, std::nullopt},     // the right button
        {32, 5, 5, true, std::nullopt},    // motion
        {66, 5, 5, true, std::nullopt},    // the wheel sideways
        {0, 81, 5, true, std::nullopt},    // beyond the screen
        {0, 5, 26, true, std::nullopt},
        {64, 150, 60, true, std::nullopt},
    };
    for (const Report& report : reports) {
        keys.push_back({"\x1b[<" + std::to_string(report.button) + ";" + std::to_string(report.column) + ";" +
                            std::to_string(report.row) + (report.pressed ? "M" : "m"),
                        report.event ? std::optional<TerminalInput>(*report.event) : std::nullopt});
        // The older form knows no release of a button, only a button 3; every place goes as a byte.
        const int button = report.pressed ? report.button : 3;
        keys.push_back({std::string("\x1b[M") + static_cast<char>(button + 32) + static_cast<char>(report.column + 32) +
                            static_cast<char>(report.row + 32),
                        report.event ? std::optional<TerminalInput>(*report.event) : std::nullopt});
    }
}

std::string describe(const std::vector<TerminalInput>& inputs) {
    std::string text;
    for (const TerminalInput& input : inputs) {
        if (const KeyCode* key = std::get_if<KeyCode>(&input)) {
            text += std::to_string(key->character) + ":" + std::to_string(key->scan) + " ";
        } else {
            const PointerEvent& event = std::get<PointerEvent>(input);
            text += "pointer" + std::to_string(static_cast<int>(event.action)) + "@" + std::to_string(event.row) + "," +
                    std::to_string(event.column) + " ";
        }
    }
    return text;
}

struct Run {
    KeyDecoder decoder;
    MachineTime now{1000000};
    std::vector<TerminalInput> inputs;

    Run(std::vector<console::KeySequence> described, bool mouse) : decoder(std::move(described), mouse) {}
    void feed(const std::string& bytes) {
        decoder.feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, now);
    }
    void takeAll() {
        while (auto input = decoder.takeInput(now)) inputs.push_back(*input);
    }
    // As a program that only looks whether a key waits: the mouse's reports at the front alone.
    void takeMouseReports() {
        for (const PointerEvent& event : decoder.takeMouseReports()) inputs.push_back(event);
    }
    void takeSome(FuzzedDataProvider& input) {
        const int how = input.ConsumeIntegralInRange(0, 2);
        if (how == 1) takeAll();
        if (how == 2) takeMouseReports();
    }
    void finish() {
        now += KeyDecoder::kEscapeTimeout;
        takeAll();
        check(!decoder.pending(), "nothing waits after the escape timeout");
    }
};

void anyBytes(FuzzedDataProvider& input, std::vector<console::KeySequence> described, bool mouse) {
    Run run(std::move(described), mouse);
    std::string all;
    while (input.remaining_bytes() > 0) {
        const std::string read = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 64));
        all += read;
        run.feed(read);
        run.now += milliseconds(input.ConsumeIntegralInRange(0, 40));
        run.takeSome(input);
    }
    run.finish();
    for (const TerminalInput& decoded : run.inputs) {
        if (const KeyCode* key = std::get_if<KeyCode>(&decoded)) {
            check(aKeyOfThePc(*key), "only keys a PC keyboard has", describe(run.inputs));
            continue;
        }
        const PointerEvent& event = std::get<PointerEvent>(decoded);
        check(mouse, "no pointer event unless the mouse was asked for", describe(run.inputs));
        check(event.row >= 1 && event.row <= console::kRows && event.column >= 1 && event.column <= console::kColumns,
              "every pointer event on the screen", describe(run.inputs));
    }
    check(run.inputs.size() <= all.size(), "never more keys than bytes", describe(run.inputs));
    const bool plain = std::none_of(all.begin(), all.end(), [](char c) {
        return static_cast<std::uint8_t>(c) == kEsc || static_cast<std::uint8_t>(c) >= 0x80;
    });
    if (!plain) return;
    check(run.inputs.size() == all.size(), "each plain byte is a key", describe(run.inputs));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(all[i]);
        const KeyCode expected = byte == 0 ? extended(scan::kCtrlAt) : ordinary(byte == 0x7F ? 8 : byte);
        check(run.inputs[i] == TerminalInput(expected), "each plain byte is its own key", describe(run.inputs));
    }
}

void typedKeys(FuzzedDataProvider& input, std::vector<console::KeySequence> described, bool mouse) {
    std::vector<TypedKey> alphabet = keyAlphabet(described);
    if (mouse) addMouseReports(alphabet);
    Run run(std::move(described), mouse);
    std::vector<TerminalInput> typed;
    while (input.remaining_bytes() > 0) {
        const TypedKey& key = alphabet[input.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)];
        if (key.input) typed.push_back(*key.input);
        // The key's bytes in reads cut anywhere, all within the same moment.
        for (std::size_t at = 0; at < key.bytes.size();) {
            const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(1, key.bytes.size() - at);
            run.feed(key.bytes.substr(at, length));
            at += length;
            run.takeSome(input);
        }
        if (key.input == TerminalInput(ordinary(kEsc))) {
            run.now += KeyDecoder::kEscapeTimeout + milliseconds(input.ConsumeIntegralInRange(1, 100));
            run.takeAll();
        } else {
            run.now += milliseconds(input.ConsumeIntegralInRange(0, 100));
            run.takeSome(input);
        }
    }
    run.finish();
    check(run.inputs == typed, "the keys decoded are the keys typed",
          "typed " + describe(typed) + "decoded " + describe(run.inputs));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto choice = input.ConsumeIntegral<std::uint8_t>();
    std::vector<console::KeySequence> described = terminalKeys(choice % 3);
    const bool mouse = (choice & 0x40) != 0;
    if (choice & 0x80)
        typedKeys(input, std::move(described), mouse);
    else
        anyBytes(input, std::move(described), mouse);
    return 0;
}
