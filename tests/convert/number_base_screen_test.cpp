// The number-base screen: one word in four bases, on rows k + 11 to k + 14 for the chosen
// base k, from column 27.
#include <string>

#include "tests/convert/convert_run.hpp"
#include "tests/support/pick_list_bar.hpp"

namespace convert::testing {
namespace {

// Enters a value in one base and reads the same word back in four, then checks where the windows
// stand and how the base menu opens. The chosen base k, counted from 1, sets both the number of
// Downs in the menu and the rows: the entry is on row k + 10 and the four results start one row
// lower. A run left without the closing Enter shows the entry window, and one with it shows the
// results.
TEST(NumberBaseScreen, ShowsTheWordInEveryBase) {
    struct Case {
        Base base;
        const char* typed;
        // The decimal text brings its own blank before and after the number, so its label ends at
        // the colon, while the other three labels end in a blank.
        const char* decimal;
        const char* hexadecimal;
        const char* binary;
        const char* octal;
        const char* why;
    };
    const Case cases[] = {
        {kDecimal, "255", " 255 ", "FF", "11111111", "377", "decimal 255"},
        {kDecimal, "", " 0 ", "0", "0", "0", "an empty entry shows a single 0 in each base"},
        {kDecimal, "65534", " 65534 ", "FFFE", "1111111111111110", "177776", "the largest word"},
        {kDecimal, "32768", " 32768 ", "8000", "1000000000000000", "100000", "decimals above 32767 are taken"},
        {kHexadecimal, "7fff", " 32767 ", "7FFF", "111111111111111", "77777", "hexadecimal in lower case"},
        {kBinary, "111111111111111", " 32767 ", "7FFF", "111111111111111", "77777", "fifteen binary ones"},
        {kBinary, "0001", " 1 ", "1", "1", "1", "typed leading zeros do not reach the results"},
        {kOctal, "17", " 15 ", "F", "1111", "17", "octal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConvertRun run;
        run.open(kNumberBases).press(keys::down, c.base - 1).press(keys::enter).type(c.typed).press(keys::enter);
        run.run();
        ASSERT_FALSE(run.ended());
        const int top = c.base + 11;
        // Checks the expected text and then that the line is blank up to column 61, so leftover
        // digits would be noticed. "Binair       : 1111" is 19 cells, columns 27 to 45, and leaves
        // 16 blanks.
        const auto line = [&](int row, const std::string& expected) {
            EXPECT_EQ(run.text(row, 27, 26 + static_cast<int>(expected.size())), expected) << "row " << row;
            EXPECT_EQ(run.text(row, 27 + static_cast<int>(expected.size()), 61),
                      std::string(static_cast<std::size_t>(35 - expected.size()), ' '))
                << "row " << row;
        };
        line(top, std::string("Decimaal     :") + c.decimal);
        line(top + 1, std::string("Hexadecimaal : ") + c.hexadecimal);
        line(top + 2, std::string("Binair       : ") + c.binary);
        line(top + 3, std::string("Octaal       : ") + c.octal);
        EXPECT_EQ(run.beeps(), 0u);
        EXPECT_EQ(run.statusLine(), status::space);
    }
}

TEST(NumberBaseScreen, PlacesTheOctalWindowsLowest) {
    ConvertRun entry;
    entry.open(kNumberBases).press(keys::down, 3).press(keys::enter);
    entry.run();
    EXPECT_EQ(entry.text(13, 25, 25), "█") << "the entry window on rows 13 to 15";
    // The window runs from column 25 to 67: two corners and 41 half blocks between them.
    EXPECT_EQ(entry.text(15, 25, 67), "▀" + [] {
        std::string edge;
        for (int i = 0; i < 41; ++i) edge += "▄";
        return edge;
    }() + "█");
    EXPECT_EQ(entry.text(14, 27, 36), "Waarde : _");
    EXPECT_EQ(entry.attribute(16, 27), 0);

    ConvertRun results;
    results.open(kNumberBases).press(keys::down, 3).press(keys::enter).type("7\r");
    results.run();
    EXPECT_EQ(results.text(14, 25, 25), "█") << "the result window on rows 14 to 19";
    EXPECT_EQ(results.text(19, 25, 25), "▀");
    EXPECT_EQ(results.text(19, 62, 62), "█");
    // The window spans columns 25 to 62 and its shadow lies two columns to the right, 27 to 64.
    // Column 26 is therefore outside the shadow and keeps the screen's own colour.
    for (int column = 27; column <= 64; ++column) EXPECT_EQ(results.attribute(20, column), 0) << "shadow on row 20";
    EXPECT_EQ(results.attribute(20, 26), 8);
}

TEST(NumberBaseScreen, OpensItsMenuOnDecimaalEachVisit) {
    ConvertRun run;
    // Esc goes back to the main menu with its bar still on the number bases, so a bare Enter opens
    // them again. The base menu must not remember that its bar stood two rows lower.
    run.open(kNumberBases).press(keys::down, 2).press(keys::esc).press(keys::enter);
    run.run();
    EXPECT_EQ(run.text(11, 17, 24), "Decimaal");
    for (int column = 16; column <= 29; ++column) EXPECT_EQ(run.attribute(11, column), kBar);
    EXPECT_EQ(run.text(12, 17, 28), "Hexadecimaal");
    EXPECT_EQ(run.text(10, 15, 30), "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▄");
}

}  // namespace
}  // namespace convert::testing
