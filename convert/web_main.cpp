// The converter in a web page (the browser edition).
#include "console/run/backend_runner.hpp"
#include "convert/convert_program.hpp"

int main() { return console::runOnBackend(convert::runConvert); }
