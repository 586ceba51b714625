#include "console/backends/terminal/terminal_runner.hpp"
#include "notice/notice_program.hpp"

int main() { return console::runOnTerminal(notice::runNotice); }
