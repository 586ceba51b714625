// The operating-system layer's calls beyond POSIX: built once with the Linux forms and once
// with the POSIX forms (the posix. tests), each run here.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "console/system/system_compat.hpp"
#include "tests/support/child_run.hpp"
#include "tests/support/temp_folder.hpp"

extern char** environ;

namespace console {
namespace {

using testing::runInChild;
using testing::TempFolder;

// The temporary files go to a folder of the test's own, which must be empty again after.
struct SystemLayerCompatTest : ::testing::Test {
    TempFolder temporary;
    std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    void SetUp() override { ::setenv("TMPDIR", temporary.path().c_str(), 1); }
    void TearDown() override {
        if (previous.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", previous.c_str(), 1);
    }
    bool temporaryIsEmpty() const { return std::filesystem::is_empty(temporary.path()); }
    // The remover of a start's file works on its own after the start: waited for a while.
    bool temporaryEmptiesSoon() const {
        for (int wait = 0; wait < 1000 && !temporaryIsEmpty(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return temporaryIsEmpty();
    }
    static FileDescriptor fileWith(std::string_view bytes, Executable executable) {
        FileDescriptor file(system_compat::anonymousFile("kam-test", AcrossStart::closed, executable));
        if (file.valid()) writeAll(file.get(), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        return file;
    }
};

TEST_F(SystemLayerCompatTest, AnAnonymousFileIsClosedOrKeptAcrossAStartAndLeavesNoName) {
    struct Case {
        AcrossStart across;
        Executable executable;
        const char* why;
    };
    const Case cases[] = {
        {AcrossStart::closed, Executable::yes, "a program to start"},
        {AcrossStart::kept, Executable::no, "a hand-over the started program reads"},
        {AcrossStart::closed, Executable::no, "a capture with a space in its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const FileDescriptor file(system_compat::anonymousFile("kam test", c.across, c.executable));
        ASSERT_TRUE(file.valid()) << std::strerror(errno);
        EXPECT_EQ((::fcntl(file.get(), F_GETFD) & FD_CLOEXEC) != 0, c.across == AcrossStart::closed);
        EXPECT_EQ(::write(file.get(), "abc", 3), 3);
        char back[3];
        EXPECT_EQ(::pread(file.get(), back, 3, 0), 3);
        EXPECT_EQ(std::string(back, 3), "abc");
        EXPECT_TRUE(temporaryIsEmpty()) << "no name is left to find it by";
    }
}

// The program started from the file gets its arguments and environment, and a file the
// POSIX form wrote for the start is gone after it.
TEST_F(SystemLayerCompatTest, AProgramStartsFromTheFileAndLeavesNothingBehind) {
    std::ifstream shell("/bin/sh", std::ios::binary);
    const std::string program{std::istreambuf_iterator<char>(shell), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(program.empty());
    const auto run = runInChild([&] {
        const FileDescriptor file = fileWith(program, Executable::yes);
        ::setenv("KAM_COMPAT_TEST", "passed", 1);
        std::string name = "started", option = "-c", script = "echo \"name=$0\"; echo \"variable=$KAM_COMPAT_TEST\"";
        char* arguments[] = {name.data(), option.data(), script.data(), nullptr};
        system_compat::startProgram(file.get(), arguments, environ);
        std::printf("failed=%s\n", std::strerror(errno));
        return 1;
    });
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.fields().at("name"), "started");
    EXPECT_EQ(run.fields().at("variable"), "passed");
    EXPECT_TRUE(temporaryEmptiesSoon()) << "the program's file and its folder are removed after the start";
}

TEST_F(SystemLayerCompatTest, AFileThatIsNoProgramIsRefusedAndRemoved) {
    const FileDescriptor file = fileWith("no program at all\n", Executable::yes);
    ASSERT_TRUE(file.valid());
    std::string name = "text";
    char* arguments[] = {name.data(), nullptr};
    EXPECT_EQ(system_compat::startProgram(file.get(), arguments, environ), -1);
    EXPECT_EQ(errno, ENOEXEC);
    EXPECT_TRUE(temporaryEmptiesSoon());
}

}  // namespace
}  // namespace console
