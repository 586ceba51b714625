// Chain: the module's name, the checks that refuse a file, and a real start of a module in a
// child process that receives the common block, the open files and the screen.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "console/run/chain.hpp"
#include "console/system/file_descriptor.hpp"
#include "console/run/program.hpp"
#include "tests/notice/module_files.hpp"
#include "tests/support/child_run.hpp"
#include "tests/support/console_fixture.hpp"
#include "tests/support/temp_folder.hpp"

namespace notice {
namespace {

using console::ModuleHeader;
using console::testing::ChildRun;
using console::testing::expectError;
using console::testing::runInChild;
using console::testing::TempFolder;
using testing::fileBytes;
using testing::moduleBytes;
using testing::writeFile;

// The span borrows the string's storage without copying, so the string has to outlive every use of
// the span.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Each test gets a fresh fixture, with its own folder and with started false. Nothing sets started
// back within a test, so in a loop over cases one unexpected start also fails the cases after it.
struct ChainTest : ::testing::Test {
    TempFolder folder;
    bool started = false;

    // A headless platform whose module start is only noted.
    console::Platform platformOf(console::HeadlessBackend& backend) {
        // The handler captures the fixture and writes to started, so the fixture must outlive the
        // backend; the tests keep their backends as locals. The handler returns after noting the
        // start, which leaves it to chain to end the program.
        backend.onModuleStart([&](const console::ModuleStart&) { started = true; });
        return backend.platform();
    }
    std::string writeModule(const std::string& name, const ModuleHeader& header, std::string_view program = "x") {
        const std::string path = folder.file(name);
        writeFile(path, moduleBytes(header, program));
        return path;
    }
};

// The cases pin down how far back a dot is looked for: four characters from the end, stopping at a
// separator. "MENU.X" ends in "NU.X", so its dot counts; "NAME.LONGEXT" ends in "GEXT", so it does
// not. In "..\X" the dots are among the last four, but the backslash is met first.
TEST(ChainFileNameTest, CHNIsAppendedWhenTheNameHasNoExtension) {
    struct Case {
        std::string name;
        std::string fileName;
        const char* why;
    };
    // In the last case the limit applies to the name before the extension is added, so the
    // expected file name has 255 + 4 = 259 characters.
    const Case cases[] = {
        {"MAIN", "MAIN.CHN", "no extension"},
        {"MAIN.CHN", "MAIN.CHN", "used unchanged"},
        {"MENU.X", "MENU.X", "a dot among the last four characters"},
        {"MAIN.", "MAIN.", "a dot as the last character"},
        {"NAME.LONGEXT", "NAME.LONGEXT.CHN", "a dot further back does not count"},
        {"A.B\\MENU", "A.B\\MENU.CHN", "no looking back past a backslash"},
        {"a.b/MENU", "a.b/MENU.CHN", "nor past a slash, this system's own separator"},
        {"..\\X", "..\\X.CHN", "dots of the directory part do not count"},
        {std::string(300, 'n'), std::string(255, 'n') + ".CHN", "at most 255 characters of the name are used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(console::chainFileName(c.name), c.fileName);
    }
}

// Apart from the two order cases, each file has one thing wrong, so the error number tells which
// check refused it. The order cases have two faults each and fix the sequence: 205 before 204, and
// 204 before 203.
TEST_F(ChainTest, FilesThatAreNoUsableModuleAreRefusedWithTheirErrors) {
    ModuleHeader otherFormat;
    otherFormat.formatVersion = 2;
    ModuleHeader unknownFacility;
    unknownFacility.facilities = 1u << 31;
    ModuleHeader needsGraphics;
    // This facility is a known one. It is refused here because a default backend shows text only;
    // the next test gives the same header a display with graphics, and it starts.
    needsGraphics.facilities = console::facility::kGraphicsModes;
    ModuleHeader otherServices;
    // Taken relative to the current version, so the header still mismatches when that constant is
    // raised.
    otherServices.consoleServicesVersion = console::kConsoleServicesVersion + 1;
    // Packed by a build whose header said version 1 whatever layouts it handed over.
    ModuleHeader earlierBuild;
    earlierBuild.consoleServicesVersion = 1;
    ModuleHeader otherFormatAndServices = otherServices;
    otherFormatAndServices.formatVersion = 0;
    ModuleHeader facilityAndServices = otherServices;
    facilityAndServices.facilities = 1u << 31;
    ModuleHeader wrongLength;
    wrongLength.programLength = 2;

    writeModule("format.CHN", otherFormat);
    writeModule("facility.CHN", unknownFacility);
    writeModule("graphics.CHN", needsGraphics);
    writeModule("services.CHN", otherServices);
    writeModule("earlier.CHN", earlierBuild);
    writeModule("order1.CHN", otherFormatAndServices);
    writeModule("order2.CHN", facilityAndServices);
    // With false the header keeps the length it was given: it says 2 while one byte of program
    // follows.
    writeFile(folder.file("length.CHN"), moduleBytes(wrongLength, "x", false));
    writeFile(folder.file("text.CHN"), "Dit is gewoon een tekst, geen module.\r\n");
    // Ten bytes of a well-formed module, fewer than the 24 a header needs.
    writeFile(folder.file("short.CHN"), moduleBytes({}, "").substr(0, 10));
    std::string otherSignature = moduleBytes({}, "x");
    otherSignature[3] = 'X';
    writeFile(folder.file("signature.CHN"), otherSignature);
    // Too large to load: a sparse file, so the test writes almost nothing.
    ModuleHeader large;
    large.programLength = console::kLargestModuleProgram + 1;
    writeFile(folder.file("large.CHN"), moduleBytes(large, "", false));
    // The file is stretched to the length its header gives. Without this the length would not
    // match the rest of the file, and the case would no longer single out the size limit.
    std::filesystem::resize_file(folder.file("large.CHN"), console::kModuleHeaderSize + large.programLength);

    struct Case {
        std::string name;
        int error;
        const char* why;
    };
    // The names stand without an extension, so each case also passes through the rule that appends
    // ".CHN": "text" opens text.CHN.
    const Case cases[] = {
        {"missing", 53, "no such module"},
        {"nowhere/MAIN", 76, "no such directory"},
        {"text", 206, "a text file is not a module"},
        {"short", 206, "a header cut short"},
        {"signature", 206, "another signature"},
        {"length", 206, "a program length that is not the rest of the file"},
        {"format", 205, "another module format version"},
        {"facility", 204, "a facility no machine has"},
        {"graphics", 204, "graphics on a display of text only"},
        {"services", 203, "the console services of a later build"},
        {"earlier", 203, "a module of an earlier build, which reads other hand-over layouts"},
        {"order1", 205, "the format version is checked first"},
        {"order2", 204, "a missing facility before other console services"},
        {"large", 258, "a program too large to load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        console::HeadlessBackend backend;
        console::Console console(platformOf(backend));
        expectError(c.error, [&] { console::chain(console, folder.file(c.name), {}); });
        EXPECT_FALSE(started);
    }
}

TEST_F(ChainTest, AModuleThatPassesItsChecksStartsAndTheProgramEnds) {
    ModuleHeader needsGraphics;
    needsGraphics.facilities = console::facility::kGraphicsModes;
    writeModule("graphics.CHN", needsGraphics);
    console::HeadlessBackend backend(console::DisplayFacts{0, false, {12}});
    console::Console console(platformOf(backend));
    // The name has no extension and reaches graphics.CHN. The noted start returns, and chain then
    // throws ProgramEnd rather than going back to its caller.
    EXPECT_THROW(console::chain(console, folder.file("graphics"), {}), console::ProgramEnd);
    EXPECT_TRUE(started);
}

TEST_F(ChainTest, TheErrorTrapIsOffBeforeTheModuleIsOpened) {
    console::HeadlessBackend backend;
    console::Console console(platformOf(backend));
    bool trapped = false;
    // If the trap were still on, this handler would note the error and resume, and error 53 would
    // not come out of guarded below.
    console.errors().setTrap([&] {
        trapped = true;
        console.errors().resume();
    });
    expectError(53, [&] { console.errors().guarded([&] { console::chain(console, folder.file("missing"), {}); }); });
    EXPECT_FALSE(trapped);
    // The trap stays off after the failed chain; it is not put back.
    EXPECT_FALSE(console.errors().trapSet());
}

TEST_F(ChainTest, AGoodModuleReceivesTheBlockTheOpenFilesAndTheScreen) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the module here is a native program, started as a process of its own";
#endif
    const std::string program = fileBytes(CHAIN_RECEIVER);
    ModuleHeader header;
    // The header asks for the processor the receiver was built for, or for nothing when that is
    // not recognised.
    header.facilities = console::processorFacilityOf(bytesOf(program)).value_or(0);
    writeModule("good.CHN", header, program);
    // Two lines: the first is read before the chain, the second is left for the receiver to read
    // from the handed-over position.
    const std::string lines = folder.write("lines.txt", "first\r\nsecond\r\n");
    // Every kind of byte, the line ends and the Ctrl+Z among them.
    const std::vector<std::uint8_t> block = {0x00, 0xFF, 0x80, 0x7F, 0x1A, 0x0D, 0x0A, 0x01, 0x02,
                                             0xFE, 0x43, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};

    // A start that succeeds does not come back here, so exit status 0 can only be the receiver's.
    // The lines after runProgram run when the chain failed; they print the report, which the
    // assertion below shows, and return 1.
    const ChildRun run = runInChild([&] {
        console::HeadlessBackend backend;
        const auto outcome = console::runProgram(backend.platform(), [&](console::Console& console) {
            console.setColours(14, 1);
            console.placeCursor(2, 1);
            console.print("Hallo");
            console.files().openForInput(3, lines);
            console.files().readLine(3);
            console::chain(console, folder.file("good"), block);
        });
        std::printf("failed=%s\n", outcome.errorReport.value_or("no report").c_str());
        return 1;
    });
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const auto got = run.fields();
    EXPECT_EQ(got.at("name"), folder.file("good.CHN")) << "started by its file name";
    EXPECT_EQ(got.at("block"), "00FF807F1A0D0A0102FE4300102030405060");
    EXPECT_EQ(got.at("variable"), "gone") << "the hand-over passes to no further program";
    EXPECT_EQ(got.at("row2"), "Hallo     ");
    // Background 1 and foreground 14 make 1 * 16 + 14 = 30, hex 1E.
    EXPECT_EQ(got.at("attribute"), "1E");
    // Five characters printed from column 1 of row 2 leave the cursor in column 6.
    EXPECT_EQ(got.at("cursor"), "2,6");
    EXPECT_EQ(got.at("line"), "second") << "the file reads on where the chaining program stopped";
    EXPECT_EQ(got.at("end"), "yes");
    EXPECT_EQ(got.at("exit"), "0");
}

// A copy of a program whose loader is a file that does not exist.
std::string withMissingLoader(std::string program) {
    // Reads a little-endian number of the given width, from its highest byte down: the bytes 38 00
    // give hex 0038, which is 56. The at call throws if the program is too short.
    const auto number = [&](std::size_t offset, int width) {
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(program.at(offset + static_cast<std::size_t>(i)));
        return static_cast<std::size_t>(value);
    };
    constexpr std::uint32_t kLoaderEntry = 3;
    // The offsets are those of a 64-bit ELF header: where the program header table starts, the
    // size of an entry and the number of entries. The ELF signature is not checked, so the caller
    // must pass such a program.
    const std::size_t entries = number(32, 8), entrySize = number(54, 2), count = number(56, 2);
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::size_t at = entries + entry * entrySize;
        if (number(at, 4) != kLoaderEntry) continue;
        // The entry's file offset stands 8 bytes into it, and + 1 skips the leading slash. One
        // character is replaced in place, so the length and every other offset stay as they were.
        program.at(number(at + 8, 8) + 1) = 'X';  // "/lib64/..." becomes "/Xib64/..."
        return program;
    }
    // Empty means that no entry names a loader, as in a statically linked program; the test
    // asserts against it.
    return {};
}

// These modules pass the header checks and fail only when the system is asked to run them. The
// error then comes back as the program's report with status 1, not as a refusal the chaining
// program could handle.
TEST_F(ChainTest, AStartThatFailsAfterTheHandOverIsReportedAndTheProgramEnds) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the module here is a native program, started as a process of its own";
#endif
    const std::string receiver = fileBytes(CHAIN_RECEIVER);
    const std::string missingLoader = withMissingLoader(receiver);
    ASSERT_FALSE(missingLoader.empty()) << "the receiver is a program with a loader";
    ModuleHeader native;
    native.facilities = console::processorFacilityOf(bytesOf(receiver)).value_or(0);
    struct Case {
        std::string program;
        ModuleHeader header;
        const char* why;
    };
    // The first three ask for no facility, so their headers pass on any processor; the last
    // carries the receiver's own.
    const Case cases[] = {
        {"Dit is geen programma.\n", {}, "a text is no program"},
        {"#!/bin/sh\necho gestart\n", {}, "a script cannot be read by its interpreter from memory"},
        {"#!/nergens/sh\necho gestart\n", {}, "a script whose interpreter is missing"},
        {missingLoader, native, "an executable whose loader is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeModule("noprogram.CHN", c.header, c.program);
        const ChildRun run = runInChild([&] {
            console::HeadlessBackend backend;
            const auto outcome = console::runProgram(backend.platform(), [&](console::Console& console) {
                console::chain(console, folder.file("noprogram"), {});
            });
            std::printf("status=%d\nreport=%s\n", outcome.exitStatus, outcome.errorReport.value_or("").c_str());
            // Always 0, so the assertion below shows only that the child ended normally. That the
            // start failed is shown by the status and report fields, which a started program would
            // not have printed.
            return 0;
        });
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const auto got = run.fields();
        EXPECT_EQ(got.at("status"), "1");
        // Finding the text at position 0 makes this a test of the beginning only; what follows the
        // colon may differ per case.
        EXPECT_EQ(got.at("report").rfind("Error 206  at pgm-ctr: ", 0), 0u) << got.at("report");
    }
}

}  // namespace
}  // namespace notice
