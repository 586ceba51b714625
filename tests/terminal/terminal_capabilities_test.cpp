// What the terminfo entries give, as the backend will write it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/backends/terminal/probe/terminal_capabilities.hpp"
#include "console/system/file_descriptor.hpp"

namespace console::testing {
namespace {

// The entry of a TERM, read as the backend reads it.
TerminalCapabilities capabilitiesOf(const char* term) {
    // The value is copied into kept because setenv may invalidate the pointer getenv gave.
    // Afterwards before is only tested for null, which tells a TERM that was not set from one set
    // to nothing.
    const char* before = std::getenv("TERM");
    const std::string kept = before ? before : "";
    ::setenv("TERM", term, 1);
    // The descriptor leads to /dev/null, which is no terminal, so the entry is read without the
    // test run needing a terminal of its own.
    const FileDescriptor nowhere(::open("/dev/null", O_WRONLY));
    TerminalCapabilities caps = readTerminalCapabilities(nowhere.get());
    if (before) ::setenv("TERM", kept.c_str(), 1);
    else ::unsetenv("TERM");
    return caps;
}

// Terminfo writes a delay into a string as $<2>, meant for tputs to act on. Written out as it
// stands, it would appear on the screen as text.
TEST(TerminalCapabilities, NoStringWrittenCarriesTerminfoPadding) {
    struct Case {
        const char* term;
        std::string resetRendition;
        const char* why;
    };
    // For vt100 the entry's ESC [ m, SI and $<2> must come back as the first two alone: the
    // padding goes whole, while the SI before it stays.
    const Case cases[] = {
        {"vt100", "\x1b[m\x0f", "sgr0 is \\E[m^O$<2>"},
        {"vt102", "\x1b[m\x0f", "the same in the vt102 entry"},
        {"xterm-256color", "\x1b(B\x1b[m", "no padding to begin with"},
        {"linux", "\x1b[m\x0f", "the Linux console"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TerminalCapabilities caps = capabilitiesOf(c.term);
        EXPECT_EQ(caps.resetRendition, c.resetRendition);
        // Only the reset has an exact expectation. The other strings, every key's bytes among
        // them, are merely searched for the "$<" that opens a padding, so a new entry needs no
        // table of its keys.
        std::vector<std::string> written = {caps.enterAlternateScreen, caps.leaveAlternateScreen,
                                            caps.resetRendition, caps.bell};
        for (const KeySequence& key : caps.keys) written.push_back(key.bytes);
        for (const std::string& text : written) EXPECT_EQ(text.find("$<"), std::string::npos) << text;
    }
}

TEST(TerminalCapabilities, RepeatEraseAndCursorStyleOnlyWhereTheEntryHasTheAnsiForms) {
    struct Case {
        const char* term;
        bool placesCursor, repeat, backColourErase, erases;
        std::string underlineCursor, defaultCursor;
        const char* why;
    };
    // The four flags stand in the order of the struct: cursor placement, repeat, erase in the
    // background colour, erase at all. An empty cursor style means that none is to be written.
    const Case cases[] = {
        {"xterm-256color", true, true, true, true, "\x1b[3 q", "\x1b[0 q", "xterm: everything, the cursor style too, the user's own given back"},
        {"tmux-256color", true, false, false, true, "\x1b[3 q", "\x1b[0 q", "tmux's own entry: erases, no bce"},
        {"linux", true, false, true, true, "", "", "the Linux console: bce, no repeat"},
        {"vt52", false, false, false, false, "", "", "ESC Y row column: no ANSI placement"},
        {"adm3a", false, false, false, false, "", "", "ESC = row column"},
        {"hp2621", false, false, false, false, "", "", "ESC & a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TerminalCapabilities caps = capabilitiesOf(c.term);
        EXPECT_EQ(caps.canPlaceCursor, c.placesCursor);
        EXPECT_EQ(caps.repeat, c.repeat);
        EXPECT_EQ(caps.backColourErase, c.backColourErase);
        // One flag covers two erases. A row with true needs both the line and the downward erase,
        // while a row with false is met as soon as one of them is missing.
        EXPECT_EQ(caps.eraseLine && caps.eraseDown, c.erases);
        EXPECT_EQ(caps.underlineCursor, c.underlineCursor);
        EXPECT_EQ(caps.defaultCursor, c.defaultCursor);
    }
    // %i makes both parameters count from one, so row 0, column 0 gives ESC [ 1 ; 1 H. The vt52
    // form instead adds a space's value to each and writes the sums as bytes, and an empty string
    // is no placement either.
    EXPECT_TRUE(isAnsiCursorPlacement("\x1b[%i%p1%d;%p2%dH"));
    EXPECT_FALSE(isAnsiCursorPlacement("\x1bY%p1%' '%+%c%p2%' '%+%c"));
    EXPECT_FALSE(isAnsiCursorPlacement(""));
}

TEST(TerminalCapabilities, TheMouseIsAskedForWhereTheEntryKnowsItsReports) {
    // The entry's name is streamed into the expectation because the loop shares one line, which
    // alone would not tell which entry failed.
    for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux"}) EXPECT_TRUE(capabilitiesOf(term).mouseReports) << term;
    for (const char* term : {"vt100", "vt220", "ansi"}) EXPECT_FALSE(capabilitiesOf(term).mouseReports) << term;
}

// Entries of a terminfo folder of the test's own, compiled by tic, as a user's TERMINFO has
// them: cursor styles that take other parameters than one number, and ends of a style that
// are not quite the ANSI form.
TEST(TerminalCapabilities, OnlyACursorStyleOfOneNumberIsTakenAndAnyEndOfItIsKept) {
    // style and back are terminfo source, so their \\E reaches tic as \E. The two std::string
    // fields hold the bytes expected after reading, with a real ESC.
    struct Case {
        const char* term;
        const char* style;
        const char* back;
        std::string underlineCursor, defaultCursor;
        const char* why;
    };
    // A complete end comes back with its number made 0: Se is ESC [ 2 SP q, the expectation ESC [
    // 0 SP q. The two ends lacking the SP q are kept byte for byte. Where the style is refused,
    // the end is dropped too, well formed or not.
    const Case cases[] = {
        {"kam-number-style", "\\E[%p1%d q", "\\E[2 q", "\x1b[3 q", "\x1b[0 q", "the style as a number, as xterm's"},
        {"kam-string-style", "\\E[%p1%s q", "\\E[2 q", "", "", "a string parameter would be read through the number 3"},
        {"kam-length-style", "\\E[%p1%l%d q", "\\E[2 q", "", "", "so would its length"},
        {"kam-padded-string-style", "\\E[%p1%:-5s q", "\\E[2 q", "", "", "a string with a width"},
        {"kam-second-parameter-style", "\\E[%p2%d q", "\\E[2 q", "", "", "a parameter that is not passed"},
        {"kam-short-end", "\\E[%p1%d q", "\\E[", "\x1b[3 q", "\x1b[", "an end of only CSI, kept as it is"},
        {"kam-digits-end", "\\E[%p1%d q", "\\E[12", "\x1b[3 q", "\x1b[12", "an end of CSI and digits alone"},
    };
    // The folder and TERMINFO as they were on every way out.
    struct TerminfoFolder {
        // The process id in the name keeps two runs from the same directory out of each other's
        // folder.
        std::filesystem::path path = std::filesystem::current_path() / ("terminfo-" + std::to_string(::getpid()));
        const char* before = std::getenv("TERMINFO");
        std::string kept = before ? before : "";
        // A destructor does the restoring because a failed ASSERT returns from the test at once.
        // That covers a tic that fails as well as the normal end.
        ~TerminfoFolder() {
            if (before) ::setenv("TERMINFO", kept.c_str(), 1);
            else ::unsetenv("TERMINFO");
            std::filesystem::remove_all(path);
        }
    } folder;
    std::filesystem::create_directories(folder.path);
    std::string source;
    for (const Case& c : cases)
        source += std::string(c.term) + "|a terminal for a test,\n\tcup=\\E[%i%p1%d;%p2%dH, Ss=" + c.style +
                  ", Se=" + c.back + ",\n";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // tic opens the file.
    std::ofstream(folder.path / "entries.src") << source;
    // Ss and Se are not among the standard capabilities, so tic keeps them only with -x. Without
    // it each expected cursor style would come back empty.
    ASSERT_EQ(std::system(("tic -x -o " + folder.path.string() + " " + (folder.path / "entries.src").string()).c_str()), 0);
    ::setenv("TERMINFO", folder.path.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TerminalCapabilities caps = capabilitiesOf(c.term);
        EXPECT_TRUE(caps.canPlaceCursor);
        EXPECT_EQ(caps.underlineCursor, c.underlineCursor);
        EXPECT_EQ(caps.defaultCursor, c.defaultCursor);
    }
}

// With am and xenl a glyph in the last column leaves the wrap pending until the next glyph comes,
// so the column can be filled without the cursor leaving the row.
TEST(TerminalCapabilities, TheLateWrapOnlyWhereTheEntryHasAmAndXenl) {
    EXPECT_TRUE(capabilitiesOf("xterm-256color").autoWrap);
    EXPECT_TRUE(capabilitiesOf("linux").autoWrap);
    EXPECT_TRUE(capabilitiesOf("tmux-256color").autoWrap);
    EXPECT_FALSE(capabilitiesOf("dumb").autoWrap) << "am without xenl wraps at once";
}

}  // namespace
}  // namespace console::testing
