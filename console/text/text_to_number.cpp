// Text to number: typed values, radix-prefixed values and the entries of the unit tables.
#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"
#include "console/text/text_operations.hpp"

namespace console {

namespace {

constexpr std::size_t kMostDigits = 18;
constexpr int kLargestWrittenExponent = 324;
constexpr int kLargestScaledExponent = 306;  // the written exponent less the fraction digits
constexpr std::uint32_t kLargestWord = 0xFFFF;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a digit in any radix up to 36, either case; -1 for anything else.
int digitValue(char c) {
    c = upperCaseCharacter(c);
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

// Behind "&": an optional radix letter and the digits, gathered as a 16-bit word and read as
// a signed one. No digit, or more than 16 bits, gives 0.
double readRadixNumber(std::string_view text, std::size_t at) {
    int radix = 8;
    if (at < text.size()) {
        switch (upperCaseCharacter(text[at])) {
        case 'H': radix = 16, ++at; break;
        case 'O':
        case 'Q': radix = 8, ++at; break;
        case 'B': radix = 2, ++at; break;
        default: break;
        }
    }
    std::uint32_t word = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at]);
        if (digit < 0 || digit >= radix) break;
        anyDigit = true;
        if (!overflow) {
            word = word * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
            overflow = word > kLargestWord;
        }
    }
    if (!anyDigit || overflow) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
}

// A decimal number with an optional "E" or "D" exponent; nothing when the text holds no
// number this conversion accepts.
std::optional<double> readDecimalNumber(std::string_view text, std::size_t at) {
    auto digitAt = [&](std::size_t i) { return i < text.size() && isDigit(text[i]); };
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

    std::string digits;
    int fractionDigits = 0;
    while (digitAt(at)) digits += text[at++];
    if (at < text.size() && text[at] == '.') {
        ++at;
        for (; digitAt(at); ++at, ++fractionDigits) digits += text[at];
    }
    if (digits.empty() || digits.size() > kMostDigits) return std::nullopt;

    int writtenExponent = 0;
    if (at < text.size() && (upperCaseCharacter(text[at]) == 'E' || upperCaseCharacter(text[at]) == 'D')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        if (!digitAt(at)) return std::nullopt;
        // Held just past the limit, so that any number of exponent digits stays an int.
        for (; digitAt(at); ++at)
            writtenExponent = std::min(writtenExponent * 10 + (text[at] - '0'), kLargestWrittenExponent + 1);
        if (writtenExponent > kLargestWrittenExponent) return std::nullopt;
        if (negativeExponent) writtenExponent = -writtenExponent;
    }
    const int scaledExponent = writtenExponent - fractionDigits;
    if (scaledExponent < -kLargestScaledExponent || scaledExponent > kLargestScaledExponent) return std::nullopt;

    // The digits as one whole number and its power of ten, rounded once to the nearest double.
    char buffer[40];
    char* end = std::copy(digits.begin(), digits.end(), buffer);
    *end++ = 'e';
    end = std::to_chars(end, buffer + sizeof buffer, scaledExponent).ptr;
    double value = 0;
    fast_float::from_chars(buffer, end, value);
    // Eighteen digits at the largest exponent reach beyond the largest double: a number too
    // large for a double counts as no number, like the other exponents out of range.
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// Nothing when the text holds no number under the decimal rules; a radix number is always
// a number, 0 when it has no digit.
std::optional<double> readNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
    if (at < text.size() && text[at] == '&') return readRadixNumber(text, at + 1);
    return readDecimalNumber(text, at);
}

}  // namespace

double textToNumber(std::string_view text) { return readNumber(text).value_or(0); }

double tableEntryToNumber(std::string_view text) {
    const std::optional<double> value = readNumber(text);
    if (!value) raiseError(error::kNoNumberInTable);
    return *value;
}

}  // namespace console
