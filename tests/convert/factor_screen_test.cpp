// The factor-table screen: the unit list, the amount and the result pages. A result row reads
// the label's first 12 characters from column 14 and the value from column 26.
#include <functional>

#include "tests/convert/convert_run.hpp"

namespace convert::testing {
namespace {

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Converts the amount typed in the unit and shows the given page of results (1 for the first).
ConvertRun resultPage(int menuItem, int unit, std::string_view amount, int page) {
    ConvertRun run;
    // The unit list opens with its bar on unit 1, so unit 11 takes ten Downs.
    run.open(menuItem).press(keys::down, unit - 1).press(keys::enter).type(amount).press(keys::enter);
    // Enter after the amount already shows page 1, so page 3 takes two Spaces.
    run.press(keys::space, page - 1);
    run.run();
    // The run stops because the script has no more keys while the page waits for one, which leaves
    // the page on the screen to be read. A converter that had ended would show something else.
    EXPECT_FALSE(run.ended());
    EXPECT_EQ(run.statusLine(), status::space);
    return run;
}

struct Row {
    int row;
    std::string text;  // from column 14
};

void expectRows(const ConvertRun& run, const std::vector<Row>& rows) {
    // The width is counted in characters and not in bytes, since one character may take several
    // bytes in UTF-8. A full row of 35 cells reads columns 14 to 48: 12 for the label, 2 for the
    // colon and blank, 21 for the value.
    for (const Row& row : rows) EXPECT_EQ(run.text(row.row, 14, 13 + cellCount(row.text)), row.text) << "row " << row.row;
}

TEST(FactorScreen, ConvertsOneMileIntoEveryDistance) {
    // A page holds ten units on rows 7 to 16, so unit 11, the mile itself, comes first on page 2.
    // The texts are compared to the last decimal, rounding included (63360.00000000001000), so a
    // change in the order of the arithmetic can fail here.
    const ConvertRun first = resultPage(kDistance, 11, "1", 1);
    expectRows(first, {
                          {7, "Meter       :   1609.34400000000000"},
                          {8, "Inch/Zoll   :  63360.00000000001000"},
                          {9, "Hand        :  15840.00000000000000"},
                          {12, "Yard        :   1760.00000000000000"},
                          {16, "Furlong     :      8.00000000000000"},
                      });
    const ConvertRun second = resultPage(kDistance, 11, "1", 2);
    // Page 2 has units 11 to 18 on rows 7 to 14. Rows 15 and 16 must be blank and not show what
    // page 1 had there.
    expectRows(second, {
                           {7, "Mile        :      1.00000000000000"},
                           {8, "n Mile      :      0.86897624190065"},
                           {10, "Cicero      : 3.566192014678314E+05"},
                           {11, "Duim        : 1.609344000000000E+05"},
                           {13, "Lichtjaar   : 1.701113996784535E-13"},
                           {14, "Parsec      : 5.215457008412947E-14"},
                           {15, blanks(35)},
                           {16, blanks(35)},
                       });
}

TEST(FactorScreen, ShowsOneMeterAsTheSpecimenRowsRead) {
    expectRows(resultPage(kDistance, 1, "1", 1), {
                                                     {7, "Meter       :      1.00000000000000"},
                                                     {8, "Inch/Zoll   :     39.37007874015748"},
                                                 });
    expectRows(resultPage(kDistance, 1, "1", 2), {
                                                     {13, "Lichtjaar   : 1.057023232313623E-16"},
                                                     {14, "Parsec      : 3.240734739380113E-17"},
                                                 });
}

// The metric carat is 0.2 g and the register ton 100 cubic feet.
TEST(FactorScreen, ConvertsByTheCaratAndTheRegisterTonOfTheirDefinitions) {
    // Unit 2 here is 1000 g, and 1000 / 0.2 = 5000 carats. For the volume, 100 cubic feet are
    // about 2.8317 cubic metres, and 100 / 2.8317 gives about 35.31.
    expectRows(resultPage(kWeight, 2, "1", 2), {{7, "Karaat      :   5000.00000000000000"}});
    expectRows(resultPage(kVolume, 1, "100", 3), {{7, "Register ton:     35.31466672148859"}});
}

TEST(FactorScreen, BreaksPagesAndBlanksTheRowsPastTheLastUnit) {
    struct Case {
        int item;
        int pages;
        const char* firstOnLastPage;
        int unitsOnLastPage;
        const char* why;
    };
    // The last page holds what is left after the full pages of ten: 25 units make 10 + 10 + 5, and
    // 11 units leave a single one.
    const Case cases[] = {
        {kDistance, 2, "Mile        ", 8, "Afstand: 18 units"},
        {kWeight, 3, "Ln Ton US   ", 5, "Gewicht: 25 units"},
        {kArea, 2, "Square yard ", 1, "Oppervlakte: 11 units"},
        {kVolume, 3, "Register ton", 5, "Volume: 25 units"},
        {kPrefixes, 2, "Hecto       ", 7, "Preposities: 17 units"},
        {kSpeed, 1, "m/s         ", 5, "Snelheid: 5 units, one page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ConvertRun last = resultPage(c.item, 1, "1", c.pages);
        EXPECT_EQ(last.text(7, 14, 25), c.firstOnLastPage);
        for (int row = 7; row < 7 + c.unitsOnLastPage; ++row)
            EXPECT_EQ(last.text(row, 26, 27), ": ") << "row " << row;
        // A category of one page has a shorter window, so the rows below its last unit lie outside
        // it and are not checked. On later pages the rest must be blank in the window's own
        // colour: for 11 units, rows 8 to 16.
        if (c.pages > 1) {
            for (int row = 7 + c.unitsOnLastPage; row <= 16; ++row) {
                EXPECT_EQ(last.text(row, 13, 50), blanks(38)) << "row " << row;
                EXPECT_EQ(last.attribute(row, 14), 0x70) << "row " << row;
            }
        }

        ConvertRun done;
        // The \r in the text is character 13 and so the same key as Enter. One Space for each
        // page, the last included, leads back to the main menu.
        done.open(c.item).press(keys::enter).type("1\r").press(keys::space, c.pages);
        done.run();
        EXPECT_EQ(done.statusLine(), status::menu) << "the last page's Space bar closes the screen";
    }
}

TEST(FactorScreen, SizesTheWindowsOfAShortCategoryToItsUnits) {
    ConvertRun list;
    list.open(kSpeed);
    list.run();
    // Five units on rows 7 to 11 and an edge above and below make 7 rows, so the bottom edge is on
    // row 12 and the shadow on row 13.
    EXPECT_EQ(list.text(12, 12, 32), "▀▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█") << "five units in a 7-row window";
    EXPECT_EQ(list.attribute(13, 14), 0) << "its shadow";
    EXPECT_NE(list.attribute(13, 13), 0) << "the shadow starts two columns right of the window";
    EXPECT_EQ(list.text(11, 14, 30), "Beaufort ±     Bf");

    const ConvertRun results = resultPage(kSpeed, 5, "1", 1);
    // The edge is put together in a loop because "▄" takes three bytes in UTF-8, and the string
    // constructor that repeats a character repeats a single char. With its corners it is 1 + 38 +
    // 1 = 40 cells, columns 12 to 51.
    EXPECT_EQ(results.text(12, 12, 51), "▀" + [] {
        std::string edge;
        for (int i = 0; i < 38; ++i) edge += "▄";
        return edge;
    }() + "█");
    EXPECT_EQ(results.text(11, 14, 48), "Beaufort ±  :      1.00000000000000");
    EXPECT_EQ(results.text(8, 14, 48), "km/h        :      9.07199274240581");
}

TEST(FactorScreen, ChoosesFixedOrExponentFormAtTheLimits) {
    struct Case {
        const char* amount;
        const char* shown;  // the value of unit 9 of "Preposities", factor 1
        const char* why;
    };
    // Both limits belong to the exponent form: the fixed form is for values above 1E-5 and below
    // 100000. Zero lies under the lower limit, so an empty amount also shows with an exponent.
    const Case cases[] = {
        {"99999", ":  99999.00000000000000", "just below 100000"},
        {"100000", ": 1.000000000000000E+05", "100000 itself"},
        {"0.000011", ":      0.00001100000000", "just above 1E-5"},
        {"0.00001", ": 1.000000000000000E-05", "1E-5 itself"},
        {"", ": 0.000000000000000E+00", "an empty amount"},
        {"-", ": 0.000000000000000E+00", "a sign alone"},
        {"1.5", ":      1.50000000000000", "a fraction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Factor 1 shows the amount unchanged, so each case tests the form alone. Unit 9 stands on
        // row 6 + 9 = 15.
        const ConvertRun run = resultPage(kPrefixes, 9, c.amount, 1);
        EXPECT_EQ(run.text(15, 14, 48), std::string("-           ") + c.shown);
    }
}

TEST(FactorScreen, ShowsNegativeResultsInTheOverflowForm) {
    const ConvertRun first = resultPage(kDistance, 1, "-1", 1);
    // A negative result is written as a % sign, the number without padding and one blank. The
    // blanks after it reach column 50, so nothing of the fixed layout may remain there.
    EXPECT_EQ(first.text(7, 14, 50), "Meter       : %-1 " + blanks(19));
    EXPECT_EQ(first.text(8, 14, 50), "Inch/Zoll   : %-39.37007874015748 " + blanks(3));

    // A short result on a later page stands alone, whatever the page before held there.
    const ConvertRun second = resultPage(kDistance, 1, "-1", 2);
    EXPECT_EQ(second.text(11, 14, 50), "Duim        : %-100 " + blanks(17));
    // A long one runs on over the window's right edge, as the overflow form is.
    EXPECT_EQ(second.text(8, 14, 52), "n Mile      : %-5.399568034557236E-004 ");
    // The long value on row 8 covers the edge at column 51 with its last digit. Row 16 of the same
    // page shows that the edge is whole where no value runs over it.
    EXPECT_EQ(second.text(16, 13, 51), blanks(38) + "█");
}

TEST(FactorScreen, ShowsTheChosenUnitAndItsAmountPrompt) {
    ConvertRun run;
    run.open(kVolume).press(keys::down, 24).press(keys::enter).type("3");
    // The script ends before an Enter, so the run stops inside the entry and the window with its
    // prompt and the 3 typed so far is still shown.
    run.run();
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(run.text(14, 13, 35), "Aantal Stère       : 3_");
    EXPECT_EQ(run.text(13, 11, 58), "█" + [] {
        std::string edge;
        for (int i = 0; i < 46; ++i) edge += "▀";
        return edge;
    }() + "▄");
    EXPECT_EQ(run.attribute(16, 13), 0) << "the amount window's shadow";
    EXPECT_EQ(run.statusLine(), status::entry);
}

TEST(FactorScreen, ConvertsWhatWasTypedWhenTheAmountEndsOnEsc) {
    ConvertRun run;
    // Esc here ends the entry as Enter does, and does not go back to the list.
    run.open(kDistance).press(keys::enter).type("2").press(keys::esc);
    run.run();
    EXPECT_EQ(run.text(7, 14, 48), "Meter       :      2.00000000000000");
}

TEST(FactorScreen, WaitsForTheSpaceBarAloneAfterEachPage) {
    ConvertRun run;
    // The Space arrives together with the Enter that ends the amount, before the page is shown,
    // and must not count as the answer to it. If this or a later key turned the page, row 7 would
    // show unit 11, the mile.
    run.open(kDistance).press(keys::enter).type("1").together({keys::enter, keys::space});
    run.press(keys::enter).press(keys::esc).press(keys::down).type("x");
    run.run();
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(run.statusLine(), status::space);
    EXPECT_EQ(run.text(7, 14, 25), "Meter       ") << "a Space typed ahead and every other key leave the page";
}

TEST(FactorScreen, ShowsTheCodePage437LettersOfTheLabels) {
    struct Case {
        int item;
        int unit;
        const char* label;
    };
    const Case cases[] = {
        {kArea, 1, "m²              -"},     {kArea, 9, "Square inch   in²"}, {kVolume, 25, "Stère          st"},
        {kSpeed, 5, "Beaufort ±     Bf"},    {kPrefixes, 5, "Micro           µ"}, {kPrefixes, 14, "Gîga            G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ConvertRun run;
        run.open(c.item).press(keys::down, c.unit - 1);
        run.run();
        // The list shows ten units on rows 7 to 16. Up to unit 10 the bar moves down, so unit 9 is
        // on row 15; after that the list scrolls and the bar stays on row 16, where unit 25 is
        // found after 24 Downs.
        const int row = c.unit <= 10 ? 6 + c.unit : 16;
        EXPECT_EQ(run.text(row, 14, 30), c.label);
    }
}

}  // namespace
}  // namespace convert::testing
