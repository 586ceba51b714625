// The unit tables as read from their items at start-up, and the reading's errors.
#include <string>
#include <vector>

#include "console/base/cp437.hpp"
#include "convert/unit_table_items.hpp"
#include "convert/unit_tables.hpp"
#include "tests/support/console_fixture.hpp"

namespace convert::testing {
namespace {

using console::testing::expectError;
using namespace console::literals;

// The items are read once, at the first call, and the tests share the constant result. If the
// reading throws, it does so inside the test that called, and the next call tries again.
const UnitTables& tables() {
    static const UnitTables read = UnitTables::read(unitTableItems());
    return read;
}

TEST(UnitTables, HoldTheTemperatureScalesInMenuOrder) {
    struct Case {
        const char* label;
        // The numbers fit kelvin = value * factor + offset: 32 Fahrenheit comes to about 273.15.
        double factor, offset;
    };
    const Case cases[] = {
        {"Celcius", 1, 273.15}, {"Kelvin", 1, 0}, {"Fahrenheit", 0.555555555555, 255.37222222}, {"Rankine", 0.55555555555, 0},
    };
    for (int unit = 1; unit <= 4; ++unit) {
        // Units and categories count from 1, the arrays here from 0.
        const Case& c = cases[unit - 1];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(tables().TempLabel(unit), c.label);
        // Compared exactly, with no tolerance: the table must hold the same double as the decimal
        // written here.
        EXPECT_EQ(tables().TempFactor(unit), c.factor);
        EXPECT_EQ(tables().TempOffset(unit), c.offset);
    }
    EXPECT_NE(tables().TempFactor(3), tables().TempFactor(4)) << "the two factors differ in the twelfth decimal";
}

TEST(UnitTables, HoldSixCategoriesOfSeventeenCharacterLabels) {
    const int counts[] = {18, 25, 11, 25, 5, 17};
    for (int category = 1; category <= 6; ++category) {
        SCOPED_TRACE(category);
        EXPECT_EQ(tables().UnitCount(category), counts[category - 1]);
        for (int unit = 1; unit <= counts[category - 1]; ++unit) {
            // The size counts bytes, and the code page has one for each character. A label left in
            // UTF-8 would be too long, as ² takes two bytes there.
            EXPECT_EQ(tables().UnitLabel(unit, category).size(), 17u) << "unit " << unit;
            EXPECT_GT(tables().UnitFactor(unit, category), 0) << "unit " << unit;
        }
    }
}

TEST(UnitTables, ReadEachFactorAsTheDoubleNearestItsDecimal) {
    struct Case {
        int unit, category;
        std::string_view label;
        double factor;
    };
    // The last units of categories 1, 4, 5 and 6 are among these, so a label or factor that
    // slipped by one item on the way there would show.
    const Case cases[] = {
        {1, 1, "Meter           m", 1},
        {2, 1, "Inch/Zoll      in", 0.0254},
        {16, 1, "AE,UA,AU        -", 1.496e11},
        {18, 1, "Parsec         pc", 3.08572e16},
        {3, 2, "Grain          gr", 6.47989e-5},
        {11, 2, "Karaat         Kt", 0.0002},
        {14, 2, "Quarter        qr", 12.7006},
        {2, 3, "Barn            b", 1e-28},
        {9, 3, "Square inch   in²"_cp437, 6.4516e-4},
        {19, 4, "Quarter        qr", 0.29095},
        {21, 4, "Register ton    -", 2.8316846592},
        {23, 4, "Liter           l", 0.001},
        {25, 4, "Stère          st"_cp437, 1},
        {3, 5, "mi/h            -", 0.44704},
        {5, 5, "Beaufort ±     Bf"_cp437, 2.52},
        {5, 6, "Micro           µ"_cp437, 1e-6},
        {9, 6, "-               -", 1},
        {14, 6, "Gîga            G"_cp437, 1e9},
        {17, 6, "Exa             E", 1e18},
    };
    for (const Case& c : cases) {
        // The label holds code page bytes, so it is turned into UTF-8 to be readable in a failure
        // message.
        SCOPED_TRACE(console::cp437ToUtf8(c.label));
        EXPECT_EQ(tables().UnitLabel(c.unit, c.category), c.label);
        EXPECT_EQ(tables().UnitFactor(c.unit, c.category), c.factor);
    }
    // The cast matters where char is signed: byte 253 would compare as -3 there.
    EXPECT_EQ(static_cast<unsigned char>(tables().UnitLabel(1, 3)[1]), 253) << "² is byte 253";
    EXPECT_EQ(static_cast<unsigned char>(tables().UnitLabel(25, 4)[2]), 138) << "è is byte 138";
}

TEST(UnitTables, KeepUnitsOfEqualFactorsApart) {
    // Two units of one category may share a factor, so a factor alone does not tell which unit is
    // meant; the labels must still differ.
    EXPECT_EQ(tables().UnitFactor(15, 2), tables().UnitFactor(18, 2));
    EXPECT_NE(tables().UnitLabel(15, 2), tables().UnitLabel(18, 2));
    EXPECT_EQ(tables().UnitFactor(6, 6), tables().UnitFactor(1, 2)) << "both written 0.001";
    EXPECT_EQ(tables().UnitFactor(7, 6), tables().UnitFactor(15, 1)) << "both written 0.01";
}

// Items for a table of four scales and six one-unit categories.
std::vector<std::string_view> smallItems() {
    std::vector<std::string_view> items;
    // Items 0 to 11 are the scales, each a label, a factor and an offset. Then come three for each
    // category, a count, a label and a factor: category 1 has items 12 to 14, category 6 has 27 to
    // 29. The error cases below rely on these places.
    for (int unit = 1; unit <= 4; ++unit) items.insert(items.end(), {"Scale", "1", "0"});
    for (int category = 1; category <= 6; ++category) items.insert(items.end(), {"1", "Unit            u", "2"});
    return items;
}

TEST(UnitTables, ReadFromTheFrontOfTheItems) {
    const UnitTables read = UnitTables::read(smallItems());
    EXPECT_EQ(read.UnitCount(6), 1);
    // This is the last item, 29, so it comes out right only if the items before it were taken in
    // step.
    EXPECT_EQ(read.UnitFactor(1, 6), 2);
}

TEST(UnitTables, RaiseTheReadingErrors) {
    struct Case {
        std::size_t item;
        std::string_view replacement;
        int error;
        const char* why;
    };
    // With a count of 31, a second unit would take item 16, a label, as its factor and raise error
    // 2; getting 9 shows that the count is refused before its units are read. With 2 at item 27,
    // the first unit uses up items 28 and 29 and the second finds none.
    const Case cases[] = {
        {1, "x", 2, "a factor without a number"},
        {2, "", 2, "an empty offset"},
        {12, "-", 2, "a count without a number"},
        {14, "E5", 2, "a factor of an exponent alone"},
        {12, "31", 9, "more units than a category holds"},
        {27, "2", 4, "the last category's items run out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh copy, so that each case has just its own item replaced.
        std::vector<std::string_view> items = smallItems();
        items[c.item] = c.replacement;
        expectError(c.error, [&] { UnitTables::read(items); });
    }
    std::vector<std::string_view> cut = smallItems();
    // Without item 29 the last unit has a label but no factor, and half a unit is refused as well.
    cut.pop_back();
    expectError(4, [&] { UnitTables::read(cut); });
}

// Scale 5 and category 7 lie just past the ends, and unit 31 is the number refused as a count
// above. An index below the range raises the same error.
TEST(UnitTables, RaiseError9OutsideTheTables) {
    expectError(9, [] { tables().TempLabel(5); });
    expectError(9, [] { tables().UnitCount(7); });
    expectError(9, [] { tables().UnitFactor(31, 1); });
    expectError(9, [] { tables().UnitLabel(1, -1); });
}

}  // namespace
}  // namespace convert::testing
