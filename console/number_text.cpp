// Placeholder until the number text lands: enough for the console to link.
#include "console/number_text.hpp"

#include <charconv>
#include <cmath>

#include "console/error.hpp"

namespace console {

std::string plainNumberText(double value) {
    // Infinity and not-a-number have no text here; both raise the overflow error.
    if (!std::isfinite(value)) raiseError(error::kOverflow);
    char digits[40];
    // The sign is written separately, so the digits come from the absolute value: -2.5 gives "-2.5
    // " and 3 gives " 3 ".
    auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(value)).ptr;
    return std::string(value < 0 ? "-" : " ") + std::string(digits, end) + " ";
}

void NumberTemplate::set(std::string_view text) {
    // Checked first, so a refused template leaves the former one in place.
    if (text.size() > 255) raiseError(error::kIllegalArgument);
    text_ = text;
    position_ = 0;
}

std::string NumberTemplate::format(double value) { return plainNumberText(value); }

double textToNumber(std::string_view) { return 0; }
double tableEntryToNumber(std::string_view) { return 0; }
std::string integerDigits(double, int) { return "0"; }

}  // namespace console
