// Reading keys, the tick-counted pause, the beep queue and Ctrl+Break.
#include <set>

#include "console/run/program.hpp"
#include "tests/support/console_fixture.hpp"

namespace console {
namespace {

using testing::ConsoleTest;
using testing::expectError;
using namespace std::chrono_literals;

using KeyboardTest = ConsoleTest;

// The key comes after two seconds of virtual time. The loop must see several empty reads before it
// and then get the key within one tick of its arrival.
TEST_F(KeyboardTest, ReadKeyGivesNothingUntilAKeyArrives) {
    backend.typeKeyAt(MachineTime(2s), KeyCode{0, scan::kUp});
    int emptyReads = 0;
    std::string key;
    // A loop that watches the clock: a pure wait would sleep through to the key.
    while ((key = console.readKey()).empty()) ++emptyReads, console.tickCount();
    EXPECT_GT(emptyReads, 1);
    // The length is given because the string starts with a zero byte, which would otherwise end
    // it. H is character 72, the scan code of Up.
    EXPECT_EQ(key, std::string("\0H", 2));
    EXPECT_GE(backend.now(), MachineTime(2s));
    EXPECT_LT(backend.now(), MachineTime(2s) + startOfTick(1)) << "the key is read as soon as it arrives";
}

TEST_F(KeyboardTest, KeysComeAsOneCharacterOrZeroAndScanCode) {
    backend.typeKeys("a\r\x1b\b ");
    backend.typeExtended(scan::kDown);
    for (std::string expected : {"a", "\r", "\x1b", "\b", " "}) EXPECT_EQ(console.readKey(), expected);
    EXPECT_EQ(console.readKey(), std::string("\0P", 2));
    // An empty keyboard gives an empty string, which cannot be confused with an extended key, as
    // that has two characters.
    EXPECT_EQ(console.readKey(), "");
}

// The one place the numbers are checked; everything else uses the names.
TEST(ScanCodes, AreThoseOfThePcKeyboard) {
    struct Case {
        std::uint8_t named;
        int number;
        const char* why;
    };
    // The numbers are written out so that a constant that changes by mistake fails here; tests
    // that use only the names would go on agreeing with it.
    const Case cases[] = {
        {scan::kCtrlAt, 3, "Ctrl+@"},   {scan::kShiftTab, 15, "Shift+Tab"}, {scan::kF1, 59, "F1"},
        {scan::kHome, 71, "Home"},      {scan::kUp, 72, "Up"},              {scan::kPageUp, 73, "PgUp"},
        {scan::kLeft, 75, "Left"},      {scan::kRight, 77, "Right"},        {scan::kEnd, 79, "End"},
        {scan::kDown, 80, "Down"},      {scan::kPageDown, 81, "PgDn"},      {scan::kInsert, 82, "Ins"},
        {scan::kDelete, 83, "Del"},     {scan::kF11, 133, "F11"},           {scan::kF12, 134, "F12"},
        {scan::kCtrlLeft, 115, "Ctrl+Left"}, {scan::kCtrlRight, 116, "Ctrl+Right"}, {scan::kCtrlEnd, 117, "Ctrl+End"},
        {scan::kCtrlHome, 119, "Ctrl+Home"}, {scan::kCtrlUp, 141, "Ctrl+Up"},      {scan::kCtrlDown, 145, "Ctrl+Down"},
        {scan::kCtrlDelete, 147, "Ctrl+Del"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.named, c.number);
    }
}

TEST_F(KeyboardTest, PollingWithoutKeysWaitsATickBetweenPolls) {
    const MachineTime start = backend.now();
    // Reading the tick count between the polls marks the loop as one that watches the clock.
    // Without it the loop would be a pure wait, which does not stop at every tick.
    for (int i = 0; i < 19; ++i) console.readKey(), console.tickCount();
    // The first empty poll returns at once; each following one sleeps to the next tick.
    EXPECT_EQ(tickAt(backend.now()) - tickAt(start), 18u);
}

// One thing a program may do between two polls, and whether the loop still counts as a pure wait.
// The action is a plain function pointer, so a row cannot capture anything and gets the poll
// number as an argument.
struct PollCase {
    void (*betweenPolls)(Console&, int poll);
    // True if the console may sleep right through to the key, false if it has to wake at each tick
    // because the program could notice the time passing or has changed the screen.
    bool pure;
    const char* why;
};

// What counts is the effect, not the call: printing the same text at the same place is still pure,
// while a counter or a cursor that alternates between rows 1 and 2 is not.
const PollCase kPollCases[] = {
    {[](Console&, int) {}, true, "nothing between the polls"},
    {[](Console& c, int) { c.print(""); }, true, "an empty print shows nothing"},
    {[](Console& c, int) { c.placeCursor(3, 3), c.print("same"); }, true, "the same text again shows nothing new"},
    {[](Console& c, int) { c.setColours(14, 1); }, true, "colours alone change no cell"},
    {[](Console& c, int) { c.tickCount(); }, false, "the clock is read"},
    {[](Console& c, int poll) { c.placeCursor(3, 3), c.printNumber(poll); }, false, "a counter on the screen"},
    {[](Console& c, int poll) { c.placeCursor(1 + poll % 2, 1); }, false, "the cursor moves"},
    {[](Console& c, int) { c.pause(0); }, false, "a pause reads the clock"},
};

// Sleeping through saves work but must not be noticeable: the key is taken at the same moment in
// both kinds of loop, whether the program reads keys or only tests for one.
TEST_F(KeyboardTest, APureWaitSleepsToTheKeyAndAWatchingLoopSeesEveryTick) {
    for (const bool testOnly : {false, true}) {
        for (const PollCase& c : kPollCases) {
            SCOPED_TRACE(c.why);
            SCOPED_TRACE(testOnly ? "testing for a key" : "reading a key");
            HeadlessBackend keys;
            Console polled(keys.platform());
            // One millisecond into tick 200, so that the tick has begun before the key comes. A
            // watching loop then polls in vain in each tick from 0 to 200, which makes 201.
            const MachineTime arrival = startOfTick(200) + 1ms;
            keys.typeKeyAt(arrival, KeyCode{'q', 0});
            std::set<std::uint64_t> ticksSeen;
            int polls = 0;
            // keyWaiting leaves the key where it is and readKey takes it, but either ends the loop
            // at the first poll that finds it.
            while (testOnly ? !polled.keyWaiting() : polled.readKey().empty()) {
                ticksSeen.insert(tickAt(keys.now()));
                c.betweenPolls(polled, ++polls);
            }
            EXPECT_EQ(keys.now(), arrival) << "the key is taken as soon as it comes";
            if (c.pure) {
                // A few polls are allowed because the console has to see a poll repeated with
                // nothing in between before it can tell that the wait is pure.
                EXPECT_LE(polls, 3) << "virtual time jumps to the key";
            } else {
                EXPECT_EQ(ticksSeen.size(), 201u) << "every tick from 0 to 200";
            }
        }
    }
}

// The break at one second does not end the wait: the loop runs on to the key at five seconds, and
// the print after it stops the program. The ending is a normal one, with status 0.
TEST(ProgramEndTest, CtrlBreakInAPureWaitStillActsAtTheNextPrint) {
    HeadlessBackend backend;
    backend.pressBreakAt(MachineTime(1s));
    backend.typeKeyAt(MachineTime(5s), KeyCode{'k', 0});
    bool printedAfterKey = false;
    const auto outcome = runProgram(backend.platform(), [&](Console& console) {
        while (console.readKey().empty()) {
        }
        console.print("stops here");
        printedAfterKey = true;
    });
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_FALSE(printedAfterKey);
    EXPECT_EQ(backend.now(), MachineTime(5s));
}

// The first note starts at once and the second is due when it ends, long before the key. The sleep
// must stop for that moment as well, or the second note would start only after three seconds.
TEST_F(KeyboardTest, APureWaitWakesForTheNextQueuedNote) {
    console.beep();
    console.beep();
    backend.typeKeyAt(MachineTime(3s), KeyCode{'q', 0});
    while (console.readKey().empty()) {
    }
    ASSERT_EQ(backend.playedNotes().size(), 2u);
    EXPECT_EQ(backend.playedNotes()[1].at, Note{}.length()) << "the second note played on time, not at the key";
}

TEST_F(KeyboardTest, TestingForAKeyLeavesItWaiting) {
    EXPECT_FALSE(console.keyWaiting());
    backend.typeKeys("q");
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(backend.keysLeft(), 1u);
    EXPECT_EQ(console.readKey(), "q");
    EXPECT_FALSE(console.keyWaiting());
}

// The wait is the seconds times about 18.2 ticks, rounded to the nearest whole tick: 0.03 gives
// 0.55 and so 1, 1 gives 18.2 and so 18, and 3 gives 54.6 and so 55.
TEST_F(KeyboardTest, PauseCountsTicks) {
    struct Case {
        double seconds;
        std::uint32_t ticks;
    };
    for (const auto& c : {Case{0, 0}, Case{0.03, 1}, Case{1, 18}, Case{3, 55}, Case{0.5, 9}}) {
        SCOPED_TRACE(c.seconds);
        // Starting on a tick boundary, the count of tick changes is the whole wait.
        backend.setTime(startOfTick(100));
        console.pause(c.seconds);
        EXPECT_EQ(backend.now(), startOfTick(100 + c.ticks));
    }
}

// The tick of a time and the time of a tick stay exact however long the machine runs.
TEST(TickClockTest, PausesAndTicksAreExactForAnyRunLength) {
    using std::chrono::days;
    using std::chrono::years;
    struct Case {
        MachineTime runningFor;
        const char* why;
    };
    const Case cases[] = {
        {days(89), "89 days"},
        {days(90), "90 days, past 2^63 microseconds divided by the timer's rate"},
        {startOfTick(std::uint64_t{1} << 32) - 1s, "a second before the 2^32nd tick"},
        {years(30), "30 years"},
        {years(100000), "100000 years"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::uint64_t tick = tickAt(c.runningFor);
        // A rough check in floating point, good to one tick. The lines below it then fix the
        // borders of the tick to the microsecond.
        EXPECT_NEAR(static_cast<double>(tick), std::chrono::duration<double>(c.runningFor).count() * kTimerHz / 65536, 1);
        EXPECT_LE(startOfTick(tick), c.runningFor);
        EXPECT_GT(startOfTick(tick + 1), c.runningFor);
        // The two conversions must agree at the border: the first microsecond of a tick belongs to
        // it and the one before to the previous tick. A start rounded down instead of up would
        // break this.
        EXPECT_EQ(tickAt(startOfTick(tick + 1)), tick + 1);
        EXPECT_EQ(tickAt(startOfTick(tick + 1) - 1us), tick) << "a tick starts at its first microsecond";

        HeadlessBackend backend;
        Console console(backend.platform());
        backend.setTime(c.runningFor);
        console.pause(3);
        // The times are subtracted before the change to double, so the short pause keeps its
        // precision even after 100000 years.
        const auto seconds = std::chrono::duration<double>(backend.now() - c.runningFor).count();
        EXPECT_GT(seconds, 54 / kTicksPerSecond) << "55 ticks";
        EXPECT_LE(seconds, 55 / kTicksPerSecond);
    }
}

TEST_F(KeyboardTest, PauseStartingMidTickLastsBetweenCountMinusOneAndCountTicks) {
    backend.setTime(startOfTick(10) + 30ms);
    console.pause(3);
    EXPECT_EQ(backend.now(), startOfTick(10 + 55));
    const auto seconds = std::chrono::duration<double>(backend.now() - startOfTick(10) - 30ms).count();
    EXPECT_GT(seconds, 54 / kTicksPerSecond);
    EXPECT_LE(seconds, 55 / kTicksPerSecond);
}

// A clock whose sleeps end late, as a hidden tab's timers do.
struct LateClock final : TickClock {
    // Only borrowed, so the backend must outlive this clock.
    HeadlessBackend& backend;
    MachineTime lateBy;
    LateClock(HeadlessBackend& backend, MachineTime lateBy) : backend(backend), lateBy(lateBy) {}
    MachineTime now() override { return backend.now(); }
    // Only the waking is late; now still tells the true time, which lets a pause see that it has
    // overslept.
    void sleepUntil(MachineTime time) override { backend.sleepUntil(time + lateBy); }
};

TEST(PauseWithLateWakeUps, EndsOnTimeByTheClock) {
    HeadlessBackend backend;
    LateClock late(backend, 1s);
    Platform platform = backend.platform();
    // The console gets the late clock in place of the backend's own, while the display, keys and
    // speaker remain the backend's.
    Console console{Platform{platform.display, platform.keys, late, platform.speaker, platform.facts}};
    backend.setTime(startOfTick(10));
    console.pause(3);
    // One late wake-up of a second, then nothing left: not 55 wake-ups of a second each.
    EXPECT_LT(backend.now(), startOfTick(10) + 3s + 1s + startOfTick(1));
}

// The range is checked before any waiting: after both errors the clock still stands at zero. 86401
// is one second more than a day.
TEST_F(KeyboardTest, PauseOutOfRangeIsError5) {
    expectError(5, [&] { console.pause(-1); });
    expectError(5, [&] { console.pause(86401); });
    EXPECT_EQ(backend.now(), MachineTime(0));
}

// The key comes one second into the pause and must still be there when it is over.
TEST_F(KeyboardTest, KeysPressedDuringAPauseStayWaiting) {
    backend.typeKeyAt(MachineTime(1s), KeyCode{'x', 0});
    console.pause(3);
    EXPECT_EQ(console.readKey(), "x");
}

TEST_F(KeyboardTest, BeepsQueueAndPlayOneAfterTheOther) {
    console.beep();
    console.beep();
    console.beep();
    EXPECT_EQ(backend.now(), MachineTime(0)) << "beep returns at once";
    ASSERT_EQ(backend.playedNotes().size(), 1u) << "only the first note's turn has come";
    // Three notes of about 0.247 seconds last 0.74, so a pause of one second is long enough for
    // the later two to get their turn.
    console.pause(1);
    ASSERT_EQ(backend.playedNotes().size(), 3u);
    const MachineTime length = Note{}.length();
    EXPECT_NEAR(std::chrono::duration<double>(length).count(), 0.2472, 0.0005);
    // Each note starts exactly when the one before it ends, at 0, 1 and 2 lengths, with no gap
    // from the ticks.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(backend.playedNotes()[i].at, MachineTime(0) + length * static_cast<int>(i));
    EXPECT_NEAR(backend.playedNotes()[0].note.frequencyHz(), 800, 0.5);
}

TEST_F(KeyboardTest, AFullQueueWaitsForRoom) {
    // The beep that finds the queue full blocks until a note has ended. The time is exactly one
    // length afterwards, so the 32 calls before it did not wait.
    for (int i = 0; i < 33; ++i) console.beep();
    EXPECT_EQ(backend.now(), Note{}.length()) << "the 33rd note waited for the first to end";
}

TEST(ProgramEndTest, TheEndingWaitsUntilTheQueueHasPlayed) {
    HeadlessBackend backend;
    const auto outcome = runProgram(backend.platform(), [](Console& console) {
        console.beep();
        console.beep();
    });
    EXPECT_EQ(outcome.exitStatus, 0);
    ASSERT_EQ(backend.playedNotes().size(), 2u);
    // The body returns at once, so the two lengths pass in the ending, which waits for the last
    // note to finish and not just to start.
    EXPECT_GE(backend.now(), Note{}.length() * 2);
}

// The key is waiting from half a second on, the break comes at one second and the print at two.
// The print must not return, and the key typed before the break must be gone.
TEST(ProgramEndTest, CtrlBreakEndsTheProgramAtTheNextPrintAndDropsWaitingKeys) {
    HeadlessBackend backend;
    backend.pressBreakAt(MachineTime(1s));
    backend.typeKeyAt(MachineTime(500ms), KeyCode{'k', 0});
    int printsAfterBreak = 0;
    const auto outcome = runProgram(backend.platform(), [&](Console& console) {
        console.pause(2);
        console.print("stops here");
        ++printsAfterBreak;
    });
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_FALSE(outcome.errorReport);
    EXPECT_EQ(printsAfterBreak, 0);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(backend.shownRow(1).substr(0, 5), "     ") << "nothing was printed";
}

TEST(ProgramEndTest, KeysExhaustedEndsAHeadlessRunThatWaitsForever) {
    HeadlessBackend backend;
    // Without a limit this wait would have no end, as no key is ever typed. The exception goes
    // through runProgram to the caller instead of becoming an outcome with an error report.
    backend.setIdleLimit(MachineTime(5s));
    EXPECT_THROW(runProgram(backend.platform(),
                            [](Console& console) {
                                while (console.readKey().empty()) {
                                }
                            }),
                 KeysExhausted);
}

}  // namespace
}  // namespace console
