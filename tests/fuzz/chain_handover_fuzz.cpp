// The hand-over bytes a chained module reads, any of them: the chain hand-over as a whole
// (as it comes through its memory file and the environment), the console state, the open
// files and the terminal hand-over. The first input byte picks which.
//
// For each: a clear refusal (std::invalid_argument, or std::runtime_error from
// receiveChainHandover) or a value that writes back to exactly the bytes read; never a crash
// or a read past the end. A console state that is taken runs a chained program that prints
// and scrolls on it. Open files that are taken read line after line to their end with no
// error but the file errors (62 at the end). The handles in an open-files hand-over are made
// this process's own: one of a text file, -1, one that is not open, or the one before it
// again; open files that are taken never share a handle.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/backends/headless/headless_backend.hpp"
#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/run/chain_handover.hpp"
#include "console/files/text_files.hpp"
#include "console/run/program.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::fuzz::check;
using Bytes = std::vector<std::uint8_t>;

// Where the open-files layout keeps each file's handle, as this build writes it: the
// hand-over of no file is what comes before the records, each file adds a record, and the
// handle is where the records of one file opened on two handles differ first.
struct OpenFilesLayout {
    std::size_t firstRecord = 0, recordSize = 0, handleInRecord = 0;
};
constexpr std::size_t kHandleSize = sizeof console::handOverValueOf(0);
constexpr int kHandleNotOpen = 999;

int textFile() {
    static const int handle = [] {
        const int file = ::memfd_create("kam-fuzz-lines", MFD_CLOEXEC);
        const char text[] = "eerste regel\r\ntweede\r\n\r\nlaatste";
        check(file >= 0 && ::write(file, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1),
              "the text file is made");
        return file;
    }();
    return handle;
}

const OpenFilesLayout& openFilesLayout() {
    static const OpenFilesLayout layout = [] {
        const std::string name = "/proc/self/fd/" + std::to_string(textFile());
        console::TextFiles one, other;
        one.openForInput(1, name);
        other.openForInput(1, name);
        const Bytes none = console::TextFiles().handOver(), first = one.handOver(), second = other.handOver();
        check(first.size() == second.size() && first.size() > none.size() && first != second,
              "the open-files layout can be found");
        const auto differ = std::mismatch(first.begin(), first.end(), second.begin()).first - first.begin();
        return OpenFilesLayout{none.size(), first.size() - none.size(),
                               static_cast<std::size_t>(differ) - none.size()};
    }();
    return layout;
}

// The hand-over with each handle replaced by one of this process's choosing; the handles of
// the text file it opened for it.
Bytes withOwnHandles(Bytes bytes, std::vector<int>& opened) {
    const OpenFilesLayout& layout = openFilesLayout();
    for (std::size_t at = layout.firstRecord + layout.handleInRecord; at + kHandleSize <= bytes.size();
         at += layout.recordSize) {
        int handle = -1;
        switch (bytes[at] % 4) {
            case 0:
                handle = ::dup(textFile());
                ::lseek(handle, 0, SEEK_SET);
                opened.push_back(handle);
                break;
            case 1: handle = -1; break;
            case 2: handle = kHandleNotOpen; break;
            default: handle = opened.empty() ? -1 : opened.back(); break;  // one handle twice
        }
        const std::uint64_t value = console::handOverValueOf(handle);
        for (std::size_t i = 0; i < kHandleSize; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

void openFiles(const Bytes& fuzzed) {
    std::vector<int> opened;
    const Bytes bytes = withOwnHandles(fuzzed, opened);
    console::TextFiles files;
    try {
        files.adopt(bytes);
    } catch (const std::invalid_argument&) {
        for (const int handle : opened) ::close(handle);
        return;
    }
    check(files.handOver() == bytes, "open files taken write back to their bytes");
    const OpenFilesLayout& layout = openFilesLayout();
    std::vector<std::uint64_t> taken;
    for (std::size_t at = layout.firstRecord + layout.handleInRecord; at + kHandleSize <= bytes.size();
         at += layout.recordSize) {
        std::uint64_t value = 0;
        for (std::size_t i = kHandleSize; i-- > 0;) value = value << 8 | bytes[at + i];
        taken.push_back(value);
    }
    std::sort(taken.begin(), taken.end());
    check(std::adjacent_find(taken.begin(), taken.end()) == taken.end(), "no handle is taken twice");
    for (int number = -1; number <= 256; ++number) {
        try {
            for (int lines = 0; lines < 1000 && !files.atEnd(number); ++lines) files.readLine(number);
            files.readLine(number);
        } catch (const console::Error& error) {
            check(error.number() == console::error::kFileNotOpen || error.number() == console::error::kReadPastEnd,
                  "a taken file reads to its end", std::to_string(error.number()));
        }
    }
}

void consoleState(const Bytes& bytes) {
    console::ConsoleState state;
    try {
        state = console::ConsoleState::deserialize(bytes);
    } catch (const std::invalid_argument&) {
        return;
    }
    check(state.serialize() == bytes, "a console state writes back to its bytes");
    console::ChainHandover handover;
    handover.console = state;
    handover.openFiles = console::TextFiles().handOver();
    console::HeadlessBackend backend;
    const auto outcome = console::runChainedProgram(backend.platform(), handover, [](console::Console& console) {
        for (int line = 0; line < 30; ++line) console.printLine("regel");
        console.print("einde");
    });
    check(outcome.exitStatus == 0, "a chained program runs on any console state taken");
}

void terminalHandover(const Bytes& bytes) {
    try {
        const auto handover = console::TerminalHandover::deserialize(bytes);
        check(handover.serialize() == bytes, "a terminal hand-over writes back to its bytes");
    } catch (const std::invalid_argument&) {
    }
}

// Through the memory file and the environment, as a chained module takes it.
void chainHandover(const Bytes& bytes) {
    const int file = ::memfd_create("kam-fuzz-handover", 0);
    check(file >= 0 && ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "the hand-over file is made");
    ::setenv(console::kChainHandOverVariable, std::to_string(file).c_str(), 1);
    std::optional<console::ChainHandover> handover;
    try {
        handover = console::receiveChainHandover();
    } catch (const std::runtime_error&) {
    }
    check(std::getenv(console::kChainHandOverVariable) == nullptr, "the variable is taken out");
    check(::fcntl(file, F_GETFD) < 0, "the hand-over file is closed");
    if (!handover) return;
    check(handover.has_value() && handover->serialize() == bytes, "a chain hand-over writes back to its bytes");
    consoleState(handover->console.serialize());
    openFiles(handover->openFiles);
    terminalHandover(handover->backend);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Bytes bytes(data + 1, data + size);
    switch (data[0] % 4) {
        case 0: chainHandover(bytes); break;
        case 1: consoleState(bytes); break;
        case 2: openFiles(bytes); break;
        default: terminalHandover(bytes); break;
    }
    return 0;
}
