// Number templates: the three templates of the conversion screens and the field rules.
#include <limits>
#include <string>
#include <string_view>

#include "console/text/number_text.hpp"
#include "tests/support/console_fixture.hpp"

namespace console {
namespace {

using testing::expectError;

// A literal colon and blank, then six integer positions and four behind the point. The literal
// blank adds to the padding: 36.6 shows five blanks, one literal and four from unused positions.
constexpr std::string_view kTemperature = ": ######.####";
constexpr std::string_view kFactorFixed = ": ######.##############";
// The four carets reserve room for an exponent such as E+01. With a single integer position there
// is no room for a minus, so negative values overflow this field.
constexpr std::string_view kFactorExponent = ": ^^^^#.###############";

// The expected texts write each blank as "·", so that runs of blanks can be counted.
std::string shown(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The mark is two bytes long in UTF-8, so two bytes are compared and the extra step skips
        // the second one. At the last byte substr yields one character, which cannot match.
        if (text.substr(at, 2) == "·") {
            plain += ' ';
            ++at;
        } else {
            plain += text[at];
        }
    }
    return plain;
}

std::string formatted(std::string_view numberTemplate, double value) {
    // A new formatter for each call makes every case start at the beginning of its template,
    // whatever the case before it used up.
    NumberTemplate formatter;
    formatter.set(numberTemplate);
    return formatter.format(value);
}

TEST(NumberTemplateTest, TheHeadersExamples) {
    // Runs the table that the header itself offers as examples, so that the documented texts
    // cannot drift away from what format returns.
    for (const auto& example : kNumberTemplateExamples) {
        SCOPED_TRACE(example.numberTemplate);
        NumberTemplate numberTemplate;
        numberTemplate.set(example.numberTemplate);
        EXPECT_EQ(numberTemplate.format(example.value), example.text);
    }
}

TEST(NumberTemplateTest, TheTemplatesOfTheConversionScreens) {
    struct Case {
        const char* why;
        double value;
        const char* temperature;
        const char* factorFixed;
        const char* factorExponent;
    };
    // A value that does not fit shows as a percent sign followed by its plain number text, without
    // the leading blank but with the trailing one. So -40 in the exponent field gives %-40 and a
    // blank, while the same value fits both fixed fields, where the minus takes one of the six
    // integer positions.
    const Case cases[] = {
        {"a fraction", 36.6, ":·····36.6000", ":·····36.60000000000000", ":·3.660000000000000E+01"},
        {"a negative number overflows the exponent field", -40, ":····-40.0000", ":····-40.00000000000000",
         ":·%-40·"},
        {"a 0 before the point", 0.5, ":······0.5000", ":······0.50000000000000", ":·0.500000000000000E+00"},
        {"zero", 0, ":······0.0000", ":······0.00000000000000", ":·0.000000000000000E+00"},
        {"six integer digits fill the fixed fields", 123456.789, ":·123456.7890", ":·123456.78900000000000",
         ":·1.234567890000000E+05"},
        {"seven integer digits overflow the fixed fields", 1234567, ":·%1234567·", ":·%1234567·",
         ":·1.234567000000000E+06"},
        {"a negative fraction", -459.67, ":···-459.6700", ":···-459.67000000000000", ":·%-459.67·"},
        {"rounded away in four decimals", 0.000001, ":······0.0000", ":······0.00000100000000",
         ":·1.000000000000000E-06"},
        {"negative zero shows as zero", -0.0, ":······0.0000", ":······0.00000000000000",
         ":·0.000000000000000E+00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(formatted(kTemperature, c.value), shown(c.temperature));
        EXPECT_EQ(formatted(kFactorFixed, c.value), shown(c.factorFixed));
        EXPECT_EQ(formatted(kFactorExponent, c.value), shown(c.factorExponent));
    }
}

TEST(NumberTemplateTest, EdgesOfTheTemplatesInUse) {
    struct Case {
        const char* why;
        std::string_view numberTemplate;
        double value;
        const char* expected;
    };
    // Rounding is done on the decimal digits of the plain text, at most 16 of them, and may create
    // a new integer digit: 9.99995 becomes 10.0000, but 999999.99995 would need seven positions
    // and overflows, showing the unrounded value. A tiny negative value keeps its minus even when
    // only zeros remain, unlike negative zero. The exponent has four characters: E+05 fits, E100
    // fits by dropping the plus, and E-200 would need five, so it overflows.
    const Case cases[] = {
        {"the minus sign needs a seventh position", kTemperature, -123456, ":·%-123456·"},
        {"a negative value rounded to zero keeps its minus", kTemperature, -0.0000000022, ":·····-0.0000"},
        {"half rounds up", kTemperature, 0.00005, ":······0.0001"},
        {"less than half rounds down", kTemperature, 0.00004, ":······0.0000"},
        {"rounding carries into a new digit", kTemperature, 9.99995, ":·····10.0000"},
        {"rounding carries out of the integer positions", kTemperature, 999999.99995, ":·%999999.99995·"},
        {"rounding works on the 16 digits of the plain text", kFactorFixed, 1.0 / 3.0, ":······0.33333333333333"},
        {"the last shown digit rounds up", kFactorFixed, 2.0 / 3.0, ":······0.66666666666667"},
        {"beyond 16 digits only zeros show", kFactorFixed, 99999.99999999999, ":··99999.99999999999000"},
        {"a very large number overflows the fixed field", kTemperature, 1E300, ":·%1E+300·"},
        {"an exponent below -36 is taken as 0, sign and all", kTemperature, -1E-37, ":······0.0000"},
        {"an exponent of -36 is still shown", kTemperature, -1.5E-36, ":·····-0.0000"},
        {"a negative fraction overflows the exponent field", kFactorExponent, -0.5, ":·%-.5·"},
        {"the overflow text may itself be in exponent form", kFactorExponent, -0.000001, ":·%-1E-006·"},
        {"the digits before the point move behind it", kFactorExponent, 100000, ":·1.000000000000000E+05"},
        {"three exponent digits take the place of the sign", kFactorExponent, 1E100, ":·1.000000000000000E100"},
        {"a large exponent of three digits", kFactorExponent, 1.5E123, ":·1.500000000000000E123"},
        {"the smallest result of the converter", kFactorExponent, 1E-53, ":·1.000000000000000E-53"},
        {"the largest result of the converter", kFactorExponent, 1E55, ":·1.000000000000000E+55"},
        {"sixteen digits behind the point round to fifteen", kFactorExponent, 2.0 / 3.0,
         ":·0.666666666666667E+00"},
        {"rounding carries into the integer position", kFactorExponent, 0.9999999999999999,
         ":·1.000000000000000E+00"},
        {"0.1 keeps its digit behind the point", kFactorExponent, 0.1, ":·0.100000000000000E+00"},
        {"an exponent below -99 needs five characters and overflows", kFactorExponent, 1.5E-200,
         ":·%1.5E-200·"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(formatted(c.numberTemplate, c.value), shown(c.expected));
    }
}

TEST(NumberTemplateTest, FieldRules) {
    struct Case {
        const char* why;
        const char* numberTemplate;
        double value;
        const char* expected;
    };
    // Every mark that can hold a character widens the field: $$###.## is eight wide, so 12.5 shows
    // two blanks, the dollar and 12.50. Commas take up positions too: ##,# is four wide, while
    // 1,234 needs five. In exponent form the number is scaled before it is rounded: 9.96875 in
    // ^^^^#.# is scaled as 9.96875E+00, rounds to 10.0 and no longer fits. A minus costs an
    // integer position even when it trails, so -36.6 in ^^^^#.##- is scaled to .366E+02 and shows
    // as 0.37E+02-.
    const Case cases[] = {
        {"a leading plus shows the sign of a positive number", "+##.#", 5, "·+5.0"},
        {"a leading plus shows a minus for a negative number", "+##.#", -5, "·-5.0"},
        {"a trailing plus", "##.#+", 5, "·5.0+"},
        {"a trailing plus shows a minus for a negative number", "##.#+", -5, "·5.0-"},
        {"a trailing minus shows a blank for a positive number", "##.#-", 5, "·5.0·"},
        {"a trailing minus", "##.#-", -5, "·5.0-"},
        {"a trailing sign after the point", ".#-", -0.5, ".5-"},
        {"a negative value rounded to zero keeps its trailing minus", "##.#-", -0.01, "·0.0-"},
        {"a leading minus mark asks for nothing", "-##", 5, "··5"},
        {"asterisks fill and count as integer positions", "**##.#", 5, "***5.0"},
        {"a dollar stands before the number", "$$###.##", 12.5, "··$12.50"},
        {"a dollar stands before the minus", "$$###.##", -12.5, "·$-12.50"},
        {"asterisk fill with a dollar", "**$###.##", 12.5, "***$12.50"},
        {"commas between groups of three", "#,###,###", 1234567, "1,234,567"},
        {"commas only where digits stand", "#,###,###", 1234, "····1,234"},
        {"commas need room of their own", "##,#", 1234, "%1234·"},
        {"a comma behind the point counts no position", "##.#,", 5, "··5.0"},
        {"no fraction positions, no point", "##", 0.4, "·0"},
        {"no fraction positions, rounded up", "##", 0.6, "·1"},
        {"a point with no digit behind it shows no point", "##.", 12, "·12"},
        {"rounding into a third digit overflows", "##", 99.5, "%99.5·"},
        {"no integer positions, no 0 before the point", ".##", 0.5, ".50"},
        {"no integer positions for a digit", ".##", 1.5, "%1.5·"},
        {"asterisk fill on overflow gives the overflow form", "**#", 1234, "%1234·"},
        {"exponent form keeps two integer digits", "^^^^##.##", 36.6, "36.60E+00"},
        {"a minus takes an integer position in exponent form", "^^^^##.##", -36.6, "-3.66E+01"},
        {"a leading plus keeps the minus out of the positions", "+^^^^#.##", -36.6, "-3.66E+01"},
        {"a leading plus in exponent form", "+^^^^#.##", 36.6, "+3.66E+01"},
        {"carets may stand behind the digits", "#.##^^^^", 36.6, "3.66E+01"},
        {"one caret asks for exponent form but leaves no room", "#.##^", 36.6, "%36.6·"},
        {"a minus makes its room in exponent form even when it trails", "^^^^#.##-", -36.6, "0.37E+02-"},
        {"the exponent does not move on a carry, so the field overflows", "^^^^#.#", 9.96875, "%9.96875·"},
        {"a whole number with spare integer positions", "^^^^###.#", 5, "··5.0E+00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(formatted(c.numberTemplate, c.value), shown(c.expected));
    }
}

TEST(NumberTemplateTest, AFieldOf255PositionsHoldsANumberOf201Digits) {
    // 1E200 has 201 digits, which leaves 255 - 201 = 54 blanks. Behind the digits of the plain
    // text only zeros are filled in, so the binary expansion of the double does not show.
    const std::string wide(NumberTemplate::kLongestTemplate, '#');
    EXPECT_EQ(formatted(wide, 1E200), std::string(54, ' ') + "1" + std::string(200, '0'));
}

TEST(NumberTemplateTest, LiteralParts) {
    struct Case {
        const char* why;
        const char* numberTemplate;
        const char* expected;
    };
    // An underscore hands the next character through even if it would otherwise be a field mark,
    // as with the number sign and the exclamation mark here. In the last case the exclamation mark
    // opens a text field, so the output stops before it and the b is not reached.
    const Case cases[] = {
        {"a point without a digit mark behind it is literal", "Nr. #", "Nr.·7"},
        {"an underscore makes the next character literal", "_#_!_\\=#", "#!\\=7"},
        {"an underscore at the end is itself", "#_", "7_"},
        {"a text field character behind the field ends the literal part", "#a!b", "7a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(formatted(c.numberTemplate, 7), shown(c.expected));
    }
}

TEST(NumberTemplateTest, FieldsAreUsedInTurnAndTheTemplateWraps) {
    NumberTemplate formatter;
    // Each call writes the literal before its field, the number, and the literal up to the next
    // field. The b therefore belongs to the first number, and the second starts directly with its
    // digits. The third call finds the template used up and begins again with the a.
    formatter.set("a#b#c");
    EXPECT_EQ(formatter.format(1), "a1b");
    EXPECT_EQ(formatter.format(2), "2c");
    EXPECT_EQ(formatter.format(3), "a3b");
    // Setting the same text again must also reset the position; otherwise 4 would go to the second
    // field and give 4c.
    formatter.set("a#b#c");
    EXPECT_EQ(formatter.format(4), "a4b") << "a new template starts at its beginning";
}

TEST(NumberTemplateTest, Errors) {
    struct Case {
        const char* why;
        std::string numberTemplate;
        double value;
        int error;
    };
    // 13 means that a text field was met where a number was to go, 5 that there is no number field
    // at all, and 6 that the value cannot be shown.
    const Case cases[] = {
        {"a text field character before the field", "x!#", 1, 13},
        {"an ampersand marks a text field", "&#", 1, 13},
        {"a backslash marks a text field", "\\ \\#", 1, 13},
        {"a template without a number field", "abc", 1, 5},
        {"an empty template", "", 1, 5},
        {"a value that is not finite", "##", std::numeric_limits<double>::infinity(), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Setting and formatting both happen inside the call, so a case passes whichever of the
        // two raises the error.
        expectError(c.error, [&] { formatted(c.numberTemplate, c.value); });
    }
}

TEST(NumberTemplateTest, ATextFieldBehindTheFieldIsMetByTheNextNumber) {
    NumberTemplate formatter;
    // The template is accepted although it holds a text field. The first number stops before the
    // exclamation mark, and the second starts there and fails, so the error comes from format and
    // not from set.
    formatter.set("#!");
    EXPECT_EQ(formatter.format(1), "1");
    expectError(13, [&] { formatter.format(2); });
}

TEST(NumberTemplateTest, TemplatesUpTo255Characters) {
    NumberTemplate formatter;
    // 254 literal characters and one field make exactly 255. One more mark brings it to 256, which
    // set itself refuses before any number is formatted.
    const std::string longest = std::string(NumberTemplate::kLongestTemplate - 1, 'x') + "#";
    formatter.set(longest);
    EXPECT_EQ(formatter.format(5), std::string(NumberTemplate::kLongestTemplate - 1, 'x') + "5");
    expectError(5, [&] { formatter.set(longest + "#"); });
}

}  // namespace
}  // namespace console
