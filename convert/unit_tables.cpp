/*
 * Turns a flat run of text items into the temperature and factor tables, then answers lookups from
 * them. UnitTables::read draws its items through one ItemReader, whose position only moves
 * forward, so the order of the reads is the format of the data. The public getters go through
 * temperatureUnit, category and factorUnit, which check the index before touching an array.
 */
#include "convert/unit_tables.hpp"

#include <cstddef>

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"

namespace convert {

namespace {

// The table items taken one after the other; error 4 past the last one.
class ItemReader {
public:
    // Holds a view only, so the items must outlive the reader; the tables copy each label into
    // their own string.
    explicit ItemReader(std::span<const std::string_view> items) : items_(items) {}

    std::string_view text() {
        if (next_ >= items_.size()) console::raiseError(console::error::kOutOfTableData);
        return items_[next_++];
    }
    double number() { return console::tableEntryToNumber(text()); }
    int integer() { return console::wordArgument(number()); }

private:
    std::span<const std::string_view> items_;
    std::size_t next_ = 0;
};

void checkIndex(int index, int last) {
    if (index < 0 || index > last) console::raiseError(console::error::kIndexOutOfRange);
}

}  // namespace

UnitTables UnitTables::read(std::span<const std::string_view> items) {
    ItemReader reader(items);
    UnitTables tables;
    for (int unit = 1; unit <= kTemperatureUnits; ++unit) {
        auto& entry = tables.temperatureUnits_[static_cast<std::size_t>(unit)];
        entry.label = reader.text();
        entry.factor = reader.number();
        entry.offset = reader.number();
    }
    for (int c = 1; c <= kCategories; ++c) {
        auto& entry = tables.categories_[static_cast<std::size_t>(c)];
        // The temperature units use up items 0 to 11, so the first count is item 12; a count of 18
        // takes the 36 items after it, and the next count is item 49.
        entry.count = reader.integer();
        // Must come before the loop: units has 31 entries, so a count of 30 fills the last one and
        // 31 would write past it.
        checkIndex(entry.count, kMostUnits);
        for (int unit = 1; unit <= entry.count; ++unit) {
            auto& unitEntry = entry.units[static_cast<std::size_t>(unit)];
            unitEntry.label = reader.text();
            unitEntry.factor = reader.number();
        }
    }
    return tables;
}

const UnitTables::TemperatureUnit& UnitTables::temperatureUnit(int unit) const {
    checkIndex(unit, kTemperatureUnits);
    return temperatureUnits_[static_cast<std::size_t>(unit)];
}

const UnitTables::Category& UnitTables::category(int category) const {
    checkIndex(category, kCategories);
    return categories_[static_cast<std::size_t>(category)];
}

const UnitTables::FactorUnit& UnitTables::factorUnit(int unit, int category) const {
    const Category& entry = this->category(category);
    // The bound is the table's size, not the category's count: with 5 units, unit 6 gives an empty
    // label and factor 0.
    checkIndex(unit, kMostUnits);
    return entry.units[static_cast<std::size_t>(unit)];
}

const std::string& UnitTables::TempLabel(int unit) const { return temperatureUnit(unit).label; }
double UnitTables::TempFactor(int unit) const { return temperatureUnit(unit).factor; }
double UnitTables::TempOffset(int unit) const { return temperatureUnit(unit).offset; }

int UnitTables::UnitCount(int category) const { return this->category(category).count; }
const std::string& UnitTables::UnitLabel(int unit, int category) const {
    return factorUnit(unit, category).label;
}
double UnitTables::UnitFactor(int unit, int category) const { return factorUnit(unit, category).factor; }

}  // namespace convert
