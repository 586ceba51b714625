// The question at the start against virtual terminals that draw glyphs narrow or wide and
// repeat them or not, and its answers among the keys typed meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "virtual_terminal.hpp"

namespace console::testing {
namespace {

using namespace std::chrono_literals;

// Keeps the columns in the order the answers came and drops reports from other rows, so that a
// stray report cannot shift the answers that findingsFrom reads.
std::vector<int> columnsOf(const std::vector<CursorReport>& reports) {
    std::vector<int> columns;
    for (const CursorReport& report : reports)
        if (report.row == kQuestionRow) columns.push_back(report.column);
    return columns;
}

// A view of the caller's bytes, not a copy: the text must live as long as the span is used. A
// temporary string passed within the same call, as with takeAnswers() below, lasts just long
// enough.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(TerminalQuestion, FindsTheWidthAndWhetherTheTerminalRepeats) {
    struct Case {
        GlyphWidths widths;
        Abilities does;
        bool askRepeat;
        TerminalFindings expected;
        const char* why;
    };
    // The flags of Abilities stand in the order repeat, only ASCII, erase: {true, true, false}
    // repeats ASCII glyphs alone and has no erases.
    const Case cases[] = {
        {GlyphWidths::narrow, {}, false, {AmbiguousWidth::narrow, {}, {}}, "narrow, the repeat not asked"},
        {GlyphWidths::wideAmbiguous, {}, false, {AmbiguousWidth::wide, {}, {}}, "a terminal set up for CJK text"},
        {GlyphWidths::narrow, {true, false, false}, true, {AmbiguousWidth::narrow, true, true}, "repeats every glyph"},
        {GlyphWidths::narrow, {true, true, false}, true, {AmbiguousWidth::narrow, false, false},
         "as tmux 3.3a: trusted with neither, whose ASCII repeat the multiplexer rules decide"},
        {GlyphWidths::wideAmbiguous, {true, false, false}, true, {AmbiguousWidth::wide, true, true}, "wide, repeating"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        VirtualTerminal terminal(25, 80, c.widths, c.does);
        // The whole round trip without a real terminal: the question is drawn, the request for the
        // cursor position is answered into a string, and the key decoder takes the reports from
        // it.
        terminal.feed(terminalQuestion("\x1b[6n", c.askRepeat));
        // The first two terminals were not taught the repeat, so a question that sent it unasked
        // would leave a fault here.
        EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
        KeyDecoder decoder;
        decoder.feed(bytesOf(terminal.takeAnswers()), MachineTime(0));
        const std::vector<int> columns = columnsOf(decoder.takeReports());
        // A wrong number of answers ends the test, as findings drawn from them would mean nothing.
        ASSERT_EQ(static_cast<int>(columns.size()), answersTo(c.askRepeat));
        const TerminalFindings found = findingsFrom(columns);
        EXPECT_EQ(found.width, c.expected.width);
        EXPECT_EQ(found.repeatsOthers, c.expected.repeatsOthers);
        EXPECT_EQ(found.repeatsAscii, c.expected.repeatsAscii);
        // Asked after the longest wait, when even a lone Esc left over from an answer would have
        // come out as a key.
        EXPECT_FALSE(decoder.take(MachineTime(0) + KeyDecoder::kLongestEscapeTimeout)) << "an answer is no key";
    }
    // A terminal that ignores the repeat altogether.
    const std::vector<int> ignored = {2, 3};
    EXPECT_EQ(findingsFrom(ignored).repeatsAscii, false);
    EXPECT_EQ(findingsFrom(ignored).repeatsOthers, false);
    EXPECT_EQ(findingsFrom({}).width, AmbiguousWidth::unknown) << "no answer yet";
}

TEST(TerminalQuestion, AnswersAmongTypedKeysAreTakenOutAndTheKeysKept) {
    struct Case {
        std::string sent;
        std::vector<KeyCode> keys;
        std::vector<int> columns;
        const char* why;
    };
    // Terminals send Shift+F3 as ESC [1;2R, the same form as a report of row 1, column 2; only the
    // row tells the two apart. The scan codes of the function keys follow each other, so F3 is F1
    // + 2.
    const KeyCode shiftF3{0, scan::kF1 + 2};
    // In the third case the first Esc is a key and the second begins the report, so the decoder
    // must not swallow both or join them.
    const Case cases[] = {
        {"ab\x1b[2;2R", {{'a', 0}, {'b', 0}}, {2}, "typed before the answer"},
        {"a\x1b[2;3Rb\x1b[1;2R", {{'a', 0}, {'b', 0}, shiftF3}, {3}, "Shift+F3 after it stays a key"},
        {"\x1b\x1b[2;2R", {{27, 0}}, {2}, "an Esc typed just before"},
        {"\x1b[2;2R\x1b[2;3R\x1b[2;5R\x1b[B", {{0, scan::kDown}}, {2, 3, 5}, "three answers and an arrow key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        KeyDecoder decoder;
        // One byte at a time, as the backend reads.
        for (const char byte : c.sent) decoder.feed(bytesOf(std::string_view(&byte, 1)), MachineTime(0));
        EXPECT_EQ(columnsOf(decoder.takeReports()), c.columns);
        // All bytes came at time 0, so asking at kEscapeTimeout lets a lone Esc count as a key.
        // The loop then empties the decoder, and a key too many fails the comparison as well as
        // one missing.
        std::vector<KeyCode> keys;
        while (auto key = decoder.take(MachineTime(0) + KeyDecoder::kEscapeTimeout)) keys.push_back(*key);
        EXPECT_EQ(keys, c.keys);
    }
}

TEST(TerminalQuestion, TheEscWaitFollowsTheRoundTrip) {
    struct Case {
        MachineTime roundTrip;
        MachineTime wait;
        const char* why;
    };
    // The wait is twice the round trip, held between 25 and 500 ms: 1 ms would give 2 and is
    // raised to 25, 30 gives 60, and 400 would give 800 and is cut to 500.
    const Case cases[] = {
        {1ms, 25ms, "a local terminal keeps the short wait"},
        {30ms, 60ms, "a laggy link: twice the round trip"},
        {400ms, 500ms, "at most half a second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(KeyDecoder::escapeTimeoutFor(c.roundTrip), c.wait);
        KeyDecoder decoder;
        decoder.setEscapeTimeout(KeyDecoder::escapeTimeoutFor(c.roundTrip));
        // An arrow key whose bytes come just within the wait is the arrow key, not Esc.
        decoder.feed(bytesOf("\x1b"), MachineTime(0));
        // One millisecond before the wait ends the Esc must still be held back.
        EXPECT_FALSE(decoder.take(c.wait - 1ms));
        decoder.feed(bytesOf("[A"), c.wait - 1ms);
        // Asked at the very time the last bytes came: a complete sequence gives its key at once,
        // without waiting further.
        EXPECT_EQ(decoder.take(c.wait - 1ms), (KeyCode{0, scan::kUp}));
    }
}

}  // namespace
}  // namespace console::testing
