// The number-base value entry: what each kind of typed value brings.
#include <cstring>

#include "tests/convert/convert_run.hpp"
#include "tests/support/pick_list_bar.hpp"

namespace convert::testing {
namespace {

TEST(EnterValue, AnswersEachKindOfValueAsItsOutcomeTable) {
    struct Case {
        Base base;
        const char* typed;
        // Counts the range notes, as one beep goes with each.
        std::size_t beeps;
        const char* decimalResult;  // the result's decimal line after the value
        const char* why;
    };
    // After the range note the script types 1 and Enter: a new prompt takes it, a returned
    // value leaves it to the result page, which drops it.
    const Case cases[] = {
        {kDecimal, "", 0, " 0 ", "nothing typed"},
        {kHexadecimal, "", 0, " 0 ", "nothing typed, with a prefix"},
        {kDecimal, "1", 0, " 1 ", "the smallest value"},
        {kDecimal, "65534", 0, " 65534 ", "the largest value"},
        {kHexadecimal, "7FFF", 0, " 32767 ", "the largest hexadecimal value"},
        {kBinary, "111111111111111", 0, " 32767 ", "fifteen binary ones"},
        {kOctal, "77777", 0, " 32767 ", "the largest octal value"},
        {kDecimal, "0", 1, " 0 ", "a typed 0 returns as an empty entry"},
        {kDecimal, "00", 1, " 0 ", "so does 00"},
        {kBinary, "0", 1, " 0 ", "and a binary 0"},
        {kHexadecimal, "10000", 1, " 0 ", "digits that overflow 16 bits give 0"},
        {kOctal, "200000", 1, " 0 ", "octal digits that overflow 16 bits give 0"},
        {kDecimal, "65535", 1, " 1 ", "65535 is asked for again"},
        {kDecimal, "999999", 1, " 1 ", "and every larger decimal"},
        {kHexadecimal, "8000", 1, " 1 ", "hexadecimal 8000 reads as a negative word"},
        {kHexadecimal, "FFFF", 1, " 1 ", "and FFFF as -1"},
        {kBinary, "1000000000000000", 1, " 1 ", "sixteen binary digits starting with 1"},
        {kOctal, "100000", 1, " 1 ", "octal 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConvertRun run;
        // The bases count from 1 in menu order, so base - 1 Downs reach the chosen one.
        run.open(kNumberBases).press(keys::down, c.base - 1).press(keys::enter).type(c.typed).press(keys::enter);
        // Four seconds outlast the note of about three, so the 1 and Enter arrive when it has
        // gone.
        run.pauseFor(4s).type("1\r");
        run.run();
        ASSERT_FALSE(run.ended());
        // The beep alone does not separate the two outcomes: a typed 0 and a typed 65535 both beep
        // once. The decimal line does, because 0 is returned and shows 0, while 65535 is asked for
        // again and the scripted 1 answers.
        EXPECT_EQ(run.beeps(), c.beeps);
        EXPECT_EQ(run.statusLine(), status::space) << "the result page waits for the Space bar";
        // The label fills columns 27 to 40 and the value starts in 41. The blank after the value
        // is compared too, so a longer number that merely begins with the same digits fails.
        EXPECT_EQ(run.text(c.base + 11, 27, 40 + static_cast<int>(std::strlen(c.decimalResult))),
                  std::string("Decimaal     :") + c.decimalResult);
    }
}

TEST(EnterValue, ShowsTheRangeNoteForThreeSecondsAndPromptsAgain) {
    ConvertRun run;
    run.open(kNumberBases).press(keys::enter).type("65535\r");
    run.run();
    ASSERT_FALSE(run.ended());
    ASSERT_EQ(run.beeps(), 1u);

    const auto& shown = run.shown();
    std::size_t note = 0;
    while (note < shown.size() && textOf(shown[note].cells, 25) != status::range) ++note;
    ASSERT_LT(note, shown.size()) << "the range note was never shown";
    // The screen after the note is read below, so it must exist.
    ASSERT_LT(note + 1, shown.size());
    const auto& after = shown[note + 1];
    // The note's time ends at the very next screen shown, so anything drawn during the wait would
    // make the measured time too short.
    const double seconds = std::chrono::duration<double>(after.at - shown[note].at).count();
    EXPECT_GE(seconds, 54 / console::kTicksPerSecond);
    EXPECT_LE(seconds, 55 / console::kTicksPerSecond);
    EXPECT_EQ(textOf(shown[note].cells, 11, 27, 41), "Waarde : 65535_") << "the field stays while the note shows";
    EXPECT_EQ(textOf(after.cells, 25), status::entry);
    // The prompt, the cursor and 19 blanks fill columns 27 to 55, so the digits of 65535 must have
    // been wiped.
    EXPECT_EQ(textOf(after.cells, 11, 27, 55), "Waarde : _" + std::string(19, ' ')) << "a new, empty field";
    EXPECT_EQ(run.statusLine(), status::entry);
    // front() needs at least one note, which the fatal beep check above ensures. Equal times mean
    // that no wait lies between the note's drawing and its beep.
    EXPECT_EQ(run.backend().playedNotes().front().at, shown[note].at) << "the beep sounds as the note appears";
}

TEST(EnterValue, KeepsKeysTypedDuringTheRangeNote) {
    ConvertRun run;
    // 70000 is out of range, and one second later the note still stands. Unlike keys typed during
    // the title, 12 and Enter must wait in the queue and answer the new prompt.
    run.open(kNumberBases).press(keys::enter).type("70000\r").pauseFor(1s).type("12\r");
    run.run();
    EXPECT_EQ(run.text(12, 27, 44), "Decimaal     : 12 ");
}

}  // namespace
}  // namespace convert::testing
