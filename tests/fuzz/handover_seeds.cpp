// Writes hand-overs as this build makes them into a folder, as seeds of chain_handover_fuzz:
// tools/fuzz.sh runs it before each run, so that the seeds follow the layouts as they change.
//   handover_seeds FOLDER
// Each seed starts with the byte that picks what chain_handover_fuzz reads.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/backends/headless/headless_backend.hpp"
#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/run/chain_handover.hpp"
#include "console/files/text_files.hpp"

namespace {
// The values must match the cases of data[0] % 4 in chain_handover_fuzz, where 3 falls to the
// default; a changed number would send a seed to the wrong reader.
enum Reads : char { kChainHandover = 0, kConsoleState = 1, kOpenFiles = 2, kTerminalHandover = 3 };

void write(const std::string& path, Reads reads, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.put(reads);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: handover_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string lines = folder + "/lines.txt.seed";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before openForInput reads it.
    std::ofstream(lines) << "eerste\r\ntweede\r\nderde";
    console::TextFiles files;
    files.openForInput(3, lines);
    // Reading one line here leaves number 3 partly read, while number 7 opens the same file
    // untouched.
    files.readLine(3);
    files.openForInput(7, lines);

    console::HeadlessBackend backend;
    console::Console console(backend.platform());
    console.setColours(14, 1);
    console.placeCursor(2, 1);
    console.print("Hallo");

    console::TerminalHandover terminal;
    terminal.session.alternateScreen = true;
    terminal.session.realStandardError = 9;
    console::Frame frame;
    frame.cursorRow = 3;
    frame.cursorColumn = 4;
    terminal.shown = console::ShownScreen{frame, console::TerminalSize{25, 80}};

    console::ChainHandover handover;
    handover.commonBlock = std::vector<std::uint8_t>(18, 0x41);
    handover.console = console.state();
    // The handles in these bytes belong to this process; withOwnHandles in chain_handover_fuzz
    // overwrites them before the files are adopted.
    handover.openFiles = files.handOver();
    handover.backend = terminal.serialize();
    write(folder + "/chain_handover", kChainHandover, handover.serialize());
    write(folder + "/console_state", kConsoleState, handover.console.serialize());
    write(folder + "/open_files", kOpenFiles, handover.openFiles);
    write(folder + "/terminal_handover", kTerminalHandover, handover.backend);
    // Neither session nor shown is set here, unlike in the seed above.
    write(folder + "/terminal_handover_unknown_screen", kTerminalHandover, console::TerminalHandover{}.serialize());

    console::ChainHandover empty;
    // Having no open files is still written as TextFiles lays it out, not left as a default field.
    empty.openFiles = console::TextFiles().handOver();
    write(folder + "/chain_handover_empty", kChainHandover, empty.serialize());
    // The text file lies in the seed folder itself, so left there it would count as a seed.
    std::remove(lines.c_str());
    return 0;
}
