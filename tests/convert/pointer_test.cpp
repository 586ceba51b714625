// The converter driven by a pointer, on the headless backend: each run of clicks, taps and
// wheel turns leads to the screen the keys it stands for lead to, and where it stands for no
// key the screen stays as it was.
#include <functional>
#include <string>

#include "tests/convert/convert_run.hpp"

namespace convert::testing {
namespace {

using console::PointerAction;
constexpr PointerAction kWheelUp = PointerAction::wheelUp, kWheelDown = PointerAction::wheelDown;

TEST(Pointer, LeadsToTheScreensOfTheKeysItStandsFor) {
    struct Case {
        std::function<void(ConvertRun&)> pointed;
        std::function<void(ConvertRun&)> typed;
        const char* why;
    };
    // The main menu's items on rows 10 to 17 (columns 4 to 16); its line names Up in column
    // 23, Down in 24, Enter in columns 35 to 43 and Esc in 47 to 56. A scrolling unit list's
    // rows are 7 to 16 (columns 13 to 31); a list's line names Enter in columns 29 to 41 and
    // Esc in 53 to 68; a result page's Space in 33 to 48.
    const Case cases[] = {
        {[](ConvertRun& run) { run.point(13, 6); }, [](ConvertRun& run) { run.press(keys::down, 3); },
         "a click on an item moves the bar there"},
        {[](ConvertRun& run) { run.point(13, 6).point(11, 16); },
         [](ConvertRun& run) { run.press(keys::down, 3).press(keys::up, 2); }, "and back up, from its last cell"},
        {[](ConvertRun& run) { run.point(13, 6).point(13, 4); }, [](ConvertRun& run) { run.open(kWeight); },
         "a click on the selected item takes it"},
        {[](ConvertRun& run) { run.point(10, 10); }, [](ConvertRun& run) { run.press(keys::enter); },
         "the first item, selected from the start"},
        {[](ConvertRun& run) { run.point(14, 4, kWheelDown).point(14, 4, kWheelDown).point(14, 4, kWheelUp); },
         [](ConvertRun& run) { run.press(keys::down, 2).press(keys::up); }, "the wheel over the list is Down and Up"},
        {[](ConvertRun& run) { run.point(10, 4, kWheelUp).point(17, 16, kWheelDown, 8); },
         [](ConvertRun& run) { run.press(keys::up).press(keys::down, 8); }, "and stops at the ends, as the keys do"},
        {[](ConvertRun& run) { run.point(14, 17, kWheelDown).point(3, 40, kWheelDown); }, [](ConvertRun&) {},
         "beside the list the wheel is nothing"},
        {[](ConvertRun& run) { run.point(25, 50); }, [](ConvertRun& run) { run.press(keys::esc); },
         "a click on \"<ESC> stop\" is Esc: the credits"},
        {[](ConvertRun& run) { run.point(11, 5).point(25, 40); }, [](ConvertRun& run) { run.press(keys::down).press(keys::enter); },
         "on \"◄─┘ start\", Enter"},
        {[](ConvertRun& run) { run.point(25, 23).point(25, 24).point(25, 24); },
         [](ConvertRun& run) { run.press(keys::up).press(keys::down, 2); }, "the line's ↑ and ↓ are Up and Down"},
        {[](ConvertRun& run) { run.point(13, 3).point(13, 17).point(9, 8).point(18, 8).point(1, 40).point(25, 10); },
         [](ConvertRun&) {}, "beside the items, on the title and on the author: nothing"},
        {[](ConvertRun& run) { run.point(11, 5).point(11, 5).point(12, 20).point(25, 60); },
         [](ConvertRun& run) { run.open(kNumberBases).press(keys::down).press(keys::esc); },
         "in a list of the number bases, \"<ESC> vorig menu\" goes back"},
        {[](ConvertRun& run) { run.open(kDistance).point(16, 20).point(16, 20, kWheelDown).point(16, 20, kWheelDown); },
         [](ConvertRun& run) { run.open(kDistance).press(keys::down, 11); },
         "in a scrolling unit list a click on its last row, then the wheel scrolls it"},
        {[](ConvertRun& run) { run.open(kDistance).press(keys::down, 12).point(7, 14).point(7, 14, kWheelUp); },
         [](ConvertRun& run) { run.open(kDistance).press(keys::down, 12).press(keys::up, 10); },
         "and its first row, scrolled, then back"},
        {[](ConvertRun& run) { run.open(kDistance).press(keys::down, 10).point(16, 20).type("1").press(keys::enter).point(25, 40); },
         [](ConvertRun& run) { run.open(kDistance).press(keys::down, 10).press(keys::enter).type("1").press(keys::enter).press(keys::space); },
         "a click on the unit taken, then on \"<SPATIE> vervolg\": the second page"},
        {[](ConvertRun& run) { run.open(kDistance).press(keys::enter).point(12, 30).point(25, 60).type("1").press(keys::enter); },
         [](ConvertRun& run) { run.open(kDistance).press(keys::enter).type("1").press(keys::enter); },
         "the value entry takes no click"},
        {[](ConvertRun& run) { run.open(kDistance).press(keys::enter).type("1").press(keys::enter).point(12, 20).point(25, 10); },
         [](ConvertRun& run) { run.open(kDistance).press(keys::enter).type("1").press(keys::enter); },
         "nor does a page of results, beside \"<SPATIE> vervolg\""},
        {[](ConvertRun& run) { run.press(keys::esc).point(12, 6).point(25, 50); }, [](ConvertRun& run) { run.press(keys::esc); },
         "the credits wait on through clicks that stand for no key, where the menu and its line stood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConvertRun pointed, typed;
        c.pointed(pointed);
        c.typed(typed);
        pointed.run();
        typed.run();
        EXPECT_EQ(pointed.ended(), typed.ended());
        const std::string rows = differingRows(pointed.cells(), typed.cells(), 1, 25);
        EXPECT_TRUE(rows.empty()) << rows;
        EXPECT_EQ(pointed.list(), typed.list());
    }
}

}  // namespace
}  // namespace convert::testing
