#include "console/backends/terminal/terminal_runner.hpp"
#include "convert/convert_program.hpp"

int main() { return console::runOnTerminal(convert::runConvert); }
