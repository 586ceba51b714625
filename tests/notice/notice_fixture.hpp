#pragma once
// Whole runs of the notice on the headless backend, in a folder of their own with its text
// file and a main menu module. The module is not started: the run ends where it would start,
// and the test sees what the module would receive.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/backends/headless/headless_backend.hpp"
#include "console/run/chain_handover.hpp"
#include "console/base/cp437.hpp"
#include "console/run/program.hpp"
#include "notice/chain_block.hpp"
#include "notice/notice_program.hpp"
#include "tests/notice/module_files.hpp"
#include "tests/support/screen_dump.hpp"
#include "tests/support/temp_folder.hpp"

namespace notice::testing {

struct NoticeRunTest : ::testing::Test {
    console::testing::TempFolder folder;
    std::unique_ptr<console::HeadlessBackend> backend;
    std::optional<console::ChainHandover> received;
    std::string startedName;
    console::MachineTime startedAt{};

    // A failing test leaves what it saw where KAM_SCREEN_DUMP_DIR says: the screen at the
    // chain, or where the run ended without one.
    void TearDown() override {
        if (received) console::testing::dumpScreenOnFailure(received->console.cells);
        else if (backend) console::testing::dumpScreenOnFailure(*backend);
    }

    // The text file, each line ended by a carriage return and a line feed.
    void writeTextFile(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const auto& line : lines) bytes += line + "\r\n";
        folder.write("K2.ASC", bytes);
    }
    static std::vector<std::string> numberedLines(int count) {
        std::vector<std::string> lines;
        for (int n = 1; n <= count; ++n) lines.push_back("Regel " + std::to_string(n) + " van de tekst");
        return lines;
    }
    void writeMainModule() { folder.write("MAIN.CHN", moduleBytes({}, "a program the tests never start")); }

    console::ProgramOutcome run(console::DisplayFacts facts = {}) {
        backend = std::make_unique<console::HeadlessBackend>(std::move(facts));
        backend->onModuleStart([&](const console::ModuleStart& start) {
            startedName = start.name;
            startedAt = backend->now();
            received = console::ChainHandover::deserialize(start.handover);
        });
        const console::testing::InFolder inFolder(folder.path());
        return console::runProgram(backend->platform(), runNotice);
    }

    // The screen that the module receives.
    std::uint8_t characterAt(int row, int column) const { return received->console.cells.character(row, column); }
    std::uint8_t attributeAt(int row, int column) const { return received->console.cells.attribute(row, column); }
    std::string text(int row, int first, int last) const {
        return console::cp437ToUtf8(received->console.cells.characters(row, first, last));
    }
    ChainBlock block() const { return ChainBlock::fromBytes(received->commonBlock); }
};

}  // namespace notice::testing
