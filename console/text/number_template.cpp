// Number templates: a number shown in a field of fixed width, through the digits of its
// plain number text.
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"

namespace console {

namespace {

constexpr std::string_view kNumberFieldCharacters = "#.+-*$,^";
constexpr std::string_view kTextFieldCharacters = "!&\\";
constexpr char kEscape = '_';
// Fixed form takes a number whose exponent lies below this as zero, its sign included.
constexpr int kSmallestFixedExponent = -36;

bool isNumberFieldCharacter(char c) { return kNumberFieldCharacters.find(c) != std::string_view::npos; }
bool isTextFieldCharacter(char c) { return kTextFieldCharacters.find(c) != std::string_view::npos; }

// A point opens a field only when a digit position follows it, so that "Nr. #" keeps its point.
bool startsNumberField(std::string_view text, std::size_t at) {
    if (text[at] == '.') return at + 1 < text.size() && text[at + 1] == '#';
    return isNumberFieldCharacter(text[at]);
}

enum class TextField { raises, ends };

// Copies literal characters up to the next number field; returns where it stopped. Before a
// field a text field character raises its error; behind one it ends the literal part, and
// raises the error when the next number reaches it.
std::size_t copyLiteralPart(std::string_view text, std::size_t at, std::string& out, TextField textField) {
    while (at < text.size() && !startsNumberField(text, at)) {
        if (isTextFieldCharacter(text[at])) {
            if (textField == TextField::ends) break;
            raiseError(error::kTextFieldInTemplate);
        }
        if (text[at] == kEscape && at + 1 < text.size()) ++at;
        out += text[at++];
    }
    return at;
}

struct Field {
    int width = 0;
    int integerPositions = 0;
    int fractionPositions = 0;
    bool exponentForm = false;
    bool leadingSign = false;
    char trailingSign = 0;  // '+' or '-' when a sign stands behind the number
    bool asteriskFill = false;
    bool dollar = false;
    bool commas = false;
};

Field readField(std::string_view text, std::size_t& at) {
    Field field;
    bool afterPoint = false;
    for (; at < text.size() && isNumberFieldCharacter(text[at]); ++at) {
        ++field.width;
        switch (text[at]) {
        case '#':
            ++(afterPoint ? field.fractionPositions : field.integerPositions);
            break;
        case '.':
            afterPoint = true;
            break;
        case '^':
            field.exponentForm = true;
            break;
        case '*':
            ++field.integerPositions;
            field.asteriskFill = true;
            break;
        case '$':
            ++field.integerPositions;
            field.dollar = true;
            break;
        case ',':
            if (!afterPoint) {
                ++field.integerPositions;
                field.commas = true;
            }
            break;
        case '+':
        case '-':
            if (afterPoint || field.integerPositions > 0)
                field.trailingSign = text[at];
            else if (text[at] == '+')
                field.leadingSign = true;
            break;
        }
    }
    return field;
}

// The number as digits: sign, digits, how many of them stand before the point and after it,
// and a power of ten. The digits always number integerCount + fractionCount.
struct DigitString {
    bool negative = false;
    std::string digits;
    int integerCount = 0;
    int fractionCount = 0;
    int exponent = 0;
};

DigitString digitStringOf(std::string_view plain) {
    DigitString number;
    number.negative = plain[0] == '-';
    bool afterPoint = false;
    std::size_t at = 1;
    for (; at < plain.size(); ++at) {
        const char c = plain[at];
        if (c >= '0' && c <= '9') {
            number.digits += c;
            ++(afterPoint ? number.fractionCount : number.integerCount);
        } else if (c == '.') {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (at < plain.size() && plain[at] == 'E') {
        const bool negativeExponent = plain[at + 1] == '-';
        std::from_chars(plain.data() + at + 2, plain.data() + plain.size(), number.exponent);
        if (negativeExponent) number.exponent = -number.exponent;
    }
    return number;
}

void placeForExponentForm(DigitString& number, const Field& field) {
    if (number.integerCount > field.integerPositions) {
        const int shift = number.integerCount - field.integerPositions;
        number.integerCount -= shift;
        number.fractionCount += shift;
        number.exponent += shift;
    }
    // A minus sign of its own needs a position, so one more digit goes behind the point.
    // integerCount is at least 1 here, as it exceeds integerPositions - 1 >= 0.
    if (number.negative && !field.leadingSign && field.integerPositions >= 1 &&
        number.integerCount + 1 > field.integerPositions) {
        --number.integerCount;
        ++number.fractionCount;
        ++number.exponent;
    }
    if (number.integerCount > static_cast<int>(number.digits.size()))
        number.digits.append(static_cast<std::size_t>(number.integerCount) - number.digits.size(), '0');
}

void placeForFixedForm(DigitString& number) {
    if (number.exponent < kSmallestFixedExponent) {
        number = DigitString{false, "0", 1, 0, 0};
        return;
    }
    number.integerCount += number.exponent;
    number.fractionCount -= number.exponent;
    number.exponent = 0;
    if (number.integerCount < 0) {
        number.digits.insert(0, static_cast<std::size_t>(-number.integerCount), '0');
        number.integerCount = 0;
    }
    if (number.fractionCount < 0) {
        number.digits.append(static_cast<std::size_t>(-number.fractionCount), '0');
        number.fractionCount = 0;
    }
}

// Half rounds up: the first dropped digit alone decides.
void roundToFractionPositions(DigitString& number, int positions) {
    if (number.fractionCount < positions) {
        number.digits.append(static_cast<std::size_t>(positions - number.fractionCount), '0');
    } else if (number.fractionCount > positions) {
        const std::size_t kept = static_cast<std::size_t>(number.integerCount + positions);
        const bool roundUp = number.digits[kept] >= '5';
        number.digits.resize(kept);
        if (roundUp) {
            std::size_t at = kept;
            while (at > 0 && number.digits[at - 1] == '9') number.digits[--at] = '0';
            if (at == 0) {
                number.digits.insert(0, 1, '1');
                ++number.integerCount;
            } else {
                ++number.digits[at - 1];
            }
        }
    }
    number.fractionCount = positions;
}

std::string withCommas(std::string_view digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// "E" and a sign with two digits, or "E" and three digits from 100 up. Exponents below -99
// keep their sign and take a fifth character.
std::string exponentText(int exponent) {
    const int magnitude = std::abs(exponent);
    std::string text = "E";
    if (exponent < 0) text += '-';
    else if (exponent < 100) text += '+';
    if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

// The field's text, or nothing when the number does not fit.
std::optional<std::string> fieldText(const DigitString& number, const Field& field) {
    if (number.integerCount > field.integerPositions) return std::nullopt;
    const std::string_view digits = number.digits;
    // A number without integer digits shows a single 0 before the point where there is room.
    const std::string_view integerDigits = number.integerCount == 0 && field.integerPositions > 0
                                               ? std::string_view("0")
                                               : digits.substr(0, static_cast<std::size_t>(number.integerCount));

    std::string text;
    if (field.dollar) text += '$';
    if (!field.trailingSign) {
        if (number.negative) text += '-';
        else if (field.leadingSign) text += '+';
    }
    text += field.commas ? withCommas(integerDigits) : std::string(integerDigits);
    if (field.fractionPositions > 0) {
        text += '.';
        text += digits.substr(static_cast<std::size_t>(number.integerCount));
    }
    if (field.exponentForm) text += exponentText(number.exponent);
    if (field.trailingSign) text += number.negative ? '-' : field.trailingSign == '+' ? '+' : ' ';

    if (text.size() > static_cast<std::size_t>(field.width)) return std::nullopt;
    return std::string(static_cast<std::size_t>(field.width) - text.size(), field.asteriskFill ? '*' : ' ') + text;
}

std::string formatField(const std::string& plain, const Field& field) {
    DigitString number = digitStringOf(plain);
    if (field.exponentForm)
        placeForExponentForm(number, field);
    else
        placeForFixedForm(number);
    roundToFractionPositions(number, field.fractionPositions);
    if (auto text = fieldText(number, field)) return *std::move(text);
    // The overflow form: a percent sign and the plain text, which ends in its blank.
    return '%' + (plain[0] == ' ' ? plain.substr(1) : plain);
}

}  // namespace

void NumberTemplate::set(std::string_view text) {
    if (text.size() > kLongestTemplate) raiseError(error::kIllegalArgument);
    text_ = text;
    position_ = 0;
}

std::string NumberTemplate::format(double value) {
    const std::string plain = plainNumberText(value);
    std::string result;
    // The template position lies at a field or at the end, so the search for a field wraps
    // round at most once, from the end to the start.
    if (position_ >= text_.size()) position_ = 0;
    position_ = copyLiteralPart(text_, position_, result, TextField::raises);
    if (position_ == text_.size()) raiseError(error::kIllegalArgument);
    result += formatField(plain, readField(text_, position_));
    position_ = copyLiteralPart(text_, position_, result, TextField::ends);
    return result;
}

}  // namespace console
