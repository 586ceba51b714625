// The plain number text: what printing a number shows.
#include <fmt/compile.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"

namespace console {

namespace {

constexpr int kSignificantDigits = 16;

// Drops the zeros at the end of a fraction, and the point when nothing is left behind it.
void dropTrailingFractionZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

void appendWholeNumber(std::string& text, double magnitude) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(magnitude)).ptr;
    text.append(digits, end);
}

// Rounded to 16 significant digits: fixed form from 0.1 up to 16 digits before the point,
// exponent form with three exponent digits elsewhere.
void appendRoundedNumber(std::string& text, double magnitude) {
    // The exact value rounded half to even, as the C library's printf rounds it. The format
    // is compiled: parsed at run time, it would bring every type's formatting into a program.
    static_assert(kSignificantDigits == 16, "the format's precision is kSignificantDigits - 1");
    char buffer[40];
    const char* const end = fmt::format_to_n(buffer, sizeof buffer, FMT_COMPILE("{:.15e}"), magnitude).out;
    // buffer holds d.ddddddddddddddde±xx, rounding carries already folded into the exponent.
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    const std::string digits = std::string(1, scientific[0]) + std::string(scientific.substr(2, e - 2));
    int exponent = 0;
    const char* exponentStart = scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1);
    std::from_chars(exponentStart, end, exponent);

    std::string number;
    if (exponent >= -1 && exponent <= kSignificantDigits - 1) {
        const std::size_t beforePoint = static_cast<std::size_t>(exponent + 1);
        number = digits.substr(0, beforePoint);
        if (beforePoint < digits.size()) number += '.' + digits.substr(beforePoint);
        dropTrailingFractionZeros(number);
    } else {
        number = digits.substr(0, 1) + '.' + digits.substr(1);
        dropTrailingFractionZeros(number);
        const int exponentMagnitude = std::abs(exponent);
        number += exponent < 0 ? "E-" : "E+";
        number += static_cast<char>('0' + exponentMagnitude / 100);
        number += static_cast<char>('0' + exponentMagnitude / 10 % 10);
        number += static_cast<char>('0' + exponentMagnitude % 10);
    }
    text += number;
}

}  // namespace

std::string plainNumberText(double value) {
    if (!std::isfinite(value)) raiseError(error::kOverflow);
    const double magnitude = std::fabs(value);
    // Subnormal values have no digits of their own worth showing: they read as zero.
    if (magnitude < std::numeric_limits<double>::min()) return " 0 ";

    std::string text(1, value < 0 ? '-' : ' ');
    if (magnitude < 1e16 && magnitude == std::floor(magnitude))
        appendWholeNumber(text, magnitude);
    else
        appendRoundedNumber(text, magnitude);
    text += ' ';
    return text;
}

}  // namespace console
