#include "convert/unit_table_items.hpp"

#include <cstddef>
#include <iterator>

#include "console/base/cp437.hpp"

namespace convert {

using namespace console::literals;

namespace {

// Every factor and offset is written as the decimal the unit is known by; the tables hold
// the double nearest to it. The compiler counts the items.
constexpr std::string_view kItems[] = {
    // Temperature units: label, factor, offset.
    "Celcius", "1", "273.15",
    "Kelvin", "1", "0",
    "Fahrenheit", "0.555555555555", "255.37222222",
    "Rankine", "0.55555555555", "0",
    // "Afstand": unit count, then label and factor of each unit.
    "18",
    "Meter           m", "1",
    "Inch/Zoll      in", "0.0254",
    "Hand            -", "0.1016",
    "Span            -", "0.2286",
    "Foot           ft", "0.3048",
    "Yard           yd", "0.9144",
    "Fathom       fath", "1.8288",
    "Chain          ch", "20.1168",
    "Bolt            -", "36.576",
    "Furlong       fur", "201.168",
    "Mile           mi", "1609.344",
    "n Mile         nm", "1852",
    "UK n Mile       -", "1853.18",
    "Cicero          -", "0.00451278",
    "Duim            -", "0.01",
    "AE,UA,AU        -", "149.6E9",
    "Lichtjaar      ly", "9.46053E15",
    "Parsec         pc", "30.8572E15",
    // "Gewicht": unit count, then label and factor of each unit.
    "25",
    "Gram            g", "0.001",
    "Kg             kg", "1",
    "Grain          gr", "64.7989E-6",
    "Dram           dr", "1.77185E-3",
    "Ounce          oz", "28.3495E-3",
    "Pound          lb", "0.45359237",
    "Ap. scruple  s ap", "1.29598E-3",
    "Ap. dram    dr ap", "3.88793E-3",
    "Ap. troy oz oz ap", "31.1035E-3",
    "Ap. troy lb lb ap", "0.373242",
    "Karaat         Kt", "0.0002",  // the metric carat, 0.2 g
    "Pennyweight   dwt", "1.55517E-3",
    "Stone           -", "6.35029",
    "Quarter        qr", "12.7006",
    "Cental        ctl", "45.3592",
    "Hundred UK    cwt", "50.8023",
    "Ton UK          -", "1016.05",
    "Sh 100 US  sh cwt", "45.3592",
    "Ln 100 US   l cwt", "50.8023",
    "Sh Ton US   sh tn", "907.185",
    "Ln Ton US    l tn", "1016.05",
    "Quintal         q", "100",
    "Slug            -", "14.5939",
    "Ton             t", "1000",
    "TME           TME", "9.80665",
    // "Oppervlakte": unit count, then label and factor of each unit.
    "11",
    "m²              -"_cp437, "1",
    "Barn            b", "1E-28",
    "Perm           Pm", "1E-4",
    "Centiare       ca", "1",
    "Are             a", "100",
    "Hectare        ha", "10000",
    "Rood            -", "1011.71",
    "Acre            -", "4046.86",
    "Square inch   in²"_cp437, "645.16E-6",
    "Square foot   ft²"_cp437, "9.2903E-2",
    "Square yard   yd²"_cp437, "0.836127",
    // "Volume": unit count, then label and factor of each unit.
    "25",
    "Kuub           m3", "1",
    "Gill US        gi", "0.118294E-3",
    "Gill UK        gi", "0.142065E-3",
    "Liquid pint    pt", "0.473176E-3",
    "Dry pint       pt", "0.550610E-3",
    "Pint UK        pt", "0.568261E-3",
    "Liquid quart   qt", "0.946353E-3",
    "Dry Quart      qt", "1.10122E-3",
    "Quart UK       qt", "1.13652E-3",
    "Gallon US     gal", "3.78541E-3",
    "Dry gallon    gal", "4.40488E-3",
    "Gallon UK     gal", "4.54609E-3",
    "Peck US        pk", "8.80977E-3",
    "Peck UK        pk", "9.09218E-3",
    "Cubic foot    cft", "28.3168E-3",
    "Bushel US      bu", "35.2391E-3",
    "Bushel UK      bu", "36.3687E-3",
    "Cran            -", "0.170478",
    "Quarter        qr", "0.290950",
    "Chaldron        -", "1.30927",
    "Register ton    -", "2.8316846592",  // 100 cubic feet
    "Cord           cd", "3.62456",
    "Liter           l", "0.001",
    "Mud             -", "0.1",
    "Stère          st"_cp437, "1",
    // "Snelheid": unit count, then label and factor of each unit.
    "5",
    "m/s             -", "1",
    "km/h            -", "0.277778",
    "mi/h            -", "0.44704",
    "Knoop          kn", "0.514444",
    "Beaufort ±     Bf"_cp437, "2.52",
    // "Preposities": unit count, then label and factor of each unit.
    "17",
    "Atto            a", "1E-18",
    "Femto           f", "1E-15",
    "Pico            p", "1E-12",
    "Nano            n", "1E-9",
    "Micro           µ"_cp437, "1E-6",
    "Milli           m", "0.001",
    "Centi           c", "0.01",
    "Deci            d", "0.1",
    "-               -", "1",
    "Deca           da", "10",
    "Hecto           h", "100",
    "Kilo            k", "1000",
    "Mega            M", "1E6",
    "Gîga            G"_cp437, "1E9",
    "Tera            T", "1E12",
    "Peta            P", "1E15",
    "Exa             E", "1E18",
};

// What is wrong with the items, found by walking them in table order: four temperature units
// of three items, then six categories, each its unit count followed by a label of 17
// characters and a factor for each unit. A category's units end where the next count stands
// (a label is never digits alone). A unit is named as 100 x category + unit; 0 where nothing
// is wrong.
struct ItemFault {
    int categoryOfWrongCount = 0;  // its count is not the number of its units
    int unitOfWrongLabel = 0;      // the first label that is not 17 characters long
};

constexpr bool isCount(std::string_view item) {
    if (item.empty()) return false;
    for (const char digit : item)
        if (digit < '0' || digit > '9') return false;
    return true;
}

constexpr ItemFault faultOfItems() {
    ItemFault fault;
    std::size_t next = 12;
    for (int category = 1; category <= 6; ++category) {
        if (next >= std::size(kItems) || !isCount(kItems[next])) return {category, 0};
        int written = 0;
        for (const char digit : kItems[next++]) written = written * 10 + (digit - '0');
        int units = 0;
        for (; next < std::size(kItems) && !isCount(kItems[next]); next += 2) {
            ++units;
            if (kItems[next].size() != 17 && fault.unitOfWrongLabel == 0) fault.unitOfWrongLabel = 100 * category + units;
        }
        // A unit without its factor leaves the last label alone at the end.
        if (units != written || next > std::size(kItems)) return {category, fault.unitOfWrongLabel};
    }
    if (next != std::size(kItems)) return {6, fault.unitOfWrongLabel};
    return fault;
}

// Each check names its category or unit as the template argument the compiler's message shows.
template <int category>
struct UnitCountOfCategory {
    static_assert(category == 0, "the unit count of this category (the item before its first label) is not the "
                                 "number of its units");
};
template <int hundredTimesCategoryPlusUnit>
struct LabelOfUnit {
    static_assert(hundredTimesCategoryPlusUnit == 0,
                  "the label of this unit (100 x category + unit) is not 17 characters: the name at the left, the "
                  "abbreviation or \"-\" ending in the 17th, blanks between; a letter beyond ASCII is written "
                  "with _cp437");
};
template struct UnitCountOfCategory<faultOfItems().categoryOfWrongCount>;
template struct LabelOfUnit<faultOfItems().unitOfWrongLabel>;

}  // namespace

std::span<const std::string_view> unitTableItems() { return kItems; }

}  // namespace convert
