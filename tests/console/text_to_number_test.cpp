// Text to number: decimal numbers, radix-prefixed words, and the unit-table entries.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "console/text/number_text.hpp"
#include "tests/support/console_fixture.hpp"

namespace console {
namespace {

using testing::expectError;

// Text that gives no number results in 0, never in an error. Text after a complete number is
// ignored, but an exponent letter without digits spoils the number before it: "2.5E-3xyz" is
// 0.0025, "1E" is 0.
TEST(TextToNumberTest, DecimalNumbers) {
    struct Case {
        const char* why;
        const char* text;
        double expected;
    };
    // The exponent limit of 306 holds after the fraction digits are taken off:
    // ".000000000000000001E324" has 18 of them, 324 - 18 = 306, and is read, while E325 leaves 307
    // and gives 0. With a zero before the point the same number has 19 digits, one more than is
    // read. The last case, 2^53 + 1, lies halfway between two doubles and goes to the even one.
    const Case cases[] = {
        {"a fraction", "12.5", 12.5},
        {"a minus and no digit before the point", "-.5", -0.5},
        {"a second point ends the number", "1.2.3", 1.2},
        {"a second sign gives no digit", "--5", 0},
        {"a minus behind the digits ends the number", "5-3", 5},
        {"a negative exponent", "10E-3", 0.01},
        {"a leading blank is skipped", " 7", 7},
        {"blanks, tabs and line feeds are skipped", " \t\n 7", 7},
        {"a carriage return is not skipped", "\r7", 0},
        {"a plus sign", "+5", 5},
        {"a point and no fraction", "5.", 5},
        {"a blank inside ends the number", "1 2", 1},
        {"a lower-case exponent letter", "1e3", 1000},
        {"D is an exponent letter", "1D3", 1000},
        {"a lower-case d", "1d-3", 0.001},
        {"an explicit plus in the exponent", "1.5E+2", 150},
        {"the rest of the text is ignored", "2.5E-3xyz", 0.0025},
        {"any number of exponent digits", "1E0000000000000000005", 1E5},
        {"the empty text", "", 0},
        {"a minus alone", "-", 0},
        {"a point alone", ".", 0},
        {"an exponent with no number before it", "E5", 0},
        {"an exponent letter without digits", "1E", 0},
        {"an exponent sign without digits", "1E+", 0},
        {"an exponent letter followed by a letter", "1Ex", 0},
        {"18 digits are read", "123456789012345678", 123456789012345678.0},
        {"18 digits with leading zeros", "000000000000000001", 1},
        {"19 digits give 0", "1234567890123456789", 0},
        {"leading zeros count among the 19", "0000000000000000001", 0},
        {"fraction digits count too", "123456789.0123456789", 0},
        {"the largest exponent", "1E306", 1E306},
        {"an exponent above 306 gives 0", "1E307", 0},
        {"the fraction digits lower the exponent", "10E306", 1E307},
        {"the smallest exponent", "1E-306", 1E-306},
        {"an exponent below -306 gives 0", "1E-307", 0},
        {"a fraction digit counts against the smallest exponent", "0.1E-305", 1E-306},
        {"a written exponent of 324 and 18 fraction digits", ".000000000000000001E324", 1E306},
        {"the zero before the point counts among the digits", "0.000000000000000001E324", 0},
        {"a written exponent above 324 gives 0", ".000000000000000001E325", 0},
        {"a huge written exponent", "1E99999999999999999999", 0},
        {"a number beyond the largest double gives 0", "999999999999999999E306", 0},
        {"rounded once to the nearest double", "9007199254740993", 9007199254740992.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The comparison is exact, with no tolerance, so a result that is off by the last bit
        // fails.
        EXPECT_EQ(textToNumber(c.text), c.expected) << c.text;
    }
}

TEST(TextToNumberTest, TheHeadersExamples) {
    // The examples come from the header itself, so they cannot drift away from what the function
    // does.
    for (const auto& example : kTextToNumberExamples) {
        SCOPED_TRACE(example.text);
        EXPECT_EQ(textToNumber(example.text), example.value);
    }
}

TEST(TextToNumberTest, RadixPrefixedWords) {
    struct Case {
        const char* why;
        const char* text;
        double expected;
    };
    // A word of 32768 or more has 65536 taken off: &HFFFF is 65535 - 65536 = -1, and &H8000 is
    // -32768. The word &H100000000001 has 1 in its lowest 16 bits, so an overflow that was
    // forgotten while reading on would show up as 1 instead of 0.
    const Case cases[] = {
        {"binary", "&B101", 5},
        {"octal with O", "&O17", 15},
        {"octal without a letter", "&17", 15},
        {"octal with Q", "&Q17", 15},
        {"the word read as signed", "&HFFFF", -1},
        {"the largest positive word", "&H7FFF", 32767},
        {"the smallest negative word", "&H8000", -32768},
        {"more than 16 bits give 0", "&H10000", 0},
        {"either case, letter and digits", "&hff", 255},
        {"all sixteen octal bits", "&O177777", -1},
        {"octal beyond 16 bits", "&O200000", 0},
        {"sixteen binary ones", "&B1111111111111111", -1},
        {"seventeen binary digits", "&B10000000000000000", 0},
        {"a digit too large for the radix ends the digits", "&19", 1},
        {"a binary 2 ends the digits", "&B102", 2},
        {"G is no hexadecimal digit", "&H1G", 1},
        {"a prefix without digits", "&H", 0},
        {"an ampersand alone", "&", 0},
        {"an unknown letter is left for the digits, and ends them", "&X7", 0},
        {"leading blanks before the prefix", "  &H10", 16},
        {"leading zeros do not overflow", "&H0000000000FF", 255},
        {"overflow in the middle gives 0 whatever follows", "&H100000000001", 0},
        {"no sign before the prefix", "-&H10", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(textToNumber(c.text), c.expected) << c.text;
    }
}

TEST(TextToNumberTest, ThePlainNumberTextReadsBackAsItsSixteenDigits) {
    // 1.234567890123456E-290 has 15 fraction digits, which bring its exponent down to -305, just
    // inside the reader's limit of -306.
    const double values[] = {255, -40, 0.5, 36.6, 0.05, 1E20, 1.0 / 3.0, -2.0 / 3.0, 9999999999999998.0,
                             1E16, 0.0999999, 1609.344, 1E-53, 1E55, 1.234567890123456E-290, 1.7E305};
    for (const double value : values) {
        SCOPED_TRACE(value);
        // The C library's own conversions, as an oracle apart from the number text's.
        char digits[40];
        // One digit before the point and 15 after it make the sixteen digits. A value such as 1/3
        // needs more than that to come back unchanged, so the text is compared with the rounded
        // value and not with the value itself.
        std::snprintf(digits, sizeof digits, "%.15e", value);
        const double rounded = std::strtod(digits, nullptr);
        EXPECT_EQ(textToNumber(plainNumberText(value)), rounded) << plainNumberText(value);
    }
}

// The reader of table entries raises an error where textToNumber quietly gives 0: the empty text,
// the lone minus, "1E" and the 19 digits all stand in the table of zeros above.
TEST(TableEntryToNumberTest, AnEntryWithoutANumberIsError2) {
    struct Case {
        const char* why;
        const char* text;
    };
    const Case cases[] = {
        {"the empty entry", ""},
        {"a sign alone", "-"},
        {"a letter", "abc"},
        {"an exponent letter without digits", "1E"},
        {"19 digits", "1234567890123456789"},
        {"an exponent out of range", "1E400"},
        {"a number beyond the largest double", "999999999999999999E306"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        expectError(2, [&] { tableEntryToNumber(c.text); });
    }
}

TEST(TableEntryToNumberTest, NumbersReadAsByTextToNumber) {
    EXPECT_EQ(tableEntryToNumber("1609.344"), 1609.344);
    // An entry of 0 must pass, so a result of 0 alone cannot be taken as the sign of a missing
    // number.
    EXPECT_EQ(tableEntryToNumber(" 0"), 0) << "zero is a number";
    EXPECT_EQ(tableEntryToNumber("9.4605E15"), 9.4605E15);
    EXPECT_EQ(tableEntryToNumber("&H"), 0) << "a radix prefix without digits is a number, 0";
}

}  // namespace
}  // namespace console
