// Byte sequences a terminal sends, and the PC key codes they must become.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/backends/terminal/input/key_decoder.hpp"

namespace console::testing {
namespace {

using std::chrono::milliseconds;

// Bytes go into a KeyDecoder at made-up times, and keys or pointer events come out, so no test
// waits on a real clock. The tables run through decodeInputs twice, once in a single feed and once
// byte by byte, because a result must not depend on how reads cut a sequence. An unfinished
// sequence stays in the decoder until kEscapeTimeout has passed, so a run ends with a take at that
// later time. The remaining tests call feed and the take methods themselves, to pin the timeout,
// the terminal's own key strings, mouse reports and clearing.
KeyCode key(std::uint8_t character) { return KeyCode{character, 0}; }
// The PC's form for a key without a character: character 0, with the scan code telling which key
// it is. F3, for example, is ext(61).
KeyCode ext(int scanCode) { return KeyCode{0, static_cast<std::uint8_t>(scanCode)}; }

// The span points into the string and owns nothing. A temporary string lasts until the end of the
// full expression, which is long enough for a call to feed but not for a span that is kept.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Feeds the bytes (in one go, or byte by byte) and takes every input, after the escape timeout.
std::vector<TerminalInput> decodeInputs(KeyDecoder& decoder, const std::string& bytes, bool byteByByte) {
    std::vector<TerminalInput> inputs;
    // All bytes carry this one time, so the timeout cannot run out between them; only the last
    // loop, at start plus the timeout, releases a lone Esc.
    const MachineTime start{1000000};
    if (byteByByte) {
        for (const char c : bytes) {
            // Taking after each byte makes the decoder judge every unfinished beginning, where it
            // must neither give a key too early nor lose the bytes.
            decoder.feed(bytesOf(std::string(1, c)), start);
            while (auto input = decoder.takeInput(start)) inputs.push_back(*input);
        }
    } else {
        decoder.feed(bytesOf(bytes), start);
    }
    while (auto input = decoder.takeInput(start + KeyDecoder::kEscapeTimeout)) inputs.push_back(*input);
    return inputs;
}

// The same for the keys alone.
std::vector<KeyCode> decode(KeyDecoder& decoder, const std::string& bytes, bool byteByByte) {
    std::vector<KeyCode> keys;
    // Pointer events are passed over here, so a table of keys alone would not notice a stray one.
    for (const TerminalInput& input : decodeInputs(decoder, bytes, byteByByte))
        if (const KeyCode* key = std::get_if<KeyCode>(&input)) keys.push_back(*key);
    return keys;
}

struct Case {
    std::string bytes;
    std::vector<KeyCode> keys;
    const char* why;
};

// Some literals are split because a hex escape takes in every hex digit after it: "\xac" "a" would
// otherwise be read as one escape. The final R is shared by a modified F3 and the cursor position
// report; of the three in the table only 1;2 counts as the key, while 2;3 and 25;80 give nothing.
const Case kCases[] = {
    {"a", {key('a')}, "a letter"},
    {"\r", {key(13)}, "Enter"},
    {"\t", {key(9)}, "Tab"},
    {" ", {key(32)}, "Space"},
    {"\x7f", {key(8)}, "Backspace sent as DEL"},
    {"\b", {key(8)}, "Backspace sent as BS"},
    {std::string(1, '\0'), {ext(scan::kCtrlAt)}, "Ctrl+Space is the PC's Ctrl+@"},
    {"\x1b[A", {ext(scan::kUp)}, "Up, CSI"},
    {"\x1bOA", {ext(scan::kUp)}, "Up, SS3"},
    {"\x1b[B\x1b[C\x1b[D", {ext(scan::kDown), ext(scan::kRight), ext(scan::kLeft)}, "Down Right Left"},
    {"\x1b[H\x1b[F\x1bOH\x1bOF", {ext(scan::kHome), ext(scan::kEnd), ext(scan::kHome), ext(scan::kEnd)}, "Home End, both forms"},
    {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {ext(scan::kHome), ext(scan::kEnd), ext(scan::kHome), ext(scan::kEnd)}, "Home End, vt220 and rxvt"},
    {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {ext(scan::kPageUp), ext(scan::kPageDown), ext(scan::kInsert), ext(scan::kDelete)}, "PgUp PgDn Ins Del"},
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(scan::kF1), ext(scan::kF1 + 1), ext(scan::kF1 + 2), ext(scan::kF1 + 3)}, "F1-F4, SS3"},
    {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {ext(scan::kF1), ext(scan::kF1 + 4), ext(scan::kF1 + 5), ext(scan::kF1 + 9)}, "F1 F5 F6 F10, CSI"},
    {"\x1b[23~\x1b[24~", {ext(scan::kF11), ext(scan::kF12)}, "F11 F12"},
    {"\x1b[[A\x1b[[E", {ext(scan::kF1), ext(scan::kF1 + 4)}, "F1 F5 of the Linux console"},
    {"\x1b[1;5A\x1b[3;2~", {ext(scan::kUp), ext(scan::kDelete)}, "modified keys as the plain key"},
    {"\x1b[Z", {ext(scan::kShiftTab)}, "Shift+Tab"},
    {"\x1bOM", {key(13)}, "keypad Enter in application mode"},
    {"\xc3\xa4\xc3\xa9\xc3\xb1", {key(132), key(130), key(164)}, "UTF-8 letters as code page 437"},
    {"\xe2\x96\x91", {key(176)}, "a three-byte character that code page 437 has"},
    {"\xe2\x82\xac" "a", {key('a')}, "the euro sign has no code and is dropped"},
    {"\xff" "b\xc3" "c", {key('b'), key('c')}, "broken UTF-8 is dropped"},
    {"\xe0\x80\xa0" "\xf0\x80\x81\x81" "\xe0\x83\xa9" "d", {key('d')}, "overlong forms of blank, A and é are no keys"},
    {"\x1b[200~x\x1b[?1;2c\x1b[I", {key('x')}, "paste brackets, reports and focus events are no keys"},
    {"\x1b[1;2R\x1b[2;3R\x1b[25;80R", {ext(61)}, "F3 with Shift, but cursor position reports are no keys"},
    {"\x1b", {key(27)}, "a lone Esc"},
    {"\x1bx", {key(27), key('x')}, "Esc followed by a letter"},
    {"\x1b\x1b[A", {key(27), ext(scan::kUp)}, "Esc followed by Up"},
    {"\x1b[", {key(27), key('[')}, "an Esc and [ with nothing after them"},
};

TEST(KeyDecoder, DecodesTerminalBytesToPcKeys) {
    for (const bool byteByByte : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.why);
            SCOPED_TRACE(byteByByte ? "split into single bytes" : "in one read");
            // A new decoder for each case keeps leftovers of one from reaching the next.
            KeyDecoder decoder;
            const std::vector<KeyCode> keys = decode(decoder, c.bytes, byteByByte);
            // Ends the test on a difference, since the loop below indexes both lists by the same
            // i.
            ASSERT_EQ(keys.size(), c.keys.size());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                EXPECT_EQ(keys[i].character, c.keys[i].character) << i;
                EXPECT_EQ(keys[i].scan, c.keys[i].scan) << i;
            }
            // Even broken or cut-off input must leave nothing behind once the timeout has passed.
            EXPECT_FALSE(decoder.pending());
        }
    }
}

TEST(KeyDecoder, ALoneEscArrivesAfterTheTimeoutWellWithinFiftyMilliseconds) {
    static_assert(KeyDecoder::kEscapeTimeout < milliseconds(50));
    KeyDecoder decoder;
    const MachineTime t{500000};
    decoder.feed(bytesOf("\x1b"), t);
    // At this moment the Esc may still be the start of a longer sequence, so no key comes yet.
    EXPECT_EQ(decoder.take(t), std::nullopt);
    EXPECT_TRUE(decoder.incomplete());
    EXPECT_EQ(decoder.deadline(), t + KeyDecoder::kEscapeTimeout);
    // The deadline itself belongs to the time that is over: one tick before it nothing comes, and
    // exactly on it the Esc does.
    EXPECT_EQ(decoder.take(decoder.deadline() - MachineTime(1)), std::nullopt);
    EXPECT_EQ(decoder.take(decoder.deadline()), key(27));
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsWithinTheTimeoutIsOneKey) {
    KeyDecoder decoder;
    const MachineTime t{0};
    decoder.feed(bytesOf("\x1b["), t);
    EXPECT_EQ(decoder.take(t + milliseconds(10)), std::nullopt);
    // Each byte restarts the wait.
    decoder.feed(bytesOf("1"), t + milliseconds(20));
    // By now 40 ms have passed since the first bytes but only 20 since the "1", and the later byte
    // is the one that counts.
    EXPECT_EQ(decoder.take(t + milliseconds(40)), std::nullopt);
    decoder.feed(bytesOf("5~"), t + milliseconds(40));
    // The final ~ completes ESC [ 1 5 ~, which is F5, so the key comes at once without any
    // timeout.
    EXPECT_EQ(decoder.take(t + milliseconds(40)), ext(scan::kF1 + 4));
}

TEST(KeyDecoder, UsesTheTerminalsOwnKeyStrings) {
    // An odd terminal whose F1 is ESC [ [ 1 x, whose Home is ESC h and whose F2 has a byte
    // above 7Fh.
    KeyDecoder decoder({{"\x1b[[1x", ext(scan::kF1)},
                        {"\x1bh", ext(scan::kHome)},
                        {"\x1b[A", ext(scan::kUp)},
                        {"\x1b[\xb2~", ext(scan::kF1 + 1)}});
    // Both passes use the same decoder, so the first has to leave it empty for the second.
    for (const bool byteByByte : {false, true}) {
        // ESC [ B is not among the strings given, yet must still be Down: the given strings add to
        // the built-in ones. The odd F1 begins like the Linux console's ESC [ [ A, so the decoder
        // has to wait for the byte after the second bracket.
        const std::vector<KeyCode> keys = decode(decoder, "\x1b[[1x\x1bh\x1b[A\x1b[B\x1b[\xb2~", byteByByte);
        const std::vector<KeyCode> expected = {ext(scan::kF1), ext(scan::kHome), ext(scan::kUp), ext(scan::kDown),
                                               ext(scan::kF1 + 1)};
        EXPECT_EQ(keys, expected);
    }
}

TEST(KeyDecoder, ASequenceLongerThanAnyKeyIsDroppedAndTheKeysAfterItCome) {
    const std::string flood = "\x1b[" + std::string(100000, '1');
    struct Overlong {
        std::string bytes;
        std::vector<KeyCode> keys;
        const char* why;
    };
    // In the last case ESC and [ are 2 bytes, the digits kLongestSequence - 3 and the ~ 1, so the
    // sequence is exactly kLongestSequence long. It is no key either, and only the c comes
    // through.
    const Overlong cases[] = {
        {flood + "~a", {key('a')}, "ended by its final byte"},
        {flood + ";2;3 !Rb", {key('b')}, "with more parameters and intermediates"},
        {flood + "\r", {key(13)}, "cut short by a control byte, which is a key"},
        {flood + "\x1b[A", {ext(72)}, "cut short by the next sequence"},
        {"\x1b[" + std::string(KeyDecoder::kLongestSequence - 3, '2') + "~c", {key('c')}, "the longest that is looked at"},
    };
    for (const bool byteByByte : {false, true}) {
        for (const Overlong& c : cases) {
            SCOPED_TRACE(c.why);
            SCOPED_TRACE(byteByByte ? "split into single bytes" : "in one read");
            // Byte by byte is how the backend feeds it: each byte costs the same small work, or
            // this run would take minutes.
            KeyDecoder decoder;
            EXPECT_EQ(decode(decoder, c.bytes, byteByByte), c.keys);
            EXPECT_FALSE(decoder.pending());
        }
    }
}

TEST(KeyDecoder, WhatFollowsACutOffOverlongSequenceAfterAPauseIsTyped) {
    KeyDecoder decoder;
    // 42 bytes without a final byte, so the decoder is still inside the sequence when the pause
    // begins.
    decoder.feed(bytesOf("\x1b[" + std::string(40, '9')), MachineTime(0));
    EXPECT_EQ(decoder.take(MachineTime(0)), std::nullopt);
    const MachineTime later = MachineTime(0) + KeyDecoder::kEscapeTimeout;
    // Nothing is taken between the pause and this feed, so the decoder has to notice from the
    // times alone that the old sequence is over. Otherwise 1 and 2 would be swallowed as more of
    // its parameters.
    decoder.feed(bytesOf("12"), later);
    EXPECT_EQ(decoder.take(later), key('1'));
    EXPECT_EQ(decoder.take(later), key('2'));
}

// Row first, then column, as in PointerEvent; the reports have them the other way round, so ESC [
// < 0 ; 10 ; 5 M is press(5, 10).
PointerEvent press(int row, int column) { return PointerEvent{row, column, PointerAction::press}; }
PointerEvent wheel(int row, int column, bool up) {
    return PointerEvent{row, column, up ? PointerAction::wheelUp : PointerAction::wheelDown};
}

// The older form's report: ESC [ M and the button, column and row, each plus 32.
std::string olderReport(int button, int column, int row) {
    // Column 10 goes out as 42, '*', and row 5 as 37, '%'. Column 100 becomes 132, above 7Fh,
    // which the table uses to check that such bytes are not read as letters.
    return std::string("\x1b[M") + static_cast<char>(button + 32) + static_cast<char>(column + 32) +
           static_cast<char>(row + 32);
}

struct MouseCase {
    std::string bytes;
    std::vector<TerminalInput> inputs;
    const char* why;
};

// The button number is a sum: 4, 8 and 16 are Shift, Alt and Ctrl, 32 is motion and 64 the wheel.
// So 16 is still a press of the main button, 35 is motion with none held, and 65 is the wheel
// down. In the newer form a small m marks a release, in the older one button 3 does. Column 80 and
// row 25 are the last accepted; 81, 26 and 0 give no event.
const MouseCase kMouseCases[] = {
    {"\x1b[<0;10;5M", {press(5, 10)}, "a press of the main button"},
    {"\x1b[<0;10;5m", {}, "its release"},
    {"\x1b[<64;3;4M\x1b[<65;80;25M", {wheel(4, 3, true), wheel(25, 80, false)}, "the wheel up and down"},
    {"\x1b[<1;3;4M\x1b[<2;3;4M\x1b[<66;3;4M\x1b[<128;3;4M", {}, "the middle and right buttons, the wheel sideways, button 8"},
    {"\x1b[<32;3;4M\x1b[<35;5;4M", {}, "motion with a button held and without"},
    {"\x1b[<16;3;4M\x1b[<8;3;5M\x1b[<4;3;6M", {press(4, 3), press(5, 3), press(6, 3)}, "a press with Ctrl, Alt or Shift held"},
    {"\x1b[<0;81;5M\x1b[<0;10;26M\x1b[<0;0;0M\x1b[<64;200;60M", {}, "beyond the screen in a larger terminal"},
    {"\x1b[<0;10Ma\x1b[<;1;1Mb\x1b[<0;1;1;1Mc\x1b[<0:1;1M", {key('a'), key('b'), key('c')}, "malformed reports, and the keys after them"},
    {"a\x1b[<0;1;1M\x1b[B\x1b[<65;2;2M\r", {key('a'), press(1, 1), ext(scan::kDown), wheel(2, 2, false), key(13)},
     "among keys, in the order they came"},
    {olderReport(0, 10, 5) + olderReport(3, 10, 5), {press(5, 10)}, "the older form: a press and its release"},
    {olderReport(64, 1, 1) + olderReport(65, 80, 25), {wheel(1, 1, true), wheel(25, 80, false)}, "the older form: the wheel"},
    {olderReport(0, 100, 5) + olderReport(0, 200, 200) + "b", {key('b')}, "the older form beyond the screen: its bytes above 7Fh are no letters"},
    {"\x1b[M\r", {key(13)}, "no report after all: a control where its bytes should be is a key"},
};

TEST(KeyDecoder, ReadsTheMouseReportsAsPointerEvents) {
    for (const bool byteByByte : {false, true}) {
        for (const MouseCase& c : kMouseCases) {
            SCOPED_TRACE(c.why);
            SCOPED_TRACE(byteByByte ? "split into single bytes" : "in one read");
            // The first argument adds no key strings; the second turns on pointer events, which a
            // default decoder does not give.
            KeyDecoder decoder({}, true);
            EXPECT_EQ(decodeInputs(decoder, c.bytes, byteByByte), c.inputs);
            EXPECT_FALSE(decoder.pending());
        }
    }
}

TEST(KeyDecoder, ReportsNobodyAskedForAreNoPointerEvents) {
    KeyDecoder decoder;
    const std::vector<TerminalInput> expected = {key('a'), ext(scan::kDown)};
    // The reports must vanish whole: were they only refused, their digits and semicolons would
    // arrive as typed keys.
    EXPECT_EQ(decodeInputs(decoder, "a\x1b[<0;10;5M\x1b[<64;1;1M\x1b[B", false), expected);
}

TEST(KeyDecoder, TheKeysAlonePassOverThePointerEvents) {
    KeyDecoder decoder({}, true);
    decoder.feed(bytesOf("\x1b[<0;10;5Mx"), MachineTime(0));
    // A single take goes past the press and returns the key behind it.
    EXPECT_EQ(decoder.take(MachineTime(0)), key('x'));
}

TEST(KeyDecoder, TheMouseReportsAtTheFrontAreTakenAloneAndWhatFollowsStays) {
    KeyDecoder decoder({}, true);
    // A release, a press, an older report, a key and another press. In the older report '#' is 35,
    // less 32 is button 3, a release, and each '!' is 33, so column and row 1.
    decoder.feed(bytesOf("\x1b[<0;5;5m\x1b[<0;10;5M\x1b[M#!!x\x1b[<0;1;1M"), MachineTime(0));
    // The two releases are used up without an event, and the x stops the taking, so the press
    // behind it stays.
    EXPECT_EQ(decoder.takeMouseReports(), std::vector<PointerEvent>{press(5, 10)});
    EXPECT_EQ(decoder.take(MachineTime(0)), key('x'));
    // A report cut short stays until the rest comes.
    decoder.feed(bytesOf("\x1b[<0;3"), MachineTime(0));
    // With the x gone, the press at 1, 1 is at the front; the unfinished report behind it gives
    // nothing yet.
    EXPECT_EQ(decoder.takeMouseReports(), std::vector<PointerEvent>{press(1, 1)});
    EXPECT_TRUE(decoder.incomplete());
    decoder.feed(bytesOf(";4M"), MachineTime(0));
    // The two feeds join to ESC [ < 0 ; 3 ; 4 M, column 3 and row 4.
    EXPECT_EQ(decoder.takeMouseReports(), std::vector<PointerEvent>{press(4, 3)});
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, ClearThrowsAwayWhatWaits) {
    KeyDecoder decoder;
    // Leaves both kinds of waiting input: two finished keys and the beginning of a sequence.
    decoder.feed(bytesOf("ab\x1b["), MachineTime(0));
    decoder.clear();
    EXPECT_FALSE(decoder.pending());
    // The late time would bring out a forgotten Esc, so this shows that the beginning is gone as
    // well as the keys.
    EXPECT_EQ(decoder.take(MachineTime(1000000)), std::nullopt);
}

}  // namespace
}  // namespace console::testing
