// Every screen of both programs, as the writer draws it on a terminal that draws glyphs of
// ambiguous width narrow, and on one that draws them wide and erases a wide glyph whose half
// is drawn over, with and without the terminal's repeat and erases: each must come out
// whole, and look as the plain writer draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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

// One row sets what the writer is told (told, toldAbilities) apart from what the virtual terminal
// really does (draws, does). The two are separate so that a row can let them disagree on purpose.
struct Terminal {
    AmbiguousWidth told;  // what the probe found
    GlyphWidths draws;    // what the terminal does
    TerminalAbilities toldAbilities;
    Abilities does;
    // False marks a row whose mismatch must be visible: each recording has to give at least one
    // screen that differs from the plain picture, which shows that the comparison can catch such a
    // fault at all.
    bool whole;  // whether every screen comes out whole
    const char* why;
};

constexpr TerminalAbilities kRepeatAndErase{true, true, true};
// In the order of Abilities: every glyph repeats, not only ASCII, and the erases work. The late
// wrap stays off, so a writer that relied on it here would go wrong.
constexpr Abilities kDoesRepeatAndErase{true, false, true};

// Every row runs against every recording, so a row with whole false must go wrong even in the
// shortest one. A new row has to hold for the menu alone as well as for the long lists.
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
    {AmbiguousWidth::narrow, GlyphWidths::narrow, {true, true, true, true}, {true, false, true, true}, true,
     "repeat, erases and the late wrap at the right margin"},
    {AmbiguousWidth::narrow, GlyphWidths::narrow, {true, false, true, true}, {true, true, true, true}, true,
     "as in tmux 3.3a whatever its entry says: only ASCII repeated, erases, the late wrap"},
    {AmbiguousWidth::narrow, GlyphWidths::narrow, {false, false, false, true}, {}, false,
     "told of a late wrap the terminal does not do: rows go astray"},
    {AmbiguousWidth::narrow, GlyphWidths::narrow, kRepeatAndErase, {true, true, true}, false,
     "told that every glyph repeats where only ASCII does: the shades vanish"},
};

// For each terminal one writer and one virtual terminal go through the whole recording, so
// whatever a screen leaves behind is still there under the next. The plain picture is drawn on a
// new terminal for each screen and carries nothing over.
void expectEveryScreenWhole(const std::vector<RecordingDisplay::Shown>& shown) {
    // With nothing recorded the loop below would compare nothing, and wrong would stay empty as if
    // every screen had matched.
    ASSERT_FALSE(shown.empty());
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.why);
        ScreenWriter writer(ColourDepth::palette256, true, t.told, t.toldAbilities);
        VirtualTerminal terminal(kRows, kColumns, t.draws, t.does);
        std::string wrong;
        // Stops at the first screen that differs, since the terminal keeps its state and later
        // differences could be mere consequences of that one.
        for (std::size_t frame = 0; frame < shown.size() && wrong.empty(); ++frame) {
            const Frame screen{shown[frame].cells, 25, 80};
            terminal.feed(writer.render(screen, TerminalSize{}));
            // As the plainest picture looks, glyphs of ambiguous width as their substitutes where
            // the terminal said it draws them wide.
            VirtualTerminal plain(kRows, kColumns);
            // This terminal draws every glyph one cell wide, so the substitutes are asked for only
            // where the writer was told of wide drawing. In the row told unknown but drawing wide,
            // the picture keeps the real glyphs and the difference shows.
            plain.feed(plainPicture(screen, ColourDepth::palette256, t.told == AmbiguousWidth::wide));
            // Compares the look and not the cells: a blank that was written and one that was
            // erased may hold different renditions and still look the same.
            wrong = terminal.differentLook(plain);
            if (!wrong.empty()) wrong = "screen " + std::to_string(frame) + ", " + wrong;
        }
        if (t.whole) {
            EXPECT_EQ(wrong, "");
            // The message is built only when the check fails, so front() is not reached on an
            // empty list.
            EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
        } else {
            // Only the look counts here; faults the terminal recorded are not asked for.
            EXPECT_NE(wrong, "") << "the virtual terminal should show the fault";
        }
    }
}

TEST(WholeScreens, EveryScreenOfTheConverter) {
    // Makes a key script: open the first entry, give the value 1, then turn count pages. The count
    // is captured by value because the script is called after pages has returned.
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
    // Puts the choice of a menu item before another script; the comma keeps that order. Both item
    // and script are copied into the result, which outlives this call.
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
    // Each visit has a run of its own, and its keys are given before run() starts the converter,
    // so no visit depends on where the one before it ended.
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
    // Only the display goes through the recorder; the other parts of the platform are the headless
    // backend itself.
    Platform platform{display, backend, backend, backend, backend.platform().facts, &backend};
    bool chained = false;
    // The handler only notes that the module start was reached, so the bytes in MAIN.CHN are never
    // run.
    backend.onModuleStart([&](const ModuleStart&) { chained = true; });
    {
        const InFolder inFolder(folder.path());
        runProgram(platform, notice::runNotice);
    }
    // Shows that the notice ran to its end, so the recording checked next is not one cut short.
    EXPECT_TRUE(chained);
    expectEveryScreenWhole(display.shown());
}

}  // namespace
}  // namespace console::testing
