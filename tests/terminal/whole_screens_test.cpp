// Every screen of both programs, as the writer draws it on a terminal that draws glyphs of
// ambiguous width narrow, and on one that draws them wide and erases a wide glyph whose half
// is drawn over, with and without the terminal's repeat and erases: each must come out
// whole, and look as the plain writer draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "console/base/ascii_glyphs.hpp"
#include "console/backends/terminal/output/screen_writer.hpp"
#include "tests/convert/convert_run.hpp"
#include "tests/notice/module_files.hpp"
#include "tests/support/temp_folder.hpp"
#include "notice/notice_program.hpp"
#include "virtual_terminal.hpp"

namespace console::testing {
namespace {

using convert::testing::ConvertRun;
using convert::testing::RecordingDisplay;
namespace keys = convert::testing::keys;
using namespace std::chrono_literals;

// What the terminal must show for a byte: its glyph, or on a terminal that draws glyphs of
// ambiguous width wide, their nearest ASCII character.
char32_t expectedGlyph(std::uint8_t byte, AmbiguousWidth widths) {
    if (widths == AmbiguousWidth::wide && hasAmbiguousWidth(byte)) return static_cast<char32_t>(nearestAscii(byte));
    return kCp437Glyphs[byte];
}

// The first cell that is not what the screen holds, or "".
std::string firstWrongCell(const VirtualTerminal& terminal, const CellGrid& cells, AmbiguousWidth widths) {
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            if (terminal.cell(row, column).glyph != expectedGlyph(cells.character(row, column), widths))
                return "row " + std::to_string(row) + " column " + std::to_string(column);
        }
    return "";
}

struct Terminal {
    AmbiguousWidth told;  // what the probe found
    GlyphWidths draws;    // what the terminal does
    TerminalAbilities toldAbilities;
    Abilities does;
    bool whole;  // whether every screen comes out whole
    const char* why;
};

constexpr TerminalAbilities kRepeatAndErase{true, true, true};
constexpr Abilities kDoesRepeatAndErase{true, false, true};

const Terminal kTerminals[] = {
    {AmbiguousWidth::narrow, GlyphWidths::narrow, {}, {}, true, "a terminal that draws them narrow, and says so"},
    {AmbiguousWidth::unknown, GlyphWidths::narrow, {}, {}, true, "one that did not answer: the column is placed after each"},
    {AmbiguousWidth::wide, GlyphWidths::wideAmbiguous, {}, {}, true, "one that draws them wide: narrow substitutes"},
    {AmbiguousWidth::unknown, GlyphWidths::wideAmbiguous, {}, {}, false, "drawn wide unasked, frames and shades vanish"},
    {AmbiguousWidth::narrow, GlyphWidths::narrow, kRepeatAndErase, kDoesRepeatAndErase, true, "repeat and erases"},
    {AmbiguousWidth::narrow, GlyphWidths::narrow, {true, false, true}, {true, true, true}, true,
     "as in tmux 3.3a: only ASCII repeated, erases"},
    {AmbiguousWidth::wide, GlyphWidths::wideAmbiguous, kRepeatAndErase, kDoesRepeatAndErase, true,
     "drawn wide, with repeat and erases"},
    {AmbiguousWidth::narrow, GlyphWidths::narrow, kRepeatAndErase, {true, true, true}, false,
     "told that every glyph repeats where only ASCII does: the shades vanish"},
};

void expectEveryScreenWhole(const std::vector<RecordingDisplay::Shown>& shown) {
    ASSERT_FALSE(shown.empty());
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.why);
        ScreenWriter writer(ColourDepth::palette256, true, t.told, t.toldAbilities);
        VirtualTerminal terminal(kRows, kColumns, t.draws, t.does);
        std::string wrong;
        for (std::size_t frame = 0; frame < shown.size() && wrong.empty(); ++frame) {
            const Frame screen{shown[frame].cells, 25, 80};
            terminal.feed(writer.render(screen, TerminalSize{}));
            wrong = firstWrongCell(terminal, shown[frame].cells, t.told);
            if (wrong.empty() && t.whole) {
                // The same look as the plain writer's whole screen: colours of blanks too.
                ScreenWriter plain(ColourDepth::palette256, true, t.told);
                VirtualTerminal reference(kRows, kColumns, t.draws);
                reference.feed(plain.render(screen, TerminalSize{}));
                wrong = terminal.differentLook(reference);
            }
            if (!wrong.empty()) wrong = "screen " + std::to_string(frame) + ", " + wrong;
        }
        if (t.whole) {
            EXPECT_EQ(wrong, "");
            EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
        } else {
            EXPECT_NE(wrong, "") << "the virtual terminal should show the fault";
        }
    }
}

TEST(WholeScreens, EveryScreenOfTheConverter) {
    const auto pages = [](int count) {
        return [count](ConvertRun& r) {
            r.press(keys::enter).type("1\r");
            for (int i = 0; i < count; ++i) r.press(keys::space);
        };
    };
    struct Visit {
        std::function<void(ConvertRun&)> keys;
        const char* why;
    };
    using convert::testing::MenuItem;
    const auto open = [](int item, std::function<void(ConvertRun&)> then) {
        return [item, then](ConvertRun& r) { r.open(item), then(r); };
    };
    const Visit visits[] = {
        {[](ConvertRun&) {}, "the title and the main menu"},
        {open(MenuItem::kTemperature, [](ConvertRun& r) { r.press(keys::down, 3).press(keys::enter).type("1\r").press(keys::space); }),
         "temperature"},
        {open(MenuItem::kNumberBases, [](ConvertRun& r) { r.press(keys::enter).type("0\r").pauseFor(3s).press(keys::space); }),
         "number bases, with the range note"},
        {open(MenuItem::kDistance, [](ConvertRun& r) { r.press(keys::down, 17).press(keys::up, 17).press(keys::enter).type("1\r").press(keys::space, 2); }),
         "the distance list scrolled, and two pages"},
        {open(MenuItem::kWeight, pages(3)), "weight"},
        {open(MenuItem::kArea, pages(2)), "area"},
        {open(MenuItem::kVolume, pages(3)), "volume"},
        {open(MenuItem::kSpeed, pages(1)), "speed"},
        {open(MenuItem::kPrefixes, pages(2)), "prefixes"},
        {[](ConvertRun& r) { r.press(keys::esc).press(keys::space); }, "the credits"},
    };
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.why);
        ConvertRun run;
        visit.keys(run);
        run.run();
        expectEveryScreenWhole(run.shown());
    }
}

TEST(WholeScreens, TheNotice) {
    TempFolder folder;
    std::filesystem::copy_file(std::filesystem::path(KAM_SOURCE_DIR) / "examples/demo/K2.ASC", folder.path() / "K2.ASC");
    folder.write("MAIN.CHN", notice::testing::moduleBytes({}, "a program the test never starts"));
    HeadlessBackend backend;
    RecordingDisplay display(backend);
    Platform platform{display, backend, backend, backend, backend.platform().facts, &backend};
    bool chained = false;
    backend.onModuleStart([&](const ModuleStart&) { chained = true; });
    {
        const InFolder inFolder(folder.path());
        runProgram(platform, notice::runNotice);
    }
    EXPECT_TRUE(chained);
    expectEveryScreenWhole(display.shown());
}

}  // namespace
}  // namespace console::testing
