// Text files read line by line through their 128-byte buffer, and what the file system's
// failures become.
#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <string>
#include <vector>

#include "console/system/file_descriptor.hpp"
#include "console/files/text_files.hpp"
#include "tests/support/console_fixture.hpp"
#include "tests/support/sanitizers.hpp"
#include "tests/support/temp_folder.hpp"

namespace console {
namespace {

using testing::expectError;
using testing::TempFolder;

// Every line the file gives while its end-of-file test says there is one.
std::vector<std::string> readAllLines(TextFiles& files, int number) {
    // The end is asked for before each read, because a read at the end raises kReadPastEnd. An
    // empty file therefore gives an empty vector and no error.
    std::vector<std::string> lines;
    while (!files.atEnd(number)) lines.push_back(files.readLine(number));
    return lines;
}

// Members are destroyed in reverse order, so files goes before the folder that holds what it may
// still have open. Keep the two in this order.
struct TextFilesTest : ::testing::Test {
    TempFolder folder;
    TextFiles files;
};

TEST_F(TextFilesTest, LinesEndAsTheirCarriageReturnsAndLineFeedsSay) {
    // A line is cut at 255 characters, so 300 of them read as 255 and then 45.
    const std::string x255(255, 'x'), x45(45, 'x');
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        const char* why;
    };
    // The literal "\x1A" "after" is in two parts because a hex escape takes in every hex digit
    // that follows, here the a and the f. On the buffer's edge, 127 letters and the carriage
    // return fill 128 bytes, which leaves the line feed for the next buffer; 126 letters with both
    // line-end bytes fill it exactly. After a line of exactly 255 the line end still belongs to
    // that line, or an empty line would come before "end".
    const Case cases[] = {
        {"one\r\ntwo", {"one", "two"}, "the last line needs no line end"},
        {"", {}, "an empty file is at its end at once"},
        {"one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}, "a Ctrl+Z in the middle ends the file there"},
        {"\x1A" "after", {}, "a Ctrl+Z first: nothing to read"},
        {"a\r\nb\r\n", {"a", "b"}, "carriage return and line feed are both dropped"},
        {"a\rb\r", {"a", "b"}, "a carriage return alone ends a line"},
        {"a\nb\r\n", {"a\nb"}, "a line feed without a carriage return stays in the line"},
        {"a\n\rb\r\nc", {"a\n\rb", "c"}, "a carriage return right after a line feed belongs to the line"},
        {"\n\rb\r", {"\n\rb"}, "the same at the very start of a line"},
        {"a\r\n\n\nb", {"a", "b"}, "every line feed straight after the line end goes with it"},
        {"\r\n\r\nx", {"", "", "x"}, "empty lines are lines"},
        {std::string(300, 'x') + "\r\nend", {x255, x45, "end"}, "a longer line is cut at 255; the rest reads as a line"},
        {x255 + "\r\nend", {x255, "end"}, "a line of exactly 255 keeps its own line end"},
        {std::string(127, 'a') + "\r\nb", {std::string(127, 'a'), "b"}, "a line end split across two buffers"},
        {std::string(126, 'c') + "\r\n", {std::string(126, 'c')}, "a file of exactly one full buffer"},
        {std::string(200, 'd'), {std::string(200, 'd')}, "a last line longer than one buffer"},
    };
    // The files stay open through the loop, so each case needs a number of its own: a second open
    // on the same number would raise kFileAlreadyOpen.
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        files.openForInput(number, folder.write("case" + std::to_string(number), c.bytes));
        EXPECT_EQ(readAllLines(files, number), c.lines);
        // Asking again at the end must give the same answer, and a read there must raise an error
        // instead of giving an empty line, which would look like a real one.
        EXPECT_TRUE(files.atEnd(number));
        expectError(error::kReadPastEnd, [&] { files.readLine(number); });
        ++number;
    }
}

TEST_F(TextFilesTest, AnEmptyFileRaises62OnTheFirstRead) {
    files.openForInput(1, folder.write("empty", ""));
    EXPECT_TRUE(files.atEnd(1));
    expectError(error::kReadPastEnd, [&] { files.readLine(1); });
}

TEST_F(TextFilesTest, FileSystemFailuresBecomeTheirErrorNumbers) {
    // This file exists so that "plain/K2.ASC" below finds a file in the place of a directory.
    folder.write("plain", "text\r\n");
    std::filesystem::create_directory(folder.file("folder"));
    struct Case {
        std::string name;
        int number;
        const char* why;
    };
    // This is a vector and not an array because the cases that some platforms lack are added
    // below. The name with a NUL is built with its length, 7, since the string would otherwise
    // stop after "K2".
    std::vector<Case> cases = {
        {folder.file("missing"), error::kFileNotFound, "a missing file"},
        {folder.file("nowhere/K2.ASC"), error::kPathNotFound, "a missing directory"},
        {folder.file("plain/K2.ASC"), error::kPathNotFound, "a file standing where a directory should"},
        {folder.file("folder"), error::kAccessDenied, "a directory is no file to read"},
        {std::string("K2\0.ASC", 7), error::kBadFileName, "a name with a NUL in it"},
    };
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
    // WebAssembly's file systems have no FIFOs, and node's reports a name too long as missing;
    // Windows has no FIFOs in its file system.
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    // A plain blocking open of a FIFO for reading waits until a writer comes, so an open done that
    // way would hang the test here instead of failing it.
    cases.push_back({folder.file("fifo"), error::kAccessDenied, "a FIFO with no writer: no file, and no wait"});
#endif
#ifndef __EMSCRIPTEN__
    cases.push_back({std::string(5000, 'n'), error::kBadFileName, "a name too long for the file system"});
#endif
    // Every case uses number 1, so a failed open must leave the number free. If it stayed taken,
    // the atEnd check would not raise kFileNotOpen, and the next case would meet kFileAlreadyOpen
    // instead of its own error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        expectError(c.number, [&] { files.openForInput(1, c.name); });
        expectError(error::kFileNotOpen, [&] { files.atEnd(1); });
    }
}

TEST_F(TextFilesTest, AFileThatMayNotBeReadRaises75) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows takes a right away otherwise, and has no fork";
#else
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no processes and no users to take the right away";
#endif
    const std::string name = folder.write("secret", "x");
    std::filesystem::permissions(name, std::filesystem::perms::none);
    // The superuser may read every file, so the open runs in a child without that right.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, which keeps only the low 8 bits, so the error
    // number must fit in 255. It leaves by _exit, which runs no destructors or exit handlers; a
    // normal exit could clean up what the parent still uses.
    if (child == 0) {
        // Status 100 keeps a failed change of user apart from 0, an open that succeeded.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(100);
        try {
            files.openForInput(1, name);
        } catch (const Error& error) {
            ::_exit(error.number());
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal has to stop
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), error::kAccessDenied);
#endif
}

TEST_F(TextFilesTest, FileNumbersAreOpenOnceAndOnlyAfterOpening) {
    const std::string name = folder.write("text", "line\r\n");
    expectError(error::kFileNotOpen, [&] { files.atEnd(1); });
    expectError(error::kFileNotOpen, [&] { files.readLine(1); });
    files.openForInput(1, name);
    expectError(error::kFileAlreadyOpen, [&] { files.openForInput(1, name); });
    // Both numbers get the first line of the same file, so each keeps its own position: reading
    // through 2 does not move 1.
    files.openForInput(2, name);
    EXPECT_EQ(files.readLine(2), "line") << "a second number reads the same file on its own";
    EXPECT_EQ(files.readLine(1), "line");
    files.closeAll();
    expectError(error::kFileNotOpen, [&] { files.readLine(1); });
    files.openForInput(1, name);  // closed numbers can be opened again
    files.closeAll();
    files.closeAll();  // with nothing open it does nothing
}

TEST_F(TextFilesTest, RunningOutOfHandlesRaises67) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no limit on handles that a test may lower";
#else
#ifdef KAM_SANITIZED
    GTEST_SKIP() << "the sanitizers need free handles while the error is raised";
#endif
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no limit on handles to lower";
#endif
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    // Only the soft limit is lowered. A process may raise that again up to its hard limit without
    // special rights, which the restore below relies on.
    few.rlim_cur = 24;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    const std::string name = folder.write("text", "line\r\n");
    int raised = 0;
    // Up to 40 opens against a limit of 24 handles, some of which the process already uses, must
    // run out before the loop does. It stops at the first error, so raised keeps that number, or 0
    // if none came.
    for (int number = 1; number <= 40 && raised == 0; ++number) {
        try {
            files.openForInput(number, name);
        } catch (const Error& error) {
            raised = error.number();
        }
    }
    // The handles are freed and the limit is put back before the result is checked, because the
    // limit belongs to the whole process and would also bind the tests that follow.
    files.closeAll();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(raised, error::kTooManyFiles);
#endif
}

TEST_F(TextFilesTest, AHandOverOfOpenFilesIsCheckedBeforeItIsTaken) {
    files.openForInput(1, folder.write("text", "a\r\nb\r\n"));
    // The first two refusals are tried while file 1 is still open, so the missing byte or the
    // changed signature is the only thing wrong. The handle is closed last, and then even the
    // unchanged bytes must be refused.
    std::vector<std::uint8_t> bytes = files.handOver();
    TextFiles other;
    EXPECT_THROW(other.adopt(std::span(bytes).first(bytes.size() - 1)), std::invalid_argument);
    std::vector<std::uint8_t> otherSignature = bytes;
    otherSignature[0] = 'X';
    EXPECT_THROW(other.adopt(otherSignature), std::invalid_argument);
    files.closeAll();
    EXPECT_THROW(other.adopt(bytes), std::invalid_argument) << "the handle it names is closed";
    // A refused hand-over must leave nothing behind, so number 1 is still not open.
    expectError(error::kFileNotOpen, [&] { other.atEnd(1); });
}

TEST_F(TextFilesTest, AHandOverThatNamesAHandleTwiceIsRefused) {
    files.openForInput(1, folder.write("one", "a\r\n"));
    // The layout is measured from two sizes. With h bytes in front and r for each file, one file
    // takes h + r and two take h + 2r; the difference is r, and oneFile - r is h, where the first
    // record starts.
    const std::size_t oneFile = files.handOver().size();
    files.openForInput(2, folder.write("two", "b\r\n"));
    const std::vector<std::uint8_t> bytes = files.handOver();
    // Each file's record: its number, then its handle, 4 bytes each.
    const std::size_t recordSize = bytes.size() - oneFile, firstRecord = oneFile - recordSize;
    // Gives a copy of the two-file hand-over in which one record's handle is replaced by a handle
    // from another record or another hand-over. bytes itself stays as it was, so each check starts
    // from a valid hand-over.
    auto withHandle = [&](std::size_t record, const std::vector<std::uint8_t>& from, std::size_t fromRecord) {
        std::vector<std::uint8_t> changed = bytes;
        // The 4 skips the file number at the start of a record, so the copy changes the handle
        // alone.
        const std::size_t to = firstRecord + record * recordSize + 4, source = firstRecord + fromRecord * recordSize + 4;
        std::copy(from.begin() + static_cast<std::ptrdiff_t>(source), from.begin() + static_cast<std::ptrdiff_t>(source + 4),
                  changed.begin() + static_cast<std::ptrdiff_t>(to));
        return changed;
    };
    TextFiles other, holding;
    EXPECT_THROW(other.adopt(withHandle(1, bytes, 0)), std::invalid_argument) << "both files on one handle";
    // The first record is valid by itself and the clash shows only at the second, so this checks
    // that the first was not kept.
    expectError(error::kFileNotOpen, [&] { other.atEnd(1); });
    // Number 7 is not among the numbers 1 and 2 of the hand-over, so the shared handle is the only
    // ground for refusing it.
    holding.openForInput(7, folder.write("own", "c\r\n"));
    EXPECT_THROW(holding.adopt(withHandle(0, holding.handOver(), 0)), std::invalid_argument)
        << "a handle the program holds already";
    expectError(error::kFileNotOpen, [&] { holding.atEnd(1); });
    // The refusal must also leave the program's own file open and at its place.
    EXPECT_EQ(holding.readLine(7), "c");
}

#if !defined(_WIN32)
// A signal handler gets nothing but the signal's number, so the descriptor reaches it through this
// global. It must be set before the timer starts.
int signalWritesTo = -1;
// write is among the calls POSIX allows in a signal handler. The result is stored only to keep the
// compiler from warning that it is ignored.
void writeTheRest(int) { [[maybe_unused]] const ssize_t n = ::write(signalWritesTo, "def", 3); }
#endif

TEST(FileDescriptorTest, AReadGoesOnAfterASignalAndStopsWhereAsked) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no signals to interrupt a read";
#else
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no signals to interrupt a read";
#endif
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor readEnd(ends[0]), writeEnd(ends[1]);
    std::uint8_t bytes[6] = {};
    ASSERT_EQ(::write(writeEnd.get(), "abc", 3), 3);
    // The buffer has room for 6 bytes, but this mode returns with the 3 that are there. They are
    // taken out of the pipe, so the next part starts with it empty.
    EXPECT_EQ(readEnd.read(bytes, ReadUntil::firstBytes), 3) << "only what is there, no wait for more";

    // The read waits for the rest when the signal comes; its handler brings the rest.
    ASSERT_EQ(::write(writeEnd.get(), "abc", 3), 3);
    signalWritesTo = writeEnd.get();
    struct sigaction interrupting {}, previous {};
    interrupting.sa_handler = writeTheRest;  // no SA_RESTART: the waiting read ends with EINTR
    // The handler must be in place before the timer is set, because SIGALRM ends the process by
    // default.
    ASSERT_EQ(::sigaction(SIGALRM, &interrupting, &previous), 0);
    // The interval of 0 makes the timer fire once, after 20000 microseconds, or 20 ms.
    const itimerval soon{{0, 0}, {0, 20000}};
    ::setitimer(ITIMER_REAL, &soon, nullptr);
    // The read gets "abc" and waits for 3 more bytes. After 20 ms the handler writes "def" and the
    // wait ends with EINTR; the read must then try again to reach 3 + 3 = 6. If it took EINTR for
    // the end, it would not return 6.
    const ssize_t count = readEnd.read(bytes, ReadUntil::full);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(bytes, bytes + 6), "abcdef");
#endif
}

}  // namespace
}  // namespace console
