#pragma once
// The value entry of the number-base screen: a whole number from 0 to 65534, typed in one
// base and checked against the range the screen can convert.

#include <string>
#include <string_view>

#include "console/machine/console.hpp"
#include "convert/program_state.hpp"

namespace convert {

struct EnteredValue {
    std::string text;  // empty, or a text whose value is not 0
    double value = 0;  // 0 to 65534
};

// Prompts "Waarde : " on row 10 + Selection, in the entry window of the chosen base, and
// reads the digits with EditLine; the prefix ("", "&H", "&B" or "&O") tells the base they
// are read in. A value out of range is answered with a beep and the range note for three
// seconds: a value of 0 from typed digits (among them digits that overflow 16 bits) then
// comes back as an empty text, anything else is asked for again.
EnteredValue EnterValue(console::Console& console, const ProgramState& state, std::string_view allowedSet,
                        std::string_view prefix);

}  // namespace convert
