// The plain number text, and the digits of a word in base 16, 8 and 2.
#include <cmath>
#include <limits>

#include "console/text/number_text.hpp"
#include "tests/support/console_fixture.hpp"

namespace console {
namespace {

using testing::expectError;

TEST(PlainNumberTextTest, SignDigitsFormAndTrailingBlank) {
    struct Case {
        const char* why;
        double value;
        const char* expected;
    };
    // The text begins with a blank or a minus and ends with a blank. Fixed form serves zero and
    // sizes from 0.1 up to 16 integer digits; outside that comes the exponent form with at least
    // three exponent digits. Digits are rounded to 16 from the stored double: two thirds is stored
    // slightly low, as .66666666666666663, and so ends in 6, while one sixth ends in 7. Subnormal
    // values count as zero and lose their sign as well.
    const Case cases[] = {
        {"a whole number", 255, " 255 "},
        {"a negative number takes the minus in place of the blank", -40, "-40 "},
        {"below 1 there is no zero before the point", 0.5, " .5 "},
        {"a fraction", 36.6, " 36.6 "},
        {"below 0.1 the exponent form, three exponent digits", 0.05, " 5E-002 "},
        {"a large power of ten", 1E20, " 1E+020 "},
        {"seven characters for five digits", 65534, " 65534 "},
        {"three characters for -1", -1, "-1 "},
        {"0.1 is the smallest fixed form", 0.1, " .1 "},
        {"0.09 is exponent form", 0.09, " 9E-002 "},
        {"just below 0.1", 0.0999999, " 9.99999E-002 "},
        {"the largest double below 10^16 keeps all its digits", 9999999999999998.0, " 9999999999999998 "},
        {"10^16 has 17 digits", 1E16, " 1E+016 "},
        {"a whole number of 16 digits", 1E15, " 1000000000000000 "},
        {"a fraction beyond 16 digits rounds to 16", 1234567890123456.75, " 1234567890123457 "},
        {"16 significant digits of the double, not of two thirds", 2.0 / 3.0, " .6666666666666666 "},
        {"16 significant digits, the last rounded up", 1.0 / 6.0, " .1666666666666667 "},
        {"binary noise beyond 16 digits disappears", 0.1 + 0.2, " .3 "},
        {"exponents of three digits", 1.5E-123, " 1.5E-123 "},
        {"zero", 0, " 0 "},
        {"negative zero shows no sign", -0.0, " 0 "},
        {"a subnormal value reads as zero", std::numeric_limits<double>::denorm_min(), " 0 "},
        {"a negative subnormal value reads as zero", -std::numeric_limits<double>::denorm_min(), " 0 "},
        {"the smallest normal double", std::numeric_limits<double>::min(), " 2.225073858507201E-308 "},
        {"the largest double", std::numeric_limits<double>::max(), " 1.797693134862316E+308 "},
        {"the smallest result the converter shows", -1E-53, "-1E-053 "},
        {"the largest result the converter shows", 1E55, " 1E+055 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(plainNumberText(c.value), c.expected);
    }
}

TEST(PlainNumberTextTest, TheHeadersExamples) {
    // The header's own example table is checked against the function, so a change to either one
    // alone fails here.
    for (const auto& example : kPlainNumberTextExamples) {
        SCOPED_TRACE(example.text);
        EXPECT_EQ(plainNumberText(example.value), example.text);
    }
}

TEST(PlainNumberTextTest, AValueThatIsNotFiniteIsError6) {
    // Both infinities and NaN are tried because a range comparison alone would let NaN through:
    // every ordered comparison with it is false.
    for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        expectError(6, [&] { plainNumberText(value); });
    }
}

TEST(IntegerDigitsTest, BasesAndTheWordOfNegativeValues) {
    struct Case {
        const char* why;
        double value;
        int base;
        const char* expected;
    };
    // A negative value is shown as its 16-bit word, that is with 65536 added: -32768 becomes
    // 32768, which is 8000 in base 16. The allowed range runs from -32768 to 65535, so it takes in
    // both the signed and the unsigned reading of a word. No leading zeros are written, yet zero
    // keeps one digit.
    const Case cases[] = {
        {"upper-case hexadecimal digits", 255, 16, "FF"},
        {"-1 is the word FFFF", -1, 16, "FFFF"},
        {"binary", 5, 2, "101"},
        {"zero is one digit in base 16", 0, 16, "0"},
        {"zero is one digit in base 8", 0, 8, "0"},
        {"zero is one digit in base 2", 0, 2, "0"},
        {"the lowest value", -32768, 16, "8000"},
        {"the highest value, in sixteen binary digits", 65535, 2, "1111111111111111"},
        {"the highest value in octal", 65535, 8, "177777"},
        {"no leading zeros in octal", 32767, 8, "77777"},
        {"the value is rounded to the nearest integer", 2.6, 16, "3"},
        {"rounding up to the highest value", 65534.6, 16, "FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(integerDigits(c.value, c.base), c.expected);
    }
}

TEST(IntegerDigitsTest, TheHeadersExamples) {
    for (const auto& example : kIntegerDigitsExamples) {
        SCOPED_TRACE(example.digits);
        EXPECT_EQ(integerDigits(example.value, example.base), example.digits);
    }
}

TEST(IntegerDigitsTest, ValuesOutsideAWordAreError6) {
    // The range is checked on the rounded value: 65534.6 becomes 65535 and passes above, but
    // 65535.6 becomes 65536 and fails. 65536 and -32769 are the nearest whole numbers outside the
    // range.
    for (const double value : {65536.0, -32769.0, 65535.6, 1E10, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        expectError(6, [&] { integerDigits(value, 16); });
    }
}

}  // namespace
}  // namespace console
