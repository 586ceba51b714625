// The scrolling unit list of the categories of more than ten units, on "Oppervlakte" (11 units)
// and "Afstand" (18).
#include "tests/convert/convert_run.hpp"
#include "tests/support/pick_list_bar.hpp"

namespace convert::testing {
namespace {

// Moves the bar through lists longer than the ten rows of their window and checks which units are
// shown, where the bar stands and which unit Enter picks. The labels are the area list in order,
// and expectUnitsShown compares the ten visible rows with them from a given first unit. Bar row
// and first unit together tell the unit under the bar: first unit + bar row - 7.
const char* const kAreaLabels[] = {
    "m²              -", "Barn            b", "Perm           Pm", "Centiare       ca",
    "Are             a", "Hectare        ha", "Rood            -", "Acre            -",
    "Square inch   in²", "Square foot   ft²", "Square yard   yd²",
};

// The list row (7 to 16) the bar stands on, or 0; -1 when more than one row holds it.
int listBarRow(const ConvertRun& run) { return barRow(run, 7, 16, 13, 31); }

// The units whose labels the list shows, top row first.
void expectUnitsShown(const ConvertRun& run, int firstUnit) {
    // With ten rows and eleven labels, the first unit can be 1 or 2; from unit 2, row 16 reads the
    // last label, index 10.
    for (int row = 7; row <= 16; ++row)
        EXPECT_EQ(run.text(row, 14, 30), kAreaLabels[firstUnit - 1 + row - 7]) << "row " << row;
}

ConvertRun areaList(int downs, int ups = 0) {
    ConvertRun run;
    // The Downs are all pressed before the Ups, and a count of 0 adds no key.
    run.open(kArea).press(keys::down, downs).press(keys::up, ups);
    run.run();
    return run;
}

TEST(ScrollList, OpensOnTheFirstUnitWithTenShown) {
    const ConvertRun run = areaList(0);
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(listBarRow(run), 7);
    expectUnitsShown(run, 1);
    EXPECT_EQ(run.text(6, 12, 32), "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▄") << "the list window is 12 rows high";
    EXPECT_EQ(run.text(17, 12, 32), "▀▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█");
    EXPECT_EQ(run.statusLine(), status::pick);
}

TEST(ScrollList, ScrollsTheEleventhUnitInAndBackOut) {
    struct Case {
        int downs, ups;
        int barRow;
        int firstShown;
        const char* why;
    };
    // The list scrolls only when the bar would leave the window. After ten Downs and nine Ups the
    // bar is on row 7 over unit 2, with unit 1 hidden above it; the tenth Up brings it back.
    const Case cases[] = {
        {9, 0, 16, 1, "nine Downs bring the bar to the bottom row without a scroll"},
        {10, 0, 16, 2, "the tenth scrolls unit 11 in on row 16"},
        {11, 0, 16, 2, "Down on the last unit changes nothing"},
        {10, 9, 7, 2, "nine Ups bring the bar to the top row without a scroll"},
        {10, 10, 7, 1, "the next Up scrolls unit 1 back in on row 7"},
        {10, 11, 7, 1, "Up on the first unit changes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ConvertRun run = areaList(c.downs, c.ups);
        ASSERT_FALSE(run.ended());
        EXPECT_EQ(listBarRow(run), c.barRow);
        expectUnitsShown(run, c.firstShown);
    }
    // A Down on the last unit must leave the whole screen as it was, not just the list rows.
    EXPECT_EQ(differingRows(areaList(10).cells(), areaList(11).cells(), 1, 25), "");
}

TEST(ScrollList, ScrollsNeitherTheBarColoursNorTheWindowEdges) {
    // After a scroll up and one step back, the row that came in holds item colours only.
    const ConvertRun run = areaList(10, 1);
    EXPECT_EQ(listBarRow(run), 15);
    // Row 16 came in by the scroll and row 14 lies above the bar. Colours carried along by the
    // scroll would leave a second bar behind.
    for (int column = 13; column <= 31; ++column) {
        EXPECT_EQ(run.attribute(16, column), kItem) << "column " << column;
        EXPECT_EQ(run.attribute(14, column), kItem) << "column " << column;
    }
    for (int row = 7; row <= 16; ++row) {
        EXPECT_EQ(run.text(row, 12, 12), "█") << "row " << row;
        EXPECT_EQ(run.text(row, 32, 32), "█") << "row " << row;
        EXPECT_EQ(run.attribute(row, 12), 0x7F) << "row " << row;
    }
}

TEST(ScrollList, EnterReportsTheUnitInTheWholeList) {
    struct Case {
        int downs, ups;
        const char* prompt;
        const char* why;
    };
    const Case cases[] = {
        {10, 0, "Aantal Square yard : ", "unit 11, on window row 10 after a scroll"},
        {10, 9, "Aantal Barn        : ", "unit 2, on window row 1 after a scroll"},
        {3, 0, "Aantal Centiare    : ", "unit 4 without a scroll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConvertRun run;
        // The run stops at the amount prompt, which names the picked unit. Unit 11 is picked on
        // window row 10, so the row number alone would give the wrong unit after a scroll.
        run.open(kArea).press(keys::down, c.downs).press(keys::up, c.ups).press(keys::enter);
        run.run();
        EXPECT_EQ(run.text(14, 13, 33), c.prompt);
    }
}

TEST(ScrollList, ReachesTheLastOfEighteenUnits) {
    ConvertRun run;
    // Seventeen Downs reach unit 18 and the other three change nothing. The window then shows
    // units 9 to 18.
    run.open(kDistance).press(keys::down, 20);
    run.run();
    EXPECT_EQ(listBarRow(run), 16);
    EXPECT_EQ(run.text(7, 14, 30), "Bolt            -");
    EXPECT_EQ(run.text(16, 14, 30), "Parsec         pc");
}

}  // namespace
}  // namespace convert::testing
