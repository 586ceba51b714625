// The plain number text and the three templates of the conversion screens: one formatting
// is one result row of a conversion screen.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "console/text/number_text.hpp"

namespace {

// Results as the factor screens produce them: ordinary, tiny, huge, negative and zero.
constexpr std::array kValues = {36.6,     -40.0,  0.5,       0.0,          123456.789, 1234567.0,
                                -459.67,  1E-6,   1.0 / 3.0, 39.37007874015748, 1.057E-16, 9.4605284E15};

void plainNumberText(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(console::plainNumberText(kValues[next]));
        next = (next + 1) % kValues.size();
    }
}
BENCHMARK(plainNumberText);

void formatThrough(benchmark::State& state, std::string_view numberTemplate) {
    std::size_t next = 0;
    console::NumberTemplate formatter;
    for (auto _ : state) {
        // Each result row sets its template anew, as the screens do.
        formatter.set(numberTemplate);
        benchmark::DoNotOptimize(formatter.format(kValues[next]));
        next = (next + 1) % kValues.size();
    }
}
BENCHMARK_CAPTURE(formatThrough, temperature, ": ######.####");
BENCHMARK_CAPTURE(formatThrough, factorFixed, ": ######.##############");
BENCHMARK_CAPTURE(formatThrough, factorExponent, ": ^^^^#.###############");

}  // namespace
