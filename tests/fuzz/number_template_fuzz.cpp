// The three templates of the conversion screens with any double, and any template with any
// value: no crash, and a field is its own width or in the overflow form.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::fuzz::check;

constexpr std::string_view kLiteral = ": ";
constexpr std::string_view kTemplatesInUse[] = {
    ": ######.####",
    ": ######.##############",
    ": ^^^^#.###############",
};

void formatThroughTemplatesInUse(double value) {
    if (!std::isfinite(value)) return;
    const std::string plain = console::plainNumberText(value);
    for (const std::string_view numberTemplate : kTemplatesInUse) {
        console::NumberTemplate formatter;
        formatter.set(numberTemplate);
        const std::string text = formatter.format(value);
        const std::string detail = std::string(numberTemplate) + " |" + plain + "| -> |" + text + "|";
        check(text.starts_with(kLiteral), "the literal part comes first", detail);
        const std::string_view field = std::string_view(text).substr(kLiteral.size());
        if (field.starts_with('%')) {
            check(field.substr(1) == (plain[0] == ' ' ? plain.substr(1) : plain), "overflow shows the plain text",
                  detail);
            continue;
        }
        check(text.size() == numberTemplate.size(), "a field is exactly as wide as in its template", detail);
        // In the fixed templates the digits read back to the value within the last shown digit.
        if (numberTemplate.find('^') == std::string_view::npos) {
            // Without its zeros at the end the field holds no more digits than text to number takes.
            std::string_view digits = field;
            while (digits.ends_with('0')) digits.remove_suffix(1);
            const double shown = console::textToNumber(digits);
            const double step = numberTemplate.size() == 13 ? 1E-4 : 1E-14;
            check(std::fabs(shown - value) <= step * 0.5 + std::fabs(value) * 1E-15 + 1E-300,
                  "a fixed field shows the value rounded", detail);
        }
    }
}

// Any template of up to 255 characters: only its own errors may come out.
void formatThroughAnyTemplate(std::string_view numberTemplate, double value) {
    console::NumberTemplate formatter;
    try {
        formatter.set(numberTemplate.substr(0, console::NumberTemplate::kLongestTemplate));
        for (int number = 0; number < 3; ++number) formatter.format(value);
    } catch (const console::Error& error) {
        const int n = error.number();
        check(n == console::error::kIllegalArgument || n == console::error::kTextFieldInTemplate ||
                  n == console::error::kOverflow,
              "a template raises only errors 5, 13 and 6", numberTemplate);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const std::string_view rest(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value);
    formatThroughTemplatesInUse(value);
    // Values typed as text are mostly of ordinary size, unlike raw bit patterns.
    const double typed = console::textToNumber(rest);
    formatThroughTemplatesInUse(typed);
    formatThroughAnyTemplate(rest, value);
    formatThroughAnyTemplate(rest, typed);
    return 0;
}
