// The notice in a web page (the browser edition): it chains to the module the page knows.
#include "console/run/backend_runner.hpp"
#include "notice/notice_program.hpp"

int main() { return console::runOnBackend(notice::runNotice); }
