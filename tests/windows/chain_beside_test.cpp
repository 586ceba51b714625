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
#include "console/system/module_beside.hpp"
#include "console/system/windows_folders.hpp"
#include "console/system/windows_names.hpp"
#include "tests/notice/module_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace console {
namespace {

// Reads lines of the form name=value, such as attribute=1E. The first equals sign divides them, so
// a value may hold others; lines without one are passed over, and a name that comes twice keeps
// its last value.
std::map<std::string, std::string> fieldsOf(const std::string& output) {
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The file is read in binary, so a line ended by CR LF still has its CR here, and the
        // value would compare as "1E\r".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (const auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST(ChainBesideTest, TheModuleReceivesTheBlockTheOpenFilesAndTheScreenAndItsStatusComesBack) {
    testing::TempFolder folder;
    const std::string program = notice::testing::fileBytes(CHAIN_RECEIVER);
    ModuleHeader header;
    const std::span<const std::uint8_t> programBytes(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
    // The facilities are worked out from the program's own bytes, so the header fits whatever
    // machine the receiver was built for.
    header.facilities = processorFacilityOf(programBytes).value_or(0) | systemFacilityOf(programBytes);
    notice::testing::writeFile(folder.file("good.CHN"), notice::testing::moduleBytes(header, program));
    const std::string lines = folder.write("lines.txt", "first\r\nsecond\r\n");
    // Bytes that a careless passage would damage: a zero ends a C string, 0x1A ends a text file on
    // Windows, and CR LF may be turned into a single character.
    const std::vector<std::uint8_t> block = {0x00, 0xFF, 0x80, 0x7F, 0x1A, 0x0D, 0x0A, 0x01};

    // The module writes what it received on its standard output: this program's, a file here.
    const std::string outputPath = folder.file("received.txt");
    // The TRUE makes the handle inheritable; without it the module, a process of its own, could
    // not write to this file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    const HANDLE ownOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    // Stays -1 if the module start is never reached, so the check for 0 fails then too.
    int status = -1;
    HeadlessBackend backend;
    backend.onModuleStart([&](const ModuleStart& start) {
        // Swapped only around the module's run, so that the test's own messages do not land in the
        // file.
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        status = runModuleBeside(start.name, start.program, start.handover, start.where);
        SetStdHandle(STD_OUTPUT_HANDLE, ownOutput);
    });
    runProgram(backend.platform(), [&](Console& console) {
        // Bright yellow on blue: background 1 in the high half of the attribute and foreground 14
        // in the low half give the 1E expected below.
        console.setColours(14, 1);
        console.placeCursor(2, 1);
        console.print("Hallo");
        console.files().openForInput(3, lines);
        // Takes "first" before the chain, so the module must go on with "second", even if more of
        // the file has already been read into a buffer.
        console.files().readLine(3);
        // The name goes without its extension; the file written above is good.CHN.
        chain(console, folder.file("good"), block);
    });
    CloseHandle(output);

    std::ifstream in(outputPath, std::ios::binary);
    const std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << received;
    const auto got = fieldsOf(received);
    // Ends the test with the received text when the output is incomplete, where at() would only
    // throw for a missing name.
    ASSERT_TRUE(got.count("exit")) << received;
    EXPECT_EQ(got.at("block"), "00FF807F1A0D0A01");
    EXPECT_EQ(got.at("variable"), "gone") << "the hand-over passes to no further program";
    // Five letters and five blanks: the first ten columns of the row.
    EXPECT_EQ(got.at("row2"), "Hallo     ");
    EXPECT_EQ(got.at("attribute"), "1E");
    EXPECT_EQ(got.at("line"), "second") << "the file reads on where the chaining program stopped";
    EXPECT_EQ(got.at("end"), "yes");
    EXPECT_EQ(got.at("exit"), "0");
}

// Begins with the MZ of a Windows program but has no valid header after it, so the file can be
// written and only its start is refused.
const std::string kNotAProgram = "MZ this is no program";
// Looks into the string above and so must be defined after it: within one file such objects are
// set up in the order they stand.
const std::span<const std::uint8_t> kNotAProgramBytes(reinterpret_cast<const std::uint8_t*>(kNotAProgram.data()),
                                                      kNotAProgram.size());

TEST(ChainBesideTest, AProgramWindowsCannotStartIsRefusedAsNoModuleNamingTheModuleAndTheFolder) {
    try {
        runModuleBeside("BAD.CHN", kNotAProgramBytes, {});
        ADD_FAILURE() << "started";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), error::kNotAModule);
        EXPECT_NE(error.cause().find("the module BAD.CHN from the folder " + utf8OfWide(temporaryFolder())), std::string::npos)
            << error.cause();
    }
}

// Gives an empty string both for a variable that is not set, where the length is 0, and for a
// value too long for the buffer, where Windows returns the size needed, which is above 4096.
std::wstring environmentValue(const wchar_t* name) {
    wchar_t value[4096];
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    return std::wstring(value, length < 4096 ? length : 0);
}

// True for folders as well as files.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Leaves an empty file and closes it at once, so that no handle of the test's stands in the way of
// its removal. A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

TEST(ChainBesideTest, AModuleFileWhoseKeeperIsGoneIsRemovedAtTheNextStartAndARunningKeepersIsKept) {
    // Process numbers are multiples of 4: 999999 is no process's.
    const std::wstring left = temporaryFolder() + L"kam-module-999999-1.exe";
    // The first number in the name is the keeper's process: here the test itself, which is
    // certainly running.
    const std::wstring running = temporaryFolder() + L"kam-module-" + std::to_wstring(GetCurrentProcessId()) + L"-999999.exe";
    writeFile(left);
    writeFile(running);
    // The start fails, yet the old files must be gone afterwards: clearing up does not depend on
    // the new module being able to run.
    EXPECT_THROW(runModuleBeside("BAD.CHN", kNotAProgramBytes, {}), Error);
    EXPECT_FALSE(exists(left)) << "the file of a keeper that is gone";
    EXPECT_TRUE(exists(running)) << "the file of a keeper that runs";
    // The start rightly kept this file, so the test has to remove it itself.
    DeleteFileW(running.c_str());
}

// The temporary folder for the test's length, given back after it.
class TemporaryFolderIs {
public:
    // The old values are saved in the initialisers, before the body overwrites them. TMP and TEMP
    // are both set because Windows looks at TMP first and would otherwise still find the real
    // folder.
    TemporaryFolderIs(const std::wstring& temporary, const std::wstring& local)
        : temp_(environmentValue(L"TEMP")), tmp_(environmentValue(L"TMP")), local_(environmentValue(L"LOCALAPPDATA")) {
        SetEnvironmentVariableW(L"TEMP", temporary.c_str());
        SetEnvironmentVariableW(L"TMP", temporary.c_str());
        SetEnvironmentVariableW(L"LOCALAPPDATA", local.c_str());
    }
    // Runs however the test's block is left, by a failed ASSERT or an exception too, so the tests
    // after it find the real folders again.
    ~TemporaryFolderIs() {
        SetEnvironmentVariableW(L"TEMP", temp_.c_str());
        SetEnvironmentVariableW(L"TMP", tmp_.c_str());
        SetEnvironmentVariableW(L"LOCALAPPDATA", local_.c_str());
    }

private:
    std::wstring temp_, tmp_, local_;
};

TEST(ChainBesideTest, WithoutATemporaryFolderTheModuleStartsFromTheUsersLocalApplicationData) {
    testing::TempFolder folder;
    const std::wstring local = wideOfUtf8(folder.file("local"));
    // Only this folder is made; the one named as temporary is left out on purpose, so the start
    // has to fall back.
    CreateDirectoryW(local.c_str(), nullptr);
    const std::string program = notice::testing::fileBytes(CHAIN_RECEIVER);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
    {
        const TemporaryFolderIs missing(wideOfUtf8(folder.file("missing")), local);
        // The receiver reports the hand-over it lacks; that it ran at all is the start.
        EXPECT_NO_THROW(runModuleBeside("GOOD.CHN", bytes, {}));
    }
    WIN32_FIND_DATAW found;
    // The search gives INVALID_HANDLE_VALUE when no name matches, which is the result wanted: the
    // module's file is gone once its run is over.
    const HANDLE search = FindFirstFileW((local + L"\\KAM\\kam-*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a file left in the folder";
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST(ChainBesideTest, WithNoFolderToWriteTheReportNamesTheTemporaryFolder) {
    testing::TempFolder folder;
    const std::wstring missing = wideOfUtf8(folder.file("missing"));
    // The local folder lies inside the missing one, so the fallback of the test above finds no
    // folder either.
    const TemporaryFolderIs none(missing, missing + L"\\local");
    try {
        runModuleBeside("MAIN.CHN", kNotAProgramBytes, {});
        ADD_FAILURE() << "started";
    } catch (const Error& error) {
        // The same bytes gave kNotAModule where the file could be written; here the failure comes
        // earlier, before Windows is asked to start anything.
        EXPECT_EQ(error.number(), error::kFileNotFound);
        EXPECT_NE(error.cause().find("the module MAIN.CHN cannot be written to the temporary folder " +
                                     utf8OfWide(missing) + "\\ ("),
                  std::string::npos)
            << error.cause();
    }
}

}  // namespace
}  // namespace console
