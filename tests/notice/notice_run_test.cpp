// Whole runs of the notice: the screen it leaves for the main menu module, the block it
// hands over, and the failures that stop it.
#include <filesystem>
#include <functional>

#include "notice/notice_texts.hpp"
#include "tests/notice/notice_fixture.hpp"

namespace notice {
namespace {

using console::DisplayFacts;
using testing::NoticeRunTest;

// Runs the whole notice on a headless console and inspects either the screen and block handed to
// the module or, when no chain happened, the screen that the backend still shows. The text file
// and, where wanted, the module must be written before run(), and received must be asserted before
// text(), attributeAt() or block(), which read from it without a check. Tests that loop over cases
// reset received first, or a failed run would be judged by the previous hand-over. In an attribute
// the low hex digit is the foreground and the high one the background: 0x28 is 8 on 2.
constexpr std::uint8_t kTextLines = 0x28, kCreditsColours = 0x2E, kShadow = 0x08;

// Short lines, so that the notice box that lies over the middle rows from column 28 on
// leaves them in view: "Regel 1" to "Regel 20".
std::vector<std::string> shortLines(int count) {
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) lines.push_back("Regel " + std::to_string(n));
    return lines;
}

TEST_F(NoticeRunTest, TheNoticeScreenIsLaidOutAsDrawn) {
    writeTextFile(shortLines(16));
    writeMainModule();
    const auto outcome = run();
    ASSERT_TRUE(received) << outcome.errorReport.value_or("no report");
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(startedName, "MAIN.CHN");

    // The top bar with its title, the side lines and the bottom bar: a closed frame that
    // never scrolled.
    EXPECT_EQ(text(1, 1, 80), "█" + std::string(29, ' ') + " KAM Wervelrom Nr. 8 " + std::string(28, ' ') + "█");
    EXPECT_EQ(attributeAt(1, 1), 0x01);
    // Column 40 lies within the title, which takes columns 31 to 51.
    EXPECT_EQ(attributeAt(1, 40), 0x70);
    EXPECT_EQ(attributeAt(1, 80), 0x01);
    for (int row = 2; row <= 24; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text(row, 1, 1), "│");
        EXPECT_EQ(text(row, 80, 80), "│");
        EXPECT_EQ(attributeAt(row, 80), 0x0B);
    }
    EXPECT_EQ(text(25, 1, 80), "█  Deze diskette is gecontroleerd:  McAfee SCAN (9.11 V100): No Viruses Found  █");
    EXPECT_EQ(attributeAt(25, 2), 0x70);
    EXPECT_EQ(attributeAt(25, 4), 0x70);
    EXPECT_EQ(attributeAt(25, 80), 0x01);

    // The three bands where nothing lies over them.
    EXPECT_EQ(attributeAt(2, 40), 0x40);
    // Column 5 is left of the main box; rows 2 and 24 lie just above the box and just below its
    // shadow in row 23.
    EXPECT_EQ(attributeAt(12, 5), 0x70);
    EXPECT_EQ(attributeAt(24, 40), 0x10);

    // The main box with its shadow over the bands.
    EXPECT_EQ(text(3, 14, 68), "╔" + [] { std::string s; for (int i = 0; i < 53; ++i) s += "═"; return s; }() + "╗");
    EXPECT_EQ(attributeAt(3, 14), 0x2F);
    EXPECT_EQ(text(22, 14, 14), "╚");
    EXPECT_EQ(text(22, 68, 68), "╝");
    EXPECT_EQ(attributeAt(4, 69), kShadow);
    EXPECT_EQ(attributeAt(22, 70), kShadow);
    EXPECT_EQ(attributeAt(23, 16), kShadow);
    EXPECT_EQ(attributeAt(23, 15), 0x10) << "the shadow starts two columns in";
    EXPECT_EQ(attributeAt(3, 69), 0x40) << "the top line's row has no shadow";

    // The credits below the text lines.
    EXPECT_EQ(text(20, 16, 66), std::string(51, ' '));
    EXPECT_EQ(attributeAt(20, 16), kCreditsColours);
    EXPECT_EQ(text(21, 16, 66), std::string(texts::kCredits));
    EXPECT_EQ(attributeAt(21, 66), kCreditsColours);

    // The notice box over the main box, its shadow dimming the main box's inside.
    EXPECT_EQ(text(9, 28, 28), "╔");
    EXPECT_EQ(text(16, 54, 54), "╝");
    EXPECT_EQ(attributeAt(9, 28), 0x1F);
    for (int row = 10; row <= 15; ++row) {
        SCOPED_TRACE(row);
        // Row 10 shows entry 0 and row 15 entry 5; columns 29 to 53 are the 25 between the frame
        // lines.
        EXPECT_EQ(text(row, 29, 53), console::cp437ToUtf8(texts::kCopyWarning[static_cast<std::size_t>(row - 10)]));
        EXPECT_EQ(attributeAt(row, 29), 0x1E);
    }
    // The box spans columns 28 to 54 and rows 9 to 16, so its shadow takes columns 55 and 56 and,
    // in row 17, columns 30 to 56.
    EXPECT_EQ(attributeAt(10, 55), kShadow);
    EXPECT_EQ(attributeAt(17, 30), kShadow);
    // Column 29 lies just before that shadow, and "Regel 14" in the same row ends in column 23, so
    // the main box's own colours remain.
    EXPECT_EQ(attributeAt(17, 29), 0x2F);
}

TEST_F(NoticeRunTest, TextLinesFillTheMainBoxFromTheOutsideIn) {
    struct Case {
        int lineCount;
        const char* why;
    };
    const Case cases[] = {
        {0, "an empty file: only the blank row 20 and the credits"},
        {10, "10 lines: rows 4 to 13, rows 14 to 19 stay blank"},
        {16, "16 lines: every text row"},
        {20, "20 lines: read whole, the first 16 shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto lines = shortLines(c.lineCount);
        writeTextFile(lines);
        writeMainModule();
        received.reset();
        run();
        ASSERT_TRUE(received);
        // Rows 4 to 19 hold entries 1 to 16.
        for (int row = 4; row <= 19; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const int entry = row - 3;
            std::string line = entry <= c.lineCount ? lines[static_cast<std::size_t>(entry - 1)] : "";
            // Padding to 12 covers columns 16 to 27, up to where the notice box begins; "Regel 20"
            // has 8 characters, so nothing is cut off.
            line.resize(12, ' ');
            EXPECT_EQ(text(row, 16, 27), line);
            // The colour tells a printed line from a row without one, which an expected blank text
            // alone could not.
            EXPECT_EQ(attributeAt(row, 16), entry <= c.lineCount ? kTextLines : 0x2F);
        }
        EXPECT_EQ(text(21, 16, 66), std::string(texts::kCredits));
    }
}

TEST_F(NoticeRunTest, ALongLineIsPrintedAsItStands) {
    const std::string sixty(60, 'A');
    std::string seventy;
    for (int i = 0; i < 70; ++i) seventy += static_cast<char>('a' + i % 26);
    writeTextFile({sixty, seventy, ""});
    writeMainModule();
    run();
    ASSERT_TRUE(received);
    EXPECT_EQ(text(4, 16, 75), sixty) << "over the frame and the shadow";
    EXPECT_EQ(attributeAt(4, 68), kTextLines);
    EXPECT_EQ(attributeAt(4, 70), kTextLines);
    // 70 characters do not fit from column 16: the print starts on the next row instead.
    EXPECT_EQ(text(5, 15, 67), std::string(53, ' '));
    // From column 16 the line would end in column 85. It starts in column 1 of row 6 instead, over
    // the side line, and the empty third entry, whose row this is, leaves it in place.
    EXPECT_EQ(text(6, 1, 70), seventy);
    EXPECT_EQ(attributeAt(6, 1), kTextLines);
    EXPECT_EQ(text(1, 31, 51), " KAM Wervelrom Nr. 8 ") << "nothing scrolled";
}

TEST_F(NoticeRunTest, FailuresWhileReadingStopTheNoticeBeforeAnythingIsDrawn) {
    struct Case {
        std::function<void()> prepare;
        int error;
        const char* why;
    };
    const Case cases[] = {
        {[] {}, 53, "no text file"},
        {[&] { writeTextFile(shortLines(21)); }, 9, "a 21st line has no entry"},
        {[&] { std::filesystem::create_directory(folder.file("K2.ASC")); }, 75, "a directory where the file should be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The case before may have left a file of this name; remove_all() also takes a directory,
        // and finding nothing is no error.
        std::filesystem::remove_all(folder.file("K2.ASC"));
        c.prepare();
        writeMainModule();
        received.reset();
        // On a monochrome display the ending keeps the screen, so what was drawn shows.
        const auto outcome = run(DisplayFacts{3, false, {}});
        EXPECT_FALSE(received) << "no chain";
        EXPECT_EQ(outcome.exitStatus, 1);
        // The blank after the number matters: without it the 9 would also match an error 90.
        EXPECT_EQ(outcome.errorReport.value_or("").rfind("Error " + std::to_string(c.error) + " ", 0), 0u)
            << outcome.errorReport.value_or("no report");
        for (int row = 1; row <= console::kRows; ++row)
            for (int column = 1; column <= console::kColumns; ++column) {
                // With nothing drawn, attribute 7 must fill the screen, and 219 is the full block
                // that ends the notice's bars. ASSERT stops at the first wrong cell instead of
                // reporting up to 2000 of them.
                ASSERT_EQ(backend->shownAttribute(row, column), 7) << "row " << row << ", column " << column;
                ASSERT_NE(backend->shownCharacter(row, column), 219);
            }
    }
}

TEST_F(NoticeRunTest, AMissingModuleEndsTheNoticeWithError53AndTheNoticeInView) {
    writeTextFile(shortLines(16));
    // No module is written, so the text is read and the notice drawn before the chain fails. The
    // screen is asked of the backend because nothing was handed over.
    const auto outcome = run(DisplayFacts{3, false, {}});
    EXPECT_FALSE(received);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.errorReport.value_or("").rfind("Error 53  at pgm-ctr: ", 0), 0u)
        << outcome.errorReport.value_or("no report");
    EXPECT_EQ(backend->shownText(1, 31, 51), " KAM Wervelrom Nr. 8 ");
    EXPECT_EQ(backend->shownText(10, 29, 53), console::cp437ToUtf8(texts::kCopyWarning[0]));
}

TEST_F(NoticeRunTest, TheGraphicsProbeFindsTheHighestModeAndItsSize) {
    struct Case {
        DisplayFacts facts;
        float mode;
        int width, height;
        const char* why;
    };
    // Mode 2 gives 640 by 200 on one display and 720 by 348 on the Hercules adapter, so the size
    // cannot be derived from the mode alone.
    const Case cases[] = {
        {{2, false, {}}, 0, 0, 0, "a display of text only"},
        {{0, false, {1, 2, 7, 8, 9, 10, 11, 12}}, 12, 640, 480, "every mode: 12 at once"},
        {{2, false, {1, 2}}, 2, 640, 200, "modes 1 and 2"},
        {{3, true, {2}}, 2, 720, 348, "a Hercules adapter's mode 2"},
        {{2, false, {1}}, 1, 320, 200, "mode 1 only"},
        {{0, false, {7, 9, 10}}, 10, 640, 350, "10 is the highest of three"},
        {{0, false, {8}}, 8, 640, 200, "mode 8"},
        {{0, false, {7}}, 7, 320, 200, "mode 7"},
        {{0, false, {11}}, 11, 640, 480, "mode 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeTextFile(shortLines(3));
        writeMainModule();
        received.reset();
        run(c.facts);
        ASSERT_TRUE(received);
        const ChainBlock got = block();
        EXPECT_EQ(got.GraphicsMode, c.mode);
        EXPECT_EQ(got.GraphicsWidth, c.width);
        EXPECT_EQ(got.GraphicsHeight, c.height);
        EXPECT_EQ(got.DisplayType, c.facts.displayType);
        EXPECT_EQ(text(1, 31, 51), " KAM Wervelrom Nr. 8 ") << "the notice is drawn on the text screen afterwards";
        // Mode 0 is the text screen: whatever mode the probe found, the module receives the
        // console back in text.
        EXPECT_EQ(received->console.mode.mode, 0);
    }
}

TEST_F(NoticeRunTest, TheBlockIsHandedOverByteForByte) {
    writeTextFile(shortLines(1));
    writeMainModule();
    run(DisplayFacts{2, false, {1, 2, 7, 8, 9, 10, 11, 12}});
    ASSERT_TRUE(received);
    // 640, 480, 12.0 as a single real, display type 2, 1, 67, 0.0.
    const std::vector<std::uint8_t> expected = {0x80, 0x02, 0xE0, 0x01, 0x00, 0x00, 0x40, 0x41, 0x02,
                                                0x00, 0x01, 0x00, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The numbers lie low byte first: 640 = 0x0280 as 80 02, and 12.0 = 0x41400000 as 00 00 40 41.
    // The sizes add up to 2 + 2 + 4 + 2 + 2 + 2 + 4 = 18 bytes, without padding.
    EXPECT_EQ(received->commonBlock, expected);
    // An empty set of files, handed over the same way, gives the value to compare with, so the
    // test need not know its format.
    console::TextFiles none;
    EXPECT_EQ(received->openFiles, none.handOver()) << "the text file was closed before the chain";
}

TEST_F(NoticeRunTest, TheNoticeTakesAboutTwoAndAHalfSeconds) {
    writeTextFile(shortLines(16));
    writeMainModule();
    run();
    ASSERT_TRUE(received);
    // 1 second, eight pauses of one tick, 1 second: 18 + 8 + 18 ticks, the first of each
    // pause possibly at once.
    const auto ticks = console::tickAt(startedAt);
    // The clock reading itself serves as the duration, so the bounds rely on the backend's clock
    // starting at tick 0. The upper one is 18 + 8 + 18 = 44; the lower one allows a tick less for
    // each of the three stretches.
    EXPECT_GE(ticks, 41u);
    EXPECT_LE(ticks, 44u);
}

}  // namespace
}  // namespace notice
