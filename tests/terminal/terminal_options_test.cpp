// The environment's say in how the terminal is drawn, as options: the glyph set forced and
// the multiplexer rules, each reached without touching the environment.
#include <gtest/gtest.h>

#include "console/backends/terminal/terminal_options.hpp"

namespace console::testing {
namespace {

// An entry that declares the repeat and every erase.
TerminalCapabilities everything() {
    // autoWrap and utf8 keep their defaults here. The tests that use this entry expect no late
    // wrap from it and expect it to draw UTF-8.
    TerminalCapabilities caps;
    caps.repeat = caps.backColourErase = caps.eraseCharacters = caps.eraseLine = caps.eraseDown = true;
    return caps;
}

TEST(TerminalOptions, TheMultiplexerDecidesWhatIsUsedBeforeTheAnswer) {
    struct Case {
        TerminalOptions options;
        TerminalAbilities assumed;
        const char* why;
    };
    // The abilities stand in the order repeat ASCII, repeat others, erase, late wrap. Three values
    // leave the fourth at its default. The entry is the same in all rows, so each difference comes
    // from the options alone.
    const Case cases[] = {
        {{}, {true, true, true}, "a plain terminal: all its entry declares"},
        {{.insideTmux = true}, {true, false, true}, "tmux 3.3a repeats only ASCII glyphs"},
        {{.insideGnuScreen = true}, {false, false, false}, "GNU screen erases in the default background"},
    };
    for (const Case& c : cases) EXPECT_EQ(assumedAbilities(everything(), c.options), c.assumed) << c.why;
    EXPECT_EQ(assumedAbilities(TerminalCapabilities{}, {}), TerminalAbilities{}) << "an entry that declares none";
}

TEST(TerminalOptions, InsideTmuxFrom32OnItsEraseAndAsciiRepeatAreUsedWhateverItsEntryDeclares) {
    // Only the late wrap is declared, so a true for repeat or erase in the rows below can come
    // only from the tmux version.
    TerminalCapabilities tmuxEntry;  // tmux-256color: am and xenl, no rep, ech or bce
    tmuxEntry.autoWrap = true;
    struct Case {
        const char* termProgram;
        const char* version;
        TerminalAbilities assumed;  // repeat ASCII, repeat others, erase, late wrap
        const char* why;
    };
    // 3.2 is the first version that counts. The letter after 3.3a and the next- before 3.5 must
    // not keep the number from being read, and 3.1c falls just below the limit.
    const Case cases[] = {
        {"tmux", "3.3a", {true, false, true, true}, "tmux 3.3a"},
        {"tmux", "3.2", {true, false, true, true}, "tmux 3.2"},
        {"tmux", "next-3.5", {true, false, true, true}, "a tmux built from its next version"},
        {"tmux", "3.1c", {false, false, false, true}, "tmux before 3.2: what the entry declares"},
        {nullptr, nullptr, {false, false, false, true}, "a tmux that does not say its version"},
        {"vscode", "1.85.0", {false, false, false, true}, "another program's version"},
    };
    for (const Case& c : cases) {
        // The row without a version passes two null pointers, as getenv gives for variables that
        // are not set, so tmuxVersionOf has to accept them.
        const TerminalOptions options{.insideTmux = true, .tmuxVersion = tmuxVersionOf(c.termProgram, c.version)};
        EXPECT_EQ(assumedAbilities(tmuxEntry, options), c.assumed) << c.why;
    }
    // The version is the major number times 100 plus the minor one, the letter dropped: 3 * 100 +
    // 3 is 303. The same sum makes 3.2 into 302 and 3.1 into 301, the form used below.
    EXPECT_EQ(tmuxVersionOf("tmux", "3.3a"), 303);
    // The answer that no frame glyph repeats leaves tmux 3.2's ASCII repeat, and takes an older one's.
    const TerminalFindings tmuxAnswer{AmbiguousWidth::narrow, false, false};
    // The same answer is applied to both versions: with 303 the ASCII repeat stays true, with 301
    // it becomes false.
    EXPECT_EQ(abilitiesFound({true, false, true, true}, tmuxAnswer, {.insideTmux = true, .tmuxVersion = 303}),
              (TerminalAbilities{true, false, true, true}));
    EXPECT_EQ(abilitiesFound({true, false, false, true}, tmuxAnswer, {.insideTmux = true, .tmuxVersion = 301}),
              (TerminalAbilities{false, false, false, true}));
}

TEST(TerminalOptions, InsideTmuxAFrameGlyphIsNeverRepeatedWhateverTheAnswer) {
    const TerminalFindings repeatsAll{AmbiguousWidth::narrow, true, true};
    EXPECT_EQ(abilitiesFound({true, true, false}, repeatsAll, {}), (TerminalAbilities{true, true, false}));
    // The answer says that everything repeats, yet inside tmux the second ability stays false, as
    // it was assumed.
    EXPECT_EQ(abilitiesFound({true, false, false}, repeatsAll, {.insideTmux = true}),
              (TerminalAbilities{true, false, false}));
    // A negative answer takes away both repeats and leaves the erase, about which these findings
    // say nothing.
    const TerminalFindings repeatsNone{AmbiguousWidth::narrow, false, false};
    EXPECT_EQ(abilitiesFound({true, true, true}, repeatsNone, {}), (TerminalAbilities{false, false, true}))
        << "what the terminal did is the truth";
    // Findings without an answer differ from findings of false: here both repeats survive, where
    // repeatsNone took them away.
    EXPECT_EQ(abilitiesFound({true, true, true}, TerminalFindings{}, {}), (TerminalAbilities{true, true, true}))
        << "no answer yet: the assumption stands";
}

TEST(TerminalOptions, AForcedGlyphSetHoldsWhateverTheTerminalAnswers) {
    TerminalCapabilities latin1 = everything();
    latin1.utf8 = false;
    EXPECT_TRUE(drawsUtf8(everything(), {}));
    EXPECT_FALSE(drawsUtf8(latin1, {}));
    // The forced set wins in both directions, over an entry without UTF-8 and over one with it.
    EXPECT_TRUE(drawsUtf8(latin1, {.glyphs = GlyphChoice::unicode}));
    EXPECT_FALSE(drawsUtf8(everything(), {.glyphs = GlyphChoice::ascii}));

    EXPECT_EQ(drawnAs(AmbiguousWidth::wide, {}), AmbiguousWidth::wide);
    EXPECT_EQ(drawnAs(AmbiguousWidth::unknown, {}), AmbiguousWidth::narrow) << "no answer yet";
    // A forced glyph set overrides even a width the terminal has answered, while an unknown width
    // is merely taken as narrow until the answer comes.
    EXPECT_EQ(drawnAs(AmbiguousWidth::wide, {.glyphs = GlyphChoice::unicode}), AmbiguousWidth::narrow)
        << "forced, the frames stay frames where the terminal draws them wide";
}

TEST(TerminalOptions, GnuScreenShowsNoAlternateScreenUnlessTurnedOn) {
    EXPECT_TRUE(alternateScreenShown({}));
    EXPECT_TRUE(alternateScreenShown({.insideTmux = true}));
    // GNU screen follows the alternate screen only when its altscreen setting is on, which is not
    // its default.
    EXPECT_FALSE(alternateScreenShown({.insideGnuScreen = true}));
}

}  // namespace
}  // namespace console::testing
