// The converter's start, its main menu and its end, in whole runs.
#include <cstring>
#include <functional>

#include "tests/convert/convert_run.hpp"
#include "tests/support/pick_list_bar.hpp"

namespace convert::testing {
namespace {

// The high four bits of an attribute are the background and the low four the foreground, so 0x70
// is colour 0 on colour 7.
constexpr std::uint8_t kStatusColours = 0x70;  // black on light grey
// Black on black hides the character underneath, so shadow cells are checked by attribute alone.
constexpr std::uint8_t kShadow = 0;

// The text is 17 characters long and fills columns 32 to 48 exactly, so a window drawn one column
// off does not count as the title.
bool showsTitle(const console::CellGrid& cells) { return textOf(cells, 10, 32, 48) == "KAM Converteerder"; }

// The menu row the bar stands on, or 0; -1 when more than one row holds it.
int menuBarRow(const ConvertRun& run) { return barRow(run, 10, 17, 4, 16); }

TEST(StartUp, LaysOutTitleBarBackgroundMenuAndStatusLine) {
    ConvertRun run;
    run.run();
    // No keys are scripted, so the program must still be waiting in its menu. Had it ended, the
    // checks below would look at some other screen.
    ASSERT_FALSE(run.ended());

    // 30 blanks, 22 characters and 28 blanks make up the 80 columns, so a shifted title or
    // leftover text fails as well.
    EXPECT_EQ(run.text(1), std::string(30, ' ') + "KAM Conversieprogramma" + std::string(28, ' '));
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(run.attribute(1, column), kStatusColours) << "row 1, column " << column;
        EXPECT_EQ(run.attribute(25, column), kStatusColours) << "row 25, column " << column;
    }
    for (int row = 2; row <= 24; ++row) {
        for (const int column : {1, 80}) {
            EXPECT_EQ(run.character(row, column), ' ') << row << "," << column;
            EXPECT_EQ(run.attribute(row, column), 7) << row << "," << column;
        }
        // Left of column 20 the menu window and its shadow stand on rows 9 to 19.
        const int firstPattern = row >= 9 && row <= 19 ? 20 : 2;
        // Character 178 is the dark shade block of code page 437. Rows 9 to 19 start at column 20
        // because the window reaches column 17 and its shadow covers columns 18 and 19; those
        // cells have their own checks below.
        for (int column = firstPattern; column <= 79; ++column) {
            EXPECT_EQ(run.character(row, column), 178) << row << "," << column;
            EXPECT_EQ(run.attribute(row, column), 8) << row << "," << column;
        }
    }

    const char* items[] = {"Temperatuur", "Dec/Hex/Bin", "Afstand", "Gewicht",
                           "Oppervlakte", "Volume",      "Snelheid", "Preposities"};
    // Item i stands on row 10 + i and starts in column 5. "Temperatuur" has 11 letters, so it is
    // read from columns 5 to 15. The names are plain ASCII, which makes strlen equal to the number
    // of columns.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(run.text(10 + i, 5, 5 + static_cast<int>(std::strlen(items[i])) - 1), items[i]);
    EXPECT_EQ(run.text(9, 3, 17), "█▀▀▀▀▀▀▀▀▀▀▀▀▀▄");
    EXPECT_EQ(run.text(18, 3, 17), "▀▄▄▄▄▄▄▄▄▄▄▄▄▄█");
    // The window covers rows 9 to 18 and columns 3 to 17. Its shadow lies one row lower and two
    // columns further right: row 19 from column 5 to 19, and columns 18 and 19 from row 10 down.
    // The checks pair a cell at the start of the shadow with its neighbour just outside, so a
    // shift by one is noticed.
    EXPECT_EQ(run.attribute(19, 5), kShadow);
    EXPECT_EQ(run.attribute(19, 19), kShadow);
    EXPECT_EQ(run.attribute(19, 4), 8) << "the shadow starts two columns right of the window";
    EXPECT_EQ(run.attribute(10, 18), kShadow);
    EXPECT_EQ(run.attribute(9, 18), 8) << "the shadow starts one row below the window";

    EXPECT_EQ(menuBarRow(run), 10) << "the menu opens on Temperatuur";
    // Row 11 holds the second item, which the bar does not cover when the menu opens, so it shows
    // the plain item colours.
    EXPECT_EQ(run.attribute(11, 5), kStatusColours) << "the items stand in black on light grey";
    EXPECT_EQ(run.statusLine(), status::menu);
}

TEST(StartUp, ShowsTheTitleWindowForFiftyFiveTicks) {
    ConvertRun run;
    run.run();
    const auto& shown = run.shown();
    std::size_t first = 0;
    while (first < shown.size() && !showsTitle(shown[first].cells)) ++first;
    // The loop stops at the end of the list when no screen matches, so this must be fatal:
    // shown[first] would otherwise read past the end.
    ASSERT_LT(first, shown.size()) << "the title window was never shown";
    const auto& title = shown[first].cells;
    EXPECT_EQ(textOf(title, 13, 26, 55), "Een uitgave op de KAM-diskette");
    // The block characters take several bytes in UTF-8, so std::string(50, c) cannot repeat them
    // and a lambda joins them instead. One corner, 50 half blocks and one corner fill columns 15
    // to 66.
    EXPECT_EQ(textOf(title, 8, 15, 66), "█" + [] {
        std::string edge;
        for (int i = 0; i < 50; ++i) edge += "▀";
        return edge;
    }() + "▄");
    EXPECT_EQ(textOf(title, 16, 15, 15), "▀");
    EXPECT_EQ(textOf(title, 16, 66, 66), "█");
    auto attributeIn = [&](int row, int column) { return title.attribute(row, column); };
    // The title window covers rows 8 to 16 and columns 15 to 66, and its shadow has the same
    // offset as the menu's: row 17 from column 17 to 68, and columns 67 and 68 from row 9.
    EXPECT_EQ(attributeIn(17, 17), kShadow);
    EXPECT_EQ(attributeIn(17, 68), kShadow);
    EXPECT_EQ(attributeIn(9, 67), kShadow);
    EXPECT_EQ(attributeIn(17, 16), 8);
    EXPECT_EQ(attributeIn(10, 32), kStatusColours);

    // The search goes on from the first title screen, so this finds the first screen after it
    // without the title. The difference between the two times is how long the window stood.
    std::size_t gone = first;
    while (gone < shown.size() && showsTitle(shown[gone].cells)) ++gone;
    ASSERT_LT(gone, shown.size());
    const double seconds = std::chrono::duration<double>(shown[gone].at - shown[first].at).count();
    // A wait counted in ticks can begin partway through one, so 55 ticks last between 54 and 55
    // full tick lengths.
    EXPECT_GE(seconds, 54 / console::kTicksPerSecond);
    EXPECT_LE(seconds, 55 / console::kTicksPerSecond);
    // The three rows are the window's top edge, its title text and its shadow. Columns 15 to 68
    // take in the two shadow columns too, so a restore that covers the window but forgets the
    // shadow fails.
    for (const int row : {8, 10, 17})
        for (int column = 15; column <= 68; ++column)
            EXPECT_EQ(shown[gone].cells.character(row, column), 178)
                << "the title window is restored: row " << row << ", column " << column;
}

TEST(StartUp, KeysTypedDuringTheTitleAreLost) {
    ConvertRun run;
    // One second falls well inside the title's 55 ticks, which last about three seconds. If the
    // keys were kept, the two Downs would put the bar on row 12 and Enter would open the third
    // item.
    run.at(1s).press(keys::down, 2).press(keys::enter);
    run.run();
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(menuBarRow(run), 10);
    EXPECT_EQ(run.statusLine(), status::menu) << "no category screen was opened";
    // An empty queue shows that the keys were thrown away and are not still waiting to be read by
    // the menu.
    EXPECT_EQ(run.keysLeft(), 0u);
}

TEST(MainMenu, MovesTheBarByTheListRules) {
    struct Case {
        // A case holds a function instead of a finished run, so its keys are added to a fresh run
        // inside the loop and no bar position carries over.
        std::function<void(ConvertRun&)> keys;
        int barRow;
        const char* why;
    };
    // The bar starts on row 10, so three Downs give 13, ten stop at 17, and seven Downs with two
    // Ups give 15. On a PC keyboard Up and Down have the extended codes 72 and 80, which are also
    // the character codes of H and P; the capitals move the bar and the small letters do not.
    const Case cases[] = {
        {[](ConvertRun& r) { r.press(keys::up); }, 10, "Up on the first item leaves the bar"},
        {[](ConvertRun& r) { r.press(keys::down, 3); }, 13, "Down moves one item each"},
        {[](ConvertRun& r) { r.press(keys::down, 10); }, 17, "the bar stops on the last item"},
        {[](ConvertRun& r) { r.press(keys::down, 7).press(keys::up, 2); }, 15, "Up moves back"},
        {[](ConvertRun& r) { r.press(keys::down, 2).type("H"); }, 11, "a capital H is Up"},
        {[](ConvertRun& r) { r.type("P"); }, 11, "a capital P is Down"},
        {[](ConvertRun& r) { r.press(keys::down).type("hp"); }, 11, "lower-case h and p do nothing"},
        {[](ConvertRun& r) { r.press(keys::left).press(keys::f1).type("x 5"); }, 10, "other keys do nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConvertRun run;
        c.keys(run);
        run.run();
        ASSERT_FALSE(run.ended());
        EXPECT_EQ(menuBarRow(run), c.barRow);
        // Column 10 lies inside the bar's columns 4 to 16, so one cell per row is enough to find a
        // bar that was not wiped when it moved on.
        for (int row = 10; row <= 17; ++row)
            if (row != c.barRow) {
                EXPECT_NE(run.attribute(row, 10), kBar) << "row " << row;
            }
        // When the bar ends on row 10 there is no row it has left for good, so the check would
        // fail on the bar itself.
        if (c.barRow != 10) {
            EXPECT_EQ(run.attribute(10, 4), kItem) << "a row the bar leaves is black on light grey";
        }
        // The bar fills columns 4 to 16, while 3 and 17 belong to the frame. 0x7F is white and
        // 0x78 dark grey, both on light grey; a bar drawn one column too wide would change them.
        EXPECT_EQ(run.attribute(c.barRow, 3), 0x7F) << "the bar keeps off the window's white edge";
        EXPECT_EQ(run.attribute(c.barRow, 17), 0x78) << "the bar keeps off the window's dark edge";
    }
}

TEST(MainMenu, ReopensOnTheItemChosenLast) {
    ConvertRun run;
    // Gewicht is the fourth item, which puts the bar on row 13. Esc leaves its unit list without a
    // conversion.
    run.open(kWeight).press(keys::esc);
    run.run();
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(menuBarRow(run), 13);
    EXPECT_EQ(run.statusLine(), status::menu);

    // The second run shows that the choice itself is remembered and not just the bar's picture:
    // Enter without a move must open the weight list, whose first unit is Gram.
    ConvertRun again;
    again.open(kWeight).press(keys::esc).press(keys::enter);
    again.run();
    EXPECT_EQ(again.text(7, 14, 30), "Gram            g") << "Enter opens the item under the bar";
}

TEST(MainMenu, ActsOnKeysTypedAheadWhileAScreenIsDrawn) {
    ConvertRun run;
    // Two Downs reach Afstand. The first Enter of the group opens it, and the other three keys
    // arrive before the unit list is drawn: two Downs to the third unit, Hand, and Enter to choose
    // it. Clearing the key queue while drawing would lose them.
    run.press(keys::down, 2).together({keys::enter, keys::down, keys::down, keys::enter});
    run.run();
    EXPECT_EQ(run.text(14, 13, 33), "Aantal Hand        : ") << "the unit list took the keys typed ahead";
}

// Every category screen leaves the menu screen as it found it, whichever way it is left.
TEST(MainMenu, EveryScreenRestoresTheMenuScreen) {
    struct Case {
        int item;
        std::function<void(ConvertRun&)> screenKeys;
        const char* why;
    };
    // Builds the keys for a unit category: Enter takes the first unit, 1 and Enter give the
    // amount, and one Space leaves each result page. count is captured by value because the inner
    // lambda outlives this call.
    const auto pages = [](int count) {
        return [count](ConvertRun& r) {
            r.press(keys::enter).type("1\r");
            for (int i = 0; i < count; ++i) r.press(keys::space);
        };
    };
    // The page counts grow with the categories: 5 units take one page, 11, 17 and 18 take two, and
    // 25 take three. With one Space too few the run would still be on a result page, which the
    // status line check catches.
    const Case cases[] = {
        {kTemperature, [](ConvertRun& r) { r.press(keys::enter).type("100\r").press(keys::space); }, "Celcius"},
        {kTemperature, [](ConvertRun& r) { r.press(keys::down, 3).press(keys::enter).type("1\r").press(keys::space); },
         "Rankine, the lowest windows"},
        {kTemperature, [](ConvertRun& r) { r.press(keys::esc); }, "Esc in the scale list"},
        {kNumberBases, [](ConvertRun& r) { r.press(keys::enter).type("255\r").press(keys::space); }, "decimal"},
        {kNumberBases, [](ConvertRun& r) { r.press(keys::down, 3).press(keys::enter).type("17\r").press(keys::space); },
         "octal, the lowest windows"},
        {kNumberBases,
         [](ConvertRun& r) { r.press(keys::enter).type("0\r").pauseFor(3s).press(keys::space); },
         "decimal 0, with the range note"},
        {kNumberBases, [](ConvertRun& r) { r.press(keys::esc); }, "Esc in the base menu"},
        {kDistance, pages(2), "Afstand, two pages"},
        {kDistance, [](ConvertRun& r) { r.press(keys::down, 10).press(keys::enter).type("-1\r").press(keys::space, 2); },
         "Afstand, a negative amount"},
        {kDistance, [](ConvertRun& r) { r.press(keys::esc); }, "Esc in the unit list"},
        {kWeight, pages(3), "Gewicht, three pages"},
        {kArea, pages(2), "Oppervlakte, two pages"},
        {kArea, [](ConvertRun& r) { r.press(keys::down, 10).press(keys::esc); }, "Esc in a scrolled unit list"},
        {kVolume, pages(3), "Volume, three pages"},
        {kSpeed, pages(1), "Snelheid, one page"},
        {kSpeed, [](ConvertRun& r) { r.press(keys::esc); }, "Esc in a short unit list"},
        {kPrefixes, pages(2), "Preposities, two pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The reference run moves the bar to the same item without opening it. The menu reopens on
        // the item chosen last, so the two screens must match, bar included.
        ConvertRun before;
        before.press(keys::down, c.item - 1);
        before.run();

        ConvertRun after;
        after.open(c.item);
        c.screenKeys(after);
        after.run();
        ASSERT_FALSE(after.ended());
        EXPECT_EQ(after.statusLine(), status::menu) << "the screen returned to the menu";
        // Row 25 is left out because the status line has its own check above. An empty string
        // means that no row differs.
        EXPECT_EQ(differingRows(before.cells(), after.cells(), 1, 24), "");
    }
}

TEST(Credits, EscInTheMenuShowsTheCreditsAndWaitsForAKey) {
    ConvertRun run;
    // The first Esc leaves the unit list and the second leaves the menu.
    run.open(kDistance).press(keys::esc).press(keys::esc);
    run.run();
    ASSERT_FALSE(run.ended()) << "the credits wait for a key";
    EXPECT_EQ(run.text(10, 1, 62), std::string(15, ' ') + "Programmeur: een medewerker van de KAM-redactie");
    EXPECT_EQ(run.text(12, 16, 63), "Uitgegeven op de KAM-diskette; kopiëren verboden");
    // Column 2 is one of the fifteen blanks before the text, so the blanks must carry the text's
    // colours too.
    EXPECT_EQ(run.attribute(10, 2), 0x0E) << "yellow on black";
    EXPECT_EQ(run.attribute(10, 62), 0x0E);
    EXPECT_EQ(run.attribute(12, 16), 0x0E);
    // The mode change cleared the rest of the screen in light grey on black.
    for (const int row : {1, 9, 11, 13, 25}) {
        EXPECT_EQ(run.text(row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(run.attribute(row, 1), 7) << "row " << row;
    }
}

TEST(Credits, TheNextKeyEndsTheProgramNormallyAndStaysUnread) {
    ConvertRun run;
    run.press(keys::esc).type("x");
    run.run();
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.outcome().exitStatus, 0);
    EXPECT_FALSE(run.outcome().errorReport.has_value());
    // Esc was read by the menu, so the one key left is the x: the credits notice it without taking
    // it from the queue.
    EXPECT_EQ(run.keysLeft(), 1u) << "the key that ended the credits is left for whatever runs next";
}

TEST(StartUp, RunsOnAMonochromeDisplayThroughItsOwnScreenBuffer) {
    console::DisplayFacts monochrome;
    monochrome.displayType = 3;
    ConvertRun before(monochrome);
    before.press(keys::down, 2);
    before.run();
    ASSERT_FALSE(before.ended());
    EXPECT_EQ(menuBarRow(before), 12);
    EXPECT_EQ(before.attribute(19, 5), kShadow);

    ConvertRun after(monochrome);
    // Enter picks the first unit, 1 and Enter give the amount, and two Spaces leave the two pages.
    // Afstand is the third item, so the menu must come back with the bar on row 12, as in the
    // first run.
    after.open(kDistance).type("\r1\r").press(keys::space, 2);
    after.run();
    EXPECT_EQ(differingRows(before.cells(), after.cells(), 1, 24), "");
}

}  // namespace
}  // namespace convert::testing
