#include "console/base/error.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

#include "console/base/rounding.hpp"

namespace console {

namespace {
std::string messageFor(int number, int place) {
    return "error " + std::to_string(number) + " at place " + std::to_string(place);
}
}  // namespace

int placeNumber(const RaiseSite& where) {
    // The file's base name and the line, hashed into four decimal digits: stable, short,
    // and independent of where the source tree lies.
    std::string_view file = where.file;
    if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (const char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    hash = (hash ^ static_cast<std::uint32_t>(where.line)) * 16777619u;
    return static_cast<int>(1000 + hash % 9000);
}

Error::Error(int number, int place, std::string cause)
    : std::runtime_error(messageFor(number, place)), number_(number), place_(place), cause_(std::move(cause)) {}

void raiseError(int number, RaiseSite where) {
    throw Error(number, placeNumber(where));
}

void raiseError(int number, std::string cause, RaiseSite where) { throw Error(number, placeNumber(where), std::move(cause)); }

Error outOfMemoryError(RaiseSite where) { return Error(error::kOutOfMemory, placeNumber(where)); }

int wordArgument(double value, RaiseSite where) {
    // Beyond these the rounded value is out of range anyway (and NaN is caught here).
    if (!(value > -32769 && value < 65536)) raiseError(error::kOverflow, where);
    const std::int64_t rounded = roundHalfToEven(value);
    if (rounded < -32768 || rounded > 65535) raiseError(error::kOverflow, where);
    return static_cast<int>(rounded);
}

}  // namespace console
