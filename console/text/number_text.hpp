#pragma once
// Number text: how a double becomes text on the screen, and text becomes a number.
//
// Nothing here depends on the locale: digits, points and signs are always the same bytes.
// Each function's examples stand beside it as a table that its tests run, so that what is
// written here cannot drift from what the code does.

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The plain number text: a sign character ("-" or a blank), up to 16 significant digits in
// fixed or exponent form, and one trailing blank. Error 6 for a value that is not finite.
std::string plainNumberText(double value);
struct PlainNumberTextExample {
    double value;
    std::string_view text;
};
inline constexpr PlainNumberTextExample kPlainNumberTextExamples[] = {
    {255, " 255 "}, {-40, "-40 "}, {0.5, " .5 "}, {0.05, " 5E-002 "}, {1E20, " 1E+020 "}};

// A number template: literal text around number fields, used one field after the other.
struct NumberTemplateExample {
    std::string_view numberTemplate;
    double value;
    std::string_view text;
};
inline constexpr NumberTemplateExample kNumberTemplateExamples[] = {
    {": ######.####", 36.6, ":     36.6000"},
    {": ^^^^#.###############", -40, ": %-40 "},
};
class NumberTemplate {
public:
    static constexpr std::size_t kLongestTemplate = 255;

    // Makes the text the current template, its search position at the start. Error 5 for a
    // template over 255 characters.
    void set(std::string_view text);
    // The text for one number through the next field of the template, wrapping to the start
    // of the template after its last field. Error 13 for a text field character, error 5
    // for a template without a number field.
    std::string format(double value);

private:
    std::string text_;
    std::size_t position_ = 0;
};

// Text to number: never fails; a text that holds no number gives 0.
double textToNumber(std::string_view text);
struct TextToNumberExample {
    std::string_view text;
    double value;
};
inline constexpr TextToNumberExample kTextToNumberExamples[] = {
    {"12.5", 12.5}, {"&HFFFF", -1}, {"1.2.3", 1.2}, {"--5", 0}};

// The same for one entry of the unit tables: error 2 where the text holds no number.
double tableEntryToNumber(std::string_view text);

// The digits of an integer in base 16, 8 or 2; error 6 outside -32768 to 65535.
std::string integerDigits(double value, int base);
struct IntegerDigitsExample {
    double value;
    int base;
    std::string_view digits;
};
inline constexpr IntegerDigitsExample kIntegerDigitsExamples[] = {
    {255, 16, "FF"}, {-1, 16, "FFFF"}, {5, 2, "101"}, {0, 8, "0"}};

}  // namespace console
