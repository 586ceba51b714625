// Text to number on any bytes, and the plain number text of any double read back.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::fuzz::check;

// The double rounded to 16 significant digits, or nothing when that lies beyond the largest
// double.
bool roundedToSixteenDigits(double value, double& rounded) {
    char digits[40];
    // Precision 15 in scientific form means one digit before the point and 15 after it, so 16 in
    // all.
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 15).ptr;
    // The largest double, 1.7976931348623157E308, rounds up to 1.797693134862316E308, which no
    // double can hold; from_chars then reports a range error and leaves rounded as it was.
    return std::from_chars(digits, end, rounded).ec == std::errc{};
}

// Two readers of the same bytes are held against each other: either they agree, or the table
// reader raises its one permitted error and the other has given 0.
void readAnyText(std::string_view text) {
    const double value = console::textToNumber(text);
    check(std::isfinite(value), "text to number is finite", text);
    try {
        check(console::tableEntryToNumber(text) == value, "a table entry reads as text to number", text);
    } catch (const console::Error& error) {
        check(error.number() == console::error::kNoNumberInTable, "a table entry raises only error 2", text);
        check(value == 0, "a table entry without a number is 0 as text", text);
    }
}

void readBackPlainText(double value) {
    if (!std::isfinite(value)) return;
    const std::string plain = console::plainNumberText(value);
    check(plain.size() >= 3 && plain.size() <= 24, "the plain text is 3 to 24 characters", plain);
    check((plain.front() == ' ' || plain.front() == '-') && plain.back() == ' ', "sign and trailing blank", plain);

    const double read = console::textToNumber(plain);
    const double magnitude = std::fabs(value);
    // min() is the smallest positive normal double, about 2.2E-308, not the most negative value,
    // so zero of either sign takes this branch too.
    if (magnitude < std::numeric_limits<double>::min()) {
        check(read == 0, "zero and subnormal values read back as 0", plain);
        return;
    }
    double rounded = 0;
    const bool representable = roundedToSixteenDigits(value, rounded);
    // Between these bounds no exponent rule of text to number gives 0.
    if (magnitude >= 1E-290 && magnitude <= 1E306)
        check(representable && read == rounded, "the plain text reads back as the 16-digit value", plain);
    else
        check(read == 0 || (representable && read == rounded), "far out the plain text reads back or gives 0",
              plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAnyText(text);
    if (size >= sizeof(double)) {
        double value = 0;
        // The first bytes are taken as a double's bit pattern; memcpy is used because data need
        // not be aligned for a double.
        std::memcpy(&value, data, sizeof value);
        readBackPlainText(value);
    }
    // The number read from the text is a second source of values, so inputs shorter than a double
    // reach this check too.
    readBackPlainText(console::textToNumber(text));
    return 0;
}
