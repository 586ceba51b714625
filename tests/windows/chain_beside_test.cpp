// The chain on Windows: the module starts beside the chaining program, on the same console,
// and receives the common block, the screen and the open files through inherited handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "console/backends/headless/headless_backend.hpp"
#include "console/run/chain.hpp"
#include "console/run/program.hpp"
#include "console/system/module_start.hpp"
#include "tests/notice/module_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace console {
namespace {

// Reads lines of the form name=value. The first equals sign divides them, so a value may contain
// more; lines without one are skipped, and of two lines with the same name the later counts. The
// carriage return is taken off because the output is read as binary.
std::map<std::string, std::string> fieldsOf(const std::string& output) {
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (const auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// A small program chains to a real module file; the headless backend's callback starts that module
// as a process of its own, and its standard output, caught in a file, tells what reached it.
TEST(ChainBesideTest, TheModuleReceivesTheBlockTheOpenFilesAndTheScreenAndItsStatusComesBack) {
    testing::TempFolder folder;
    const std::string program = notice::testing::fileBytes(CHAIN_RECEIVER);
    ModuleHeader header;
    const std::span<const std::uint8_t> programBytes(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
    // The header has to name the facilities that the program itself needs, so they are read from
    // its bytes. If no processor facility is found, that part adds nothing.
    header.facilities = processorFacilityOf(programBytes).value_or(0) | systemFacilityOf(programBytes);
    notice::testing::writeFile(folder.file("good.CHN"), notice::testing::moduleBytes(header, program));
    const std::string lines = folder.write("lines.txt", "first\r\nsecond\r\n");
    // These are bytes that a passage through text would spoil: a zero, an end-of-file character, a
    // carriage return with line feed, and values above 7F.
    const std::vector<std::uint8_t> block = {0x00, 0xFF, 0x80, 0x7F, 0x1A, 0x0D, 0x0A, 0x01};

    // The module writes what it received on its standard output: this program's, a file here.
    const std::string outputPath = folder.file("received.txt");
    // TRUE makes the handle inheritable; without it the started process could not write to the
    // file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    const HANDLE ownOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    // Stays -1 if the callback is never called, so the check for 0 below also proves that the
    // module was started.
    int status = -1;
    HeadlessBackend backend;
    backend.onModuleStart([&](const ModuleStart& start) {
        // The standard output is exchanged only while the module runs and is put back at once, so
        // that the test's own messages do not land in the file.
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        status = runModuleBeside(start.name, start.program, start.handover, start.where);
        SetStdHandle(STD_OUTPUT_HANDLE, ownOutput);
    });
    runProgram(backend.platform(), [&](Console& console) {
        // Yellow (14, hex E) on blue (1) is the attribute 1E that the module must find on the
        // screen.
        console.setColours(14, 1);
        console.placeCursor(2, 1);
        console.print("Hallo");
        console.files().openForInput(3, lines);
        // The first line is used up here, so a module that opened the file afresh would report
        // "first" instead of "second".
        console.files().readLine(3);
        chain(console, folder.file("good"), block);
    });
    // The file is closed here before it is read back below; the module has ended by then, as its
    // status is already known.
    CloseHandle(output);

    std::ifstream in(outputPath, std::ios::binary);
    const std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << received;
    const auto got = fieldsOf(received);
    // The lookups below throw for a missing name. Stopping here shows the whole output instead
    // when the module did not report its exit.
    ASSERT_TRUE(got.count("exit")) << received;
    EXPECT_EQ(got.at("block"), "00FF807F1A0D0A01");
    EXPECT_EQ(got.at("variable"), "gone") << "the hand-over passes to no further program";
    EXPECT_EQ(got.at("row2"), "Hallo     ");
    EXPECT_EQ(got.at("attribute"), "1E");
    EXPECT_EQ(got.at("line"), "second") << "the file reads on where the chaining program stopped";
    EXPECT_EQ(got.at("end"), "yes");
    EXPECT_EQ(got.at("exit"), "0");
}

TEST(ChainBesideTest, AProgramWindowsCannotStartIsRefusedAsNoModule) {
    // It has the two letters with which a Windows program begins, but no header after them, so the
    // refusal cannot rest on the first bytes alone.
    const std::string notAProgram = "MZ this is no program";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(notAProgram.data()), notAProgram.size());
    try {
        runModuleBeside("BAD.CHN", bytes, {});
        // Reached only if nothing was thrown; without it a start that succeeded would pass the
        // test unnoticed. An exception of another type is not caught here and fails the test as
        // well.
        ADD_FAILURE() << "started";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), error::kNotAModule);
    }
}

}  // namespace
}  // namespace console
