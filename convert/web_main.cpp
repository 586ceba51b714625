// The converter in a web page (the browser edition).
#include "console/backends/web/web_runner.hpp"
#include "convert/convert_program.hpp"

int main() { return console::runInPage(convert::runConvert); }
