// Bytes the terminal writer sends: a whole repaint against one attribute bar moved by a row,
// the commonest change of the pick lists.
#include <benchmark/benchmark.h>

#include "console/backends/terminal/output/screen_writer.hpp"

namespace {

using namespace console;

constexpr int kBarLeft = 30;
constexpr int kBarWidth = 13;

// A menu screen: title row, a framed list window with its labels, a status line.
Frame menuScreen(int barRow) {
    Frame screen;
    screen.cursorRow = 25;
    auto put = [&](int row, int column, std::uint8_t character, std::uint8_t attribute) {
        screen.cells.set(row, column, character, attribute);
    };
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) put(row, column, 0xB0, 0x17);
    for (int column = 1; column <= kColumns; ++column) put(1, column, ' ', 0x70), put(25, column, ' ', 0x70);
    const char* labels[] = {"Temperatuur", "Dec/Hex/Bin", "Afstand", "Gewicht", "Oppervlakte", "Volume", "Snelheid", "Preposities"};
    for (int k = 0; k < 8; ++k) {
        const int row = 6 + k;
        put(row, kBarLeft - 1, 0xB3, 0x70), put(row, kBarLeft + kBarWidth, 0xB3, 0x70);
        std::string label = std::string(" ") + labels[k];
        label.resize(kBarWidth, ' ');
        for (int c = 0; c < kBarWidth; ++c)
            put(row, kBarLeft + c, static_cast<std::uint8_t>(label[static_cast<std::size_t>(c)]),
                row == barRow ? 0x4F : 0x70);
    }
    return screen;
}

// The colour depth from the first argument, how wide the terminal draws glyphs of ambiguous
// width from the second.
ScreenWriter writerFor(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    const auto widths = static_cast<AmbiguousWidth>(state.range(1));
    state.SetLabel(std::string(depth == ColourDepth::palette256 ? "256 colours"
                               : depth == ColourDepth::sixteen  ? "16 colours"
                                                                : "8 colours") +
                   (widths == AmbiguousWidth::unknown  ? ", widths unknown"
                    : widths == AmbiguousWidth::narrow ? ", narrow"
                                                       : ", wide"));
    return ScreenWriter(depth, true, widths);
}

void BM_FullRepaint(benchmark::State& state) {
    const Frame screen = menuScreen(6);
    ScreenWriter writer = writerFor(state);
    std::size_t bytes = 0;
    for (auto _ : state) {
        writer.forget();
        const std::string out = writer.render(screen, TerminalSize{});
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

void BM_AttributeBarMoved(benchmark::State& state) {
    const Frame before = menuScreen(6);
    const Frame after = menuScreen(7);
    ScreenWriter writer = writerFor(state);
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writer.forget();
        writer.render(before, TerminalSize{});
        state.ResumeTiming();
        const std::string out = writer.render(after, TerminalSize{});
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

// Every colour depth with the widths unknown and known narrow, and 256 colours drawn wide.
void depthsAndWidths(benchmark::internal::Benchmark* benchmark) {
    for (const AmbiguousWidth widths : {AmbiguousWidth::unknown, AmbiguousWidth::narrow})
        for (const ColourDepth depth : {ColourDepth::eight, ColourDepth::sixteen, ColourDepth::palette256})
            benchmark->Args({static_cast<int>(depth), static_cast<int>(widths)});
    benchmark->Args({static_cast<int>(ColourDepth::palette256), static_cast<int>(AmbiguousWidth::wide)});
}

BENCHMARK(BM_FullRepaint)->Apply(depthsAndWidths);
BENCHMARK(BM_AttributeBarMoved)->Apply(depthsAndWidths);

}  // namespace
