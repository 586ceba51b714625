// The digits of a 16-bit word in base 16, 8 or 2.
#include <charconv>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"

namespace console {

std::string integerDigits(double value, int base) {
    if (base != 16 && base != 8 && base != 2) raiseError(error::kIllegalArgument);
    // Negative values show as their two's complement word, so -1 is FFFF.
    const unsigned word = static_cast<unsigned>(wordArgument(value)) & 0xFFFFu;
    char digits[17];
    const auto end = std::to_chars(digits, digits + sizeof digits, word, base).ptr;
    std::string text(digits, end);
    for (char& c : text)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace console
