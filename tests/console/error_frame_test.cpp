// The error trap with resume, the error report and the ending.
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "console/run/program.hpp"
#include "console/run/program_ending.hpp"
#include "tests/support/console_fixture.hpp"
#include "tests/support/sanitizers.hpp"

namespace console {
namespace {

using testing::expectError;

// The statement runs with mode 12, 11 and 10, fails each time and is resumed, then passes with 9:
// three errors and four attempts.
TEST(ErrorTrapTest, HandlerResumesTheFailingStatementWithAChangedValue) {
    ErrorTrap trap;
    int mode = 12;
    int attempts = 0;
    trap.setTrap([&] {
        // The handler has to change what the statement depends on before it resumes. Resuming runs
        // the whole statement again, so with mode unchanged it would fail and resume for ever.
        --mode;
        trap.resume();
    });
    trap.guarded([&] {
        ++attempts;
        if (mode > 9) raiseError(5);
    });
    EXPECT_EQ(mode, 9);
    EXPECT_EQ(attempts, 4);
    // Once the statement has passed, the trap is out of its handling state but still set; only
    // clearTrap takes the handler away.
    EXPECT_FALSE(trap.handling());
    EXPECT_EQ(trap.lastError(), 0) << "resume clears the last error";
    trap.clearTrap();
    EXPECT_FALSE(trap.trapSet());
}

// Three ways for an error to get out of guarded although the body fails in the same way each time.
// The number that leaves may differ from the number first raised, which is why the table has both.
TEST(ErrorTrapTest, ErrorsTheTrapDoesNotTake) {
    struct Case {
        const char* why;
        int raised;
        bool trapSet;
        bool raiseInHandler;
        int expected;
    };
    const Case cases[] = {
        {"no trap set", 5, false, false, 5},
        {"numbers from 256 cannot be trapped", 258, true, false, 258},
        {"an error inside the handler ends the program with that error", 5, true, true, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ErrorTrap trap;
        // The handler resumes a body that always fails. In the row for 258 it must therefore not
        // be called at all, or the test would never end.
        if (c.trapSet) trap.setTrap([&] {
                if (c.raiseInHandler) raiseError(53);
                trap.resume();
            });
        expectError(c.expected, [&] { trap.guarded([&] { raiseError(c.raised); }); });
        // The last error stays the one the statement raised, even when the handler's own error
        // ends the run: in the last row 53 comes out while lastError still says 5.
        EXPECT_EQ(trap.lastError(), c.raised);
    }
}

TEST(ErrorTrapTest, ResumeWithoutAnErrorIsError20) {
    ErrorTrap trap;
    expectError(20, [&] { trap.resume(); });
}

// A resume outside a handler is itself a failing statement, so inside guarded its error 20 goes to
// the handler like any other, and the resume made there is a valid one.
TEST(ErrorTrapTest, Error20IsTrappedWhenATrapIsSet) {
    ErrorTrap trap;
    int handled = 0;
    trap.setTrap([&] {
        handled = trap.lastError();
        trap.resume();
    });
    bool first = true;
    trap.guarded([&] {
        // The flag is cleared before the call because resume leaves the statement by raising the
        // error. Cleared afterwards, it would stay true and each new attempt would fail again.
        if (first) first = false, trap.resume();
    });
    EXPECT_EQ(handled, 20);
}

// The handler returns without resuming, but the trap is gone by then, so the original error 62
// ends the run. With the trap still set, the same return gives error 19, as the next test shows.
TEST(ErrorTrapTest, ClearingTheTrapWhileHandlingEndsWithThatError) {
    ErrorTrap trap;
    trap.setTrap([&] { trap.clearTrap(); });
    expectError(62, [&] { trap.guarded([] { raiseError(62); }); });
}

TEST(ErrorTrapTest, AHandlerThatNeverResumesEndsWithError19) {
    ErrorTrap trap;
    trap.setTrap([] {});
    expectError(19, [&] { trap.guarded([] { raiseError(5); }); });
}

// Memory that runs out in a statement is error 7 of that statement: a trap takes it as any
// error below 256, and untrapped it names the statement's place.
TEST(ErrorTrapTest, MemoryThatRunsOutIsError7OfTheFailingStatement) {
    // The allocation is a function so that the same failure can run twice, once under a trap and
    // once without one.
    struct Case {
        std::function<void()> allocate;
        const char* why;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "an allocation in the library that failed"},
#if !defined(KAM_SANITIZED) && !defined(__EMSCRIPTEN__)
        // Called directly, so that no compiler leaves it out.
        {[] { ::operator delete(::operator new(std::numeric_limits<std::size_t>::max() / 4)); },
         "more memory than any machine has"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ErrorTrap trap;
        int handled = 0;
        int attempts = 0;
        trap.setTrap([&] {
            handled = trap.lastError();
            trap.resume();
        });
        trap.guarded([&] {
            // The count goes up before the allocation throws, and only attempt 0 allocates. The
            // handler's resume therefore finds a statement that passes the second time.
            if (attempts++ == 0) c.allocate();
        });
        EXPECT_EQ(handled, 7);
        EXPECT_EQ(attempts, 2) << "the resume runs the statement again";

        ErrorTrap untrapped;
        // The expected place is the line of the guarded call, two lines below this one. A line
        // added or removed between them breaks the comparison.
        const int statementLine = __LINE__ + 2;
        try {
            // The failure is a bad_alloc with no place of its own, so the error is given the place
            // of the guarded call that turned it into error 7.
            untrapped.guarded(c.allocate);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), 7);
            EXPECT_EQ(error.place(), placeNumber(RaiseSite{__FILE__, statementLine}));
        }
        // The number is recorded even when no trap took the error.
        EXPECT_EQ(untrapped.lastError(), 7);
    }
}

// The place is left out from 256 up, the same border above which an error cannot be trapped. The
// blank at the end belongs to the text.
TEST(ErrorReportTest, ReportTextNamesTheNumberAndForTrappableOnesThePlace) {
    EXPECT_EQ(errorReportText(Error(53, 1234)), "Error 53  at pgm-ctr: 1234 ");
    EXPECT_EQ(errorReportText(Error(258, 1234)), "Error 258 ");
    EXPECT_EQ(errorReportText(Error(5, 7)), "Error 5  at pgm-ctr: 7 ");
}

TEST(ErrorReportTest, PlaceNumbersAreStablePerRaisingSite) {
    // Two raises on separate lines, chosen by the argument: 1 takes the first and any other value
    // the second. They must stay on separate lines, since a raising site is told apart by file and
    // line.
    auto placeOf = [](int line) {
        try {
            if (line == 1) raiseError(5);
            raiseError(5);
        } catch (const Error& error) {
            return error.place();
        }
        return 0;
    };
    EXPECT_EQ(placeOf(1), placeOf(1));
    EXPECT_NE(placeOf(1), placeOf(2));
}

// The text ends in the middle of row 5, so the report has to start on row 6, column 1, and in
// attribute 7 although the program had set yellow on blue.
TEST(ErrorReportTest, UntrappedErrorPrintsTheReportOnANewLineInLightGreyOnBlack) {
    HeadlessBackend backend;
    const auto outcome = runProgram(backend.platform(), [](Console& console) {
        console.setColours(14, 1);
        console.placeCursor(5, 10);
        console.print("before");
        console.beep();
        raiseError(53);
    });
    EXPECT_EQ(outcome.exitStatus, 1);
    ASSERT_TRUE(outcome.errorReport);
    // The first 22 characters are the fixed part of the report. The number behind them depends on
    // the line of the raise, so it is left out of the comparison.
    EXPECT_EQ(outcome.errorReport->substr(0, 22), "Error 53  at pgm-ctr: ");
    EXPECT_EQ(backend.shownText(5, 10, 15), "before");
    EXPECT_EQ(backend.shownText(6, 1, 22), "Error 53  at pgm-ctr: ");
    EXPECT_EQ(backend.shownAttribute(6, 1), 7);
    EXPECT_EQ(backend.playedNotes().size(), 1u) << "queued sound plays before the report";
}

// Selecting a mode makes the ending restore the start mode, which wipes the screen. The report
// then survives only in the outcome, and that is where a caller has to take it from.
TEST(ErrorReportTest, TheModeRestoreOfTheEndingClearsTheReport) {
    HeadlessBackend backend;
    const auto outcome = runProgram(backend.platform(), [](Console& console) {
        console.selectScreenMode(0, 0);
        raiseError(9);
    });
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(backend.shownRow(2), std::string(80, ' '));
    EXPECT_EQ(outcome.errorReport->substr(0, 8), "Error 9 ");
}

TEST(ErrorReportTest, AnEndInTheStartModeLeavesTheScreen) {
    HeadlessBackend backend;
    const auto outcome = runProgram(backend.platform(), [](Console& console) {
        console.print("kept");
        // ProgramEnd is the normal way to stop from within the body: it gives status 0, and with
        // no mode change there is nothing to restore, so the text stays.
        throw ProgramEnd{};
    });
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(backend.shownText(1, 1, 4), "kept");
}

TEST(ChainedProgramTest, TheHandOverIsTakenOverBeforeTheBodyOrNotAtAll) {
    HeadlessBackend chaining;
    Console before(chaining.platform());
    before.setColours(14, 1);
    before.print("Hallo");
    const ChainHandover intact = ChainHandover::of(before, {});
    ChainHandover damagedFiles = intact;
    // One byte less makes the list of open files unreadable while the screen part stays intact.
    // This shows that a good screen is not taken over on its own.
    damagedFiles.openFiles.pop_back();

    struct Case {
        // The rows refer to the two hand-overs above instead of copying them, so those must
        // outlive the table.
        const ChainHandover& handover;
        bool bodyRuns;
        int exitStatus;
        const char* why;
    };
    const Case cases[] = {
        {intact, true, 0, "the screen as it was left, no file open"},
        {damagedFiles, false, 2, "open files that cannot be taken over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        HeadlessBackend chained;
        bool ran = false;
        const auto outcome = runChainedProgram(chained.platform(), c.handover, [&](Console& console) {
            ran = true;
            EXPECT_EQ(console.characterAt(1, 1), 'H');
            // Foreground 14 on background 1 is 1 * 16 + 14 = 0x1E, and five letters printed from
            // column 1 leave the cursor in column 6.
            EXPECT_EQ(console.attribute(), 0x1E);
            EXPECT_EQ(console.cursorColumn(), 6);
        });
        EXPECT_EQ(ran, c.bodyRuns);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        EXPECT_EQ(outcome.errorReport.has_value(), !c.bodyRuns);
        // For the damaged hand-over the comparison must come out false: the refusal has to come
        // before the old screen is drawn.
        EXPECT_EQ(chained.shownText(1, 1, 5) == "Hallo", c.bodyRuns) << "nothing is drawn unless the body runs";
    }
}

// Every runner ends the same way: what fails while it sets the backend up or gives it back,
// outside the body, ends on the error's report as the body's own error would.
TEST(RunnerEndingTest, AnEndOutsideTheBodyGivesTheReportAndItsLines) {
    struct Case {
        // Rows that only throw name their return type, because a lambda without a return statement
        // would give void and not fit this function type.
        std::function<ProgramOutcome()> run;
        int exitStatus;
        std::vector<std::string> lines;
        const char* why;
    };
    // Taken from the real report and cut to its first 8 characters, "Error 7 ", which leaves out
    // the place.
    const std::string outOfMemory = errorReportText(outOfMemoryError());
    const Case cases[] = {
        {[]() -> ProgramOutcome { throw std::bad_alloc(); }, 1, {outOfMemory.substr(0, 8)},
         "memory that runs out outside the body is error 7"},
        {[]() -> ProgramOutcome { raiseError(75, "the terminal cannot be set up"); }, 1,
         {"Error 75", "kam-x: the terminal cannot be set up"}, "an error with its cause on a line of its own"},
        {[] { return ProgramOutcome{2, "the chain hand-over is damaged", {}}; }, 2,
         {"the chain hand-over is damaged"}, "a refused hand-over's line"},
        {[] { return ProgramOutcome{}; }, 0, {}, "a normal end writes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // An exception becomes an outcome here, while an outcome that is returned normally passes
        // through with its status.
        const ProgramOutcome outcome = outcomeOutsideTheBody(c.run);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        const std::vector<std::string> lines = endingLines(outcome, "kam-x");
        // The count is an ASSERT because the loop below indexes the expected lines by the number
        // of actual ones.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t line = 0; line < lines.size(); ++line)
            EXPECT_TRUE(lines[line].starts_with(c.lines[line])) << lines[line];
    }
}

// The operations record a fault and still return a value; the error is raised only by
// statementEnd. Several faults in one statement thus give one error, with overflow first, then
// division by zero, then an invalid operation.
TEST(StatementEndTest, FloatingPointFaultsRaiseAtTheStatementEnd) {
    HeadlessBackend backend;
    Console console(backend.platform());
    Arithmetic& arithmetic = console.arithmetic();
    // 1e308 lies just under the largest double, about 1.8e308, so doubling it or multiplying it by
    // 10 overflows.
    const double zero = 0, huge = 1e308, infinite = std::numeric_limits<double>::infinity();
    struct Case {
        const char* why;
        std::function<double()> compute;
        int expected;  // 0: no fault
    };
    const Case cases[] = {
        {"division by zero", [&] { return arithmetic.quotient(1, zero); }, 11},
        {"overflow", [&] { return arithmetic.product(huge, 10); }, 6},
        {"invalid operation", [&] { return arithmetic.quotient(zero, zero); }, 5},
        {"a sum overflows", [&] { return arithmetic.sum(huge, huge); }, 6},
        {"a quotient overflows", [&] { return arithmetic.quotient(huge, 1e-10); }, 6},
        {"infinity less infinity is invalid", [&] { return arithmetic.difference(infinite, infinite); }, 5},
        {"zero times infinity is invalid", [&] { return arithmetic.product(zero, infinite); }, 5},
        {"an infinite operand overflows nothing", [&] { return arithmetic.product(infinite, 2); }, 0},
        {"a number that is none is no new fault", [&] { return arithmetic.sum(std::nan(""), 1); }, 0},
        {"an ordinary result", [&] { return arithmetic.quotient(1, 3); }, 0},
        {"overflow goes before division by zero before invalid",
         [&] { return arithmetic.quotient(zero, zero) + arithmetic.quotient(1, zero) + arithmetic.product(huge, huge); },
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        c.compute();
        // The last row leaves errors 5, 11 and 6 pending at once. Only 6 is raised, and the quiet
        // call that follows shows the other two were dropped with it.
        if (c.expected != 0) expectError(c.expected, [&] { console.statementEnd(); });
        console.statementEnd();  // the fault was raised once and is gone
    }
}

// The range joins signed and unsigned words, from -32768 to 65535. Rounding comes before the
// check, so 65535.4 still fits.
TEST(WordArgumentTest, RoundsAndChecksTheSixteenBitRange) {
    EXPECT_EQ(wordArgument(65535.4), 65535);
    EXPECT_EQ(wordArgument(-32768.4), -32768);
    // Halves to the even neighbour, as the processor rounds.
    EXPECT_EQ(wordArgument(2.5), 2);
    EXPECT_EQ(wordArgument(3.5), 4);
    EXPECT_EQ(wordArgument(-2.5), -2);
    EXPECT_EQ(wordArgument(-3.5), -4);
    // The tie goes to the even neighbour, -32768, which is in range. At the other end 65535.5 goes
    // to the even 65536 and is error 6.
    EXPECT_EQ(wordArgument(-32768.5), -32768);
    EXPECT_EQ(wordArgument(-0.7), -1);
    expectError(6, [] { wordArgument(65535.5); });
    expectError(6, [] { wordArgument(65535.6); });
    expectError(6, [] { wordArgument(-32768.6); });
    // A NaN compares false with both limits, so a check that only asks for too small or too large
    // would let it through.
    expectError(6, [] { wordArgument(std::nan("")); });
    expectError(6, [] { wordArgument(1e300); });
    expectError(6, [] { wordArgument(-1e300); });
}

}  // namespace
}  // namespace console
