// The width probe against a scripted terminal that answers narrow, wide, or not at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "console/backends/terminal/key_decoder.hpp"
#include "console/backends/terminal/width_probe.hpp"
#include "virtual_terminal.hpp"

namespace console::testing {
namespace {

using namespace std::chrono_literals;

// A terminal on two pipes: what the probe writes is drawn on a virtual terminal, and what the
// terminal sends (keys typed, then its answer) comes back on the other pipe.
class ScriptedTerminal {
public:
    ScriptedTerminal(GlyphWidths widths, bool answers, std::string typedFirst)
        : screen_(25, 80, widths), answers_(answers), typedFirst_(std::move(typedFirst)) {
        if (::pipe2(toProgram_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    }
    ~ScriptedTerminal() {
        ::close(toProgram_[0]);
        ::close(toProgram_[1]);
    }
    int input() const { return toProgram_[0]; }
    void write(std::string_view bytes) {
        screen_.feed(bytes);
        std::string sent = typedFirst_;
        if (answers_) sent += screen_.takeAnswers();
        if (!sent.empty()) {
            EXPECT_EQ(::write(toProgram_[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        }
        typedFirst_.clear();
    }
    const VirtualTerminal& screen() const { return screen_; }

private:
    VirtualTerminal screen_;
    bool answers_;
    std::string typedFirst_;
    int toProgram_[2] = {-1, -1};
};

std::vector<KeyCode> keysOf(std::span<const std::uint8_t> bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes, MachineTime(0));
    std::vector<KeyCode> keys;
    while (auto key = decoder.take(MachineTime(0) + KeyDecoder::kEscapeTimeout)) keys.push_back(*key);
    return keys;
}

TEST(WidthProbe, AsksOnceAndReadsTheAnswerKeepingWhatWasTyped) {
    struct Case {
        GlyphWidths widths;
        bool answers;
        std::string typedFirst;
        AmbiguousWidth expected;
        const char* why;
    };
    const Case cases[] = {
        {GlyphWidths::narrow, true, "", AmbiguousWidth::narrow, "a terminal that draws them one cell wide"},
        {GlyphWidths::wideAmbiguous, true, "", AmbiguousWidth::wide, "one set up for CJK text"},
        {GlyphWidths::narrow, false, "", AmbiguousWidth::unknown, "a terminal that does not answer"},
        {GlyphWidths::narrow, true, "ab\x1b[1;2R", AmbiguousWidth::narrow, "keys typed before the answer, Shift+F3 among them"},
        {GlyphWidths::wideAmbiguous, false, "q", AmbiguousWidth::unknown, "keys, but no answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedTerminal terminal(c.widths, c.answers, c.typedFirst);
        int writes = 0;
        const WidthProbe probe = probeAmbiguousWidth(
            terminal.input(), [&](std::string_view bytes) { ++writes, terminal.write(bytes); }, "\x1b[6n", 30ms);
        EXPECT_EQ(probe.width, c.expected);
        EXPECT_EQ(writes, 1);
        EXPECT_TRUE(terminal.screen().faults().empty()) << terminal.screen().faults().front();
        // The keys reach the program as typed; the answer never does.
        EXPECT_EQ(keysOf(probe.typedMeanwhile), keysOf(std::span(reinterpret_cast<const std::uint8_t*>(c.typedFirst.data()),
                                                                 c.typedFirst.size())));
    }
}

TEST(WidthProbe, AnAnswerThatComesTooLateReachesTheProgramAsNoKey) {
    ScriptedTerminal terminal(GlyphWidths::wideAmbiguous, false, "");
    const WidthProbe probe =
        probeAmbiguousWidth(terminal.input(), [&](std::string_view bytes) { terminal.write(bytes); }, "\x1b[6n", 10ms);
    EXPECT_EQ(probe.width, AmbiguousWidth::unknown);
    VirtualTerminal asked(25, 80, GlyphWidths::wideAmbiguous);
    asked.feed("\x1b[2H─\x1b[6n");
    const std::string late = asked.takeAnswers();
    EXPECT_EQ(late, "\x1b[2;3R");
    EXPECT_TRUE(keysOf(std::span(reinterpret_cast<const std::uint8_t*>(late.data()), late.size())).empty());
}

}  // namespace
}  // namespace console::testing
