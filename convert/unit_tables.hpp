#pragma once
// The unit tables: the four temperature scales with factor and offset against the kelvin,
// and the six factor categories whose units are multiples of the category's reference unit.
// Units and categories count from 1, in the order of the menus.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace convert {

class UnitTables {
public:
    static constexpr int kTemperatureUnits = 4;
    static constexpr int kCategories = 6;
    static constexpr int kMostUnits = 30;  // per category

    // Made from the ordered table items, consumed from the front: for each temperature unit
    // its label, factor and offset; then for each category its unit count and, for each unit,
    // its label and factor. Error 2 for a number item that holds no number, error 4 when the
    // items run out, error 9 for a category of more units than the tables hold.
    static UnitTables read(std::span<const std::string_view> items);

    // A temperature t on scale i is TempFactor(i) * t + TempOffset(i) kelvin.
    const std::string& TempLabel(int unit) const;
    double TempFactor(int unit) const;
    double TempOffset(int unit) const;

    int UnitCount(int category) const;
    // The unit's name at the left, its abbreviation (or "-") ending in the 17th character.
    const std::string& UnitLabel(int unit, int category) const;
    // The size of one unit in the category's reference unit.
    double UnitFactor(int unit, int category) const;
    // Each of these raises error 9 for an index outside the tables.

private:
    struct TemperatureUnit {
        std::string label;
        double factor = 0;
        double offset = 0;
    };
    struct FactorUnit {
        std::string label;
        double factor = 0;
    };
    struct Category {
        int count = 0;
        std::array<FactorUnit, kMostUnits + 1> units;  // index 0 unused
    };

    const TemperatureUnit& temperatureUnit(int unit) const;
    const FactorUnit& factorUnit(int unit, int category) const;
    const Category& category(int category) const;

    std::array<TemperatureUnit, kTemperatureUnits + 1> temperatureUnits_;  // index 0 unused
    std::array<Category, kCategories + 1> categories_;                      // index 0 unused
};

}  // namespace convert
