/*
 * One ProgramState lives for the whole run, handed to start-up and then the menu; the credits need
 * none.
 */
#include "convert/convert_program.hpp"

#include "convert/credits.hpp"
#include "convert/main_menu.hpp"
#include "convert/program_state.hpp"
#include "convert/start_up.hpp"

namespace convert {

void runConvert(console::Console& console) {
    ProgramState state;
    startUp(console, state);
    runMainMenu(console, state);
    showCredits(console);
}

}  // namespace convert
