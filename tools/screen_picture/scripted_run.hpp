#pragma once
// A whole program on the headless backend with the keys of a script, and the screen it
// leaves: where it waits for a key the script does not give, where it ends or chains (the
// module is not started), or at the moment the script's closing WAIT names.

#include "console/base/platform.hpp"
#include "console/run/program.hpp"
#include "tools/screen_picture/key_script.hpp"

namespace screen_picture {

struct ScriptedOutcome {
    console::CellGrid screen;
    std::optional<std::string> errorReport;  // when the program ended on an error
};

ScriptedOutcome runScripted(const console::ProgramBody& program, const KeyScript& script);

}  // namespace screen_picture
