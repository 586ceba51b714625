// number_text_listing: the number text of a fixed, seeded set of values and texts, one line
// each, so that two builds can be compared byte for byte with cmp or diff:
//   number_text_listing [COUNT] > listing.txt
// COUNT values (100000 unless told) of each random kind: raw bit patterns, doubles of
// ordinary size, exact halves at the sixteenth digit, digit strings and numbers written
// as text; then the edge cases. Every double goes through the plain number text and a set of
// templates, every text through text to number and the table entry rule.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/base/error.hpp"
#include "console/base/standard_library.hpp"
#include "console/text/number_text.hpp"

namespace {

// The three of the conversion screens first, then one of each other field kind.
constexpr std::string_view kTemplates[] = {
    ": ######.####", ": ######.##############", ": ^^^^#.###############",
    "#", "+##.##", "##.##-", "**$#,###.##", "##,###,###", ".###^^^^", "+#.#^^^^", "$$###.#+", "#.##^^^^-",
};

std::uint64_t bitsOf(double value) { return console::bitCast<std::uint64_t>(value); }
double doubleOf(std::uint64_t bits) { return console::bitCast<double>(bits); }

template <typename Produce>
std::string textOrError(Produce produce) {
    try {
        return produce();
    } catch (const console::Error& error) {
        // Only the number: the place follows the source lines, which a change may move.
        return "error " + std::to_string(error.number());
    }
}

void listDouble(double value) {
    std::printf("%016llx |%s|", static_cast<unsigned long long>(bitsOf(value)),
                textOrError([&] { return console::plainNumberText(value); }).c_str());
    for (const std::string_view numberTemplate : kTemplates) {
        console::NumberTemplate formatter;
        formatter.set(numberTemplate);
        std::printf(" |%s|", textOrError([&] { return formatter.format(value); }).c_str());
    }
    std::printf("\n");
}

void listText(const std::string& text) {
    const std::string entry = textOrError([&] {
        char bits[20];
        std::snprintf(bits, sizeof bits, "%016llx",
                      static_cast<unsigned long long>(bitsOf(console::tableEntryToNumber(text))));
        return std::string(bits);
    });
    std::printf("|%s| %016llx %s\n", text.c_str(),
                static_cast<unsigned long long>(bitsOf(console::textToNumber(text))), entry.c_str());
}

std::vector<double> edgeCases() {
    using limits = std::numeric_limits<double>;
    std::vector<double> values = {0.0, -0.0, limits::denorm_min(), -limits::denorm_min(), limits::min(),
                                  std::nextafter(limits::min(), 0.0), limits::max(), limits::lowest(),
                                  limits::infinity(), -limits::infinity(), limits::quiet_NaN(),
                                  1E-53, -1E-53, 1E+55, -1E+55, 1E16, 1E15, 9999999999999998.0, 0.1, 0.05,
                                  0.95, 0.5, 1.5, 2.5, 0.125, 1.0 / 3.0, -2.0 / 3.0, 36.6, 1609.344, 65535,
                                  -32768, 1E-36, 1E-37, 9.5E-37, 1E305, 1.7E305, 1.234567890123456E-290};
    for (int exponent = -323; exponent <= 308; ++exponent) {
        // Read from text, which the C libraries round alike; their pow functions differ.
        const double power = std::strtod(("1E" + std::to_string(exponent)).c_str(), nullptr);
        for (const double value : {power, std::nextafter(power, 0.0), std::nextafter(power, limits::infinity())}) {
            values.push_back(value);
            values.push_back(-value);
            values.push_back(value * 5);
            values.push_back(value * 9.9999999999999995);
        }
    }
    return values;
}

std::vector<std::string> edgeTexts() {
    return {"", " ", "0", "-0", "+", ".", "-.", "1E", "1E+", "1D5", "1e-5", "&", "&H", "&HFFFF", "&H10000",
            "&O777", "&Q17", "&B101", "&B2", "&777", "  \t\n12", "1.2.3", "--5", "1E324", "1E325", "1E-324",
            "999999999999999999E306", "999999999999999999", "9999999999999999999", "1E306", "1E307",
            ".000000000000000001E-288", "0.1E-306", "1E-306", "1E-307", "2.2250738585072014E-308",
            "1.7976931348623157E308", "1.7976931348623159E308", "4.9406564584124654E-324",
            "12345678901234567.5", "1234567890123456.5", "0.30000000000000004", "1E-53", "1E+55"};
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    std::mt19937_64 random(20261223);  // the engine's output is fixed by the standard
    auto below = [&](std::uint64_t bound) { return random() % bound; };

    for (long i = 0; i < count; ++i) listDouble(doubleOf(random()));
    for (long i = 0; i < count; ++i) {
        // A 53-bit mantissa at an exponent where results of the screens lie.
        const double mantissa = static_cast<double>(random() >> 11) / 9007199254740992.0;
        const double value = std::ldexp(mantissa, static_cast<int>(below(241)) - 120);
        listDouble(below(2) ? -value : value);
    }
    for (long i = 0; i < count; ++i) {
        // Exact halves: x.5 between 1E15 and 2^52, and odd multiples of a power of two.
        if (i % 2 == 0) {
            listDouble(1E15 + static_cast<double>(below(3503599627370496)) + 0.5);
        } else {
            // Drawn one after the other: the order of a call's arguments is the compiler's.
            const double odd = static_cast<double>(2 * below(std::uint64_t{1} << 52) + 1);
            listDouble(std::ldexp(odd, -static_cast<int>(below(64))));
        }
    }

    constexpr std::string_view kAlphabet = "0123456789.+-eEdD &HhOoBbQ9F";
    for (long i = 0; i < count; ++i) {
        std::string text;
        for (std::uint64_t length = below(24); length > 0; --length) text += kAlphabet[below(kAlphabet.size())];
        listText(text);
    }
    for (long i = 0; i < count; ++i) {
        // Numbers as a person types them: digits, maybe a point, maybe an exponent near the limits.
        std::string text = below(4) == 0 ? "-" : "";
        const std::uint64_t digits = 1 + below(20);
        const std::uint64_t point = below(digits + 2);
        for (std::uint64_t d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + below(10));
        }
        if (below(2)) {
            const int exponent = static_cast<int>(below(661)) - 330;
            text += (below(2) ? "E" : "D") + std::to_string(exponent);
        }
        listText(text);
    }

    for (const double value : edgeCases()) listDouble(value);
    for (const std::string& text : edgeTexts()) listText(text);
    // The plain texts read back, as a number printed and typed in again.
    for (const double value : edgeCases())
        if (std::isfinite(value)) listText(console::plainNumberText(value));
}
