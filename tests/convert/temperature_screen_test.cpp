// The temperature screen: the four scales of one typed temperature, on rows s + 9 to s + 12
// for the chosen scale s, the labels from column 27 and the values from column 38.
#include <cstring>

#include "tests/convert/convert_run.hpp"
#include "tests/support/pick_list_bar.hpp"

namespace convert::testing {
namespace {

// Counting from 1 makes scale - 1 both the number of Downs to reach a scale and its index in
// kLabels, and lets rows be written as scale + 9.
enum Scale { kCelcius = 1, kKelvin, kFahrenheit, kRankine };
const char* const kLabels[] = {"Celcius", "Kelvin", "Fahrenheit", "Rankine"};

// Stops on the result page, since no Space is pressed. The check inside is EXPECT because a fatal
// ASSERT returns without a value and cannot be used in a function that returns one.
ConvertRun converted(Scale scale, std::string_view typed) {
    ConvertRun run;
    run.open(kTemperature).press(keys::down, scale - 1).press(keys::enter).type(typed).press(keys::enter);
    run.run();
    EXPECT_FALSE(run.ended());
    return run;
}

TEST(TemperatureScreen, ShowsTheTemperatureOnAllFourScales) {
    struct Case {
        Scale scale;
        const char* typed;
        // In the order of kLabels, whichever scale was typed.
        const char* values[4];
        const char* why;
    };
    // The values fit a conversion through Kelvin with the factors and offsets of the unit tables.
    // For 32 Fahrenheit, 32 * 0.555555555555 + 255.37222222 is about 273.149999998, and less
    // 273.15 that is a tiny negative number, shown as -0.0000. A field has room for six digits
    // before the point; a longer result starts with % and is written out in full.
    const Case cases[] = {
        {kCelcius, "100", {":    100.0000", ":    373.1500", ":    212.0000", ":    671.6700"}, "boiling water"},
        {kCelcius, "-40", {":    -40.0000", ":    233.1500", ":    -40.0000", ":    419.6700"}, "-40 on both"},
        {kKelvin, "0", {":   -273.1500", ":      0.0000", ":   -459.6700", ":      0.0000"}, "absolute zero"},
        {kFahrenheit, "32", {":     -0.0000", ":    273.1500", ":     32.0000", ":    491.6700"},
         "a Celcius result just below zero keeps its sign"},
        {kFahrenheit, "", {":    -17.7778", ":    255.3722", ":      0.0000", ":    459.6700"}, "an empty entry is 0"},
        {kRankine, "1", {":   -272.5944", ":      0.5556", ":   -458.6700", ":      1.0000"}, "Rankine"},
        {kKelvin,
         "1000000",
         {": 999726.8500", ": %1000000 ", ": %1799540.330001804 ", ": %1800000.000018 "},
         "results of seven digits before the point overflow their fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ConvertRun run = converted(c.scale, c.typed);
        EXPECT_EQ(run.statusLine(), status::space);
        for (int i = 0; i < 4; ++i) {
            // The four rows begin at scale + 9, so Celcius uses rows 10 to 13 and Rankine rows 13
            // to 16.
            const int row = c.scale + 9 + i;
            // Labels are padded to ten columns, the length of Fahrenheit, so leftovers of the
            // entry window would show.
            EXPECT_EQ(run.text(row, 27, 36), std::string(kLabels[i]) + std::string(10 - std::strlen(kLabels[i]), ' '))
                << "row " << row;
            // The expected text sets the last column. An overflowing value such as the 21
            // characters of ": %1799540.330001804 " is therefore compared to its end, in column
            // 58.
            EXPECT_EQ(run.text(row, 38, 37 + static_cast<int>(std::strlen(c.values[i]))), c.values[i]) << "row " << row;
        }
    }
}

TEST(TemperatureScreen, MovesItsWindowsWithTheChosenScale) {
    // The first and last scale put the windows in their highest and lowest places.
    for (const Scale scale : {kCelcius, kRankine}) {
        SCOPED_TRACE(kLabels[scale - 1]);
        ConvertRun entry;
        entry.open(kTemperature).press(keys::down, scale - 1).press(keys::enter);
        entry.run();
        // The entry window runs from top to top + 2 with its prompt on top + 1. The result window
        // starts one row higher and ends at top + 4, which leaves four rows between its edges.
        const int top = scale + 9;
        EXPECT_EQ(entry.text(top, 25, 25), "█");
        EXPECT_EQ(entry.text(top, 67, 67), "▄");
        EXPECT_EQ(entry.text(top + 2, 25, 25), "▀");
        EXPECT_EQ(entry.attribute(top + 3, 27), 0) << "the entry window's shadow";
        EXPECT_EQ(entry.text(top + 1, 27, 35), "Temp. in ");
        EXPECT_EQ(entry.statusLine(), status::entry);

        const ConvertRun results = converted(scale, "1");
        EXPECT_EQ(results.text(top - 1, 25, 25), "█");
        EXPECT_EQ(results.text(top - 1, 62, 62), "▄");
        EXPECT_EQ(results.text(top + 4, 25, 25), "▀");
        // Columns 27 and 64 are the two ends of the shadow of a window in columns 25 to 62, two
        // columns further right.
        EXPECT_EQ(results.attribute(top + 5, 27), 0) << "the result window's shadow";
        EXPECT_EQ(results.attribute(top + 5, 64), 0);
    }
}

TEST(TemperatureScreen, ListsTheScalesInItsOwnWindow) {
    ConvertRun run;
    // Five Downs on a list of four: the last two must leave the bar on Rankine, on row 13.
    run.open(kTemperature).press(keys::down, 5);
    run.run();
    EXPECT_EQ(run.text(9, 15, 28), "█▀▀▀▀▀▀▀▀▀▀▀▀▄");
    for (int scale = 1; scale <= 4; ++scale)
        EXPECT_EQ(run.text(9 + scale, 17, 16 + static_cast<int>(std::strlen(kLabels[scale - 1]))), kLabels[scale - 1]);
    // Columns 15 and 28 are the window's edges, so these twelve are its whole inside width.
    for (int column = 16; column <= 27; ++column) EXPECT_EQ(run.attribute(13, column), kBar) << "the bar stops on Rankine";
    EXPECT_EQ(run.statusLine(), status::pick);
}

}  // namespace
}  // namespace convert::testing
