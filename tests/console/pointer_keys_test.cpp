// A pointer's events as the keys they stand for, on a frame with a list and a legend: the
// main menu's list with its bar on the third item, and its status line's keys.
#include "console/base/pointer_keys.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

// A KeyCode holds the character first and the scan code second: the arrows have character 0 and
// are told apart by their scan code, while Enter and Esc have a character and scan code 0.
constexpr KeyCode kUp{0, scan::kUp}, kDown{0, scan::kDown}, kEnter{13, 0}, kEsc{27, 0};
using Keys = std::vector<KeyCode>;

// Eight items on rows 10 to 17, columns 4 to 16; Enter named in columns 34 to 42 of row 25,
// Esc in columns 46 to 55.
Frame menuFrame(int selected) {
    Frame frame;
    ScreenList list;
    // An item is its row, first column and width, so the last cell is 4 + 13 - 1 = column 16. The
    // cases press on columns 3, 4, 16 and 17, the cells on both sides of each edge.
    for (int row = 10; row <= 17; ++row) list.items.push_back({row, 4, 13});
    // The index counts from 0: 2 puts the bar on row 12.
    list.selected = selected;
    frame.list = list;
    frame.legend = {{{25, 34, 9}, kEnter}, {{25, 46, 10}, kEsc}};
    return frame;
}

PointerEvent press(int row, int column) { return {row, column, PointerAction::press}; }
PointerEvent wheel(PointerAction action, int row, int column) { return {row, column, action}; }

TEST(PointerKeys, AreTheKeysTheListAndTheLegendTake) {
    struct Case {
        PointerEvent event;
        Keys keys;
        const char* why;
    };
    // A press on another item only moves the bar, and no Enter follows. The number of arrows is
    // the distance between the indexes: row 17 is index 7, so 7 - 2 gives five Downs. The wheel
    // gives one arrow however far its row is from the bar.
    const Case cases[] = {
        {press(12, 4), {kEnter}, "the selected item's first cell takes it"},
        {press(12, 16), {kEnter}, "and its last"},
        {press(13, 10), {kDown}, "the item below: one Down"},
        {press(17, 4), Keys(5, kDown), "the last item: a Down for each item on the way"},
        {press(10, 16), {kUp, kUp}, "the first item: two Ups"},
        {press(12, 3), {}, "left of the bar's cells: nothing"},
        {press(12, 17), {}, "right of them"},
        {press(9, 8), {}, "above the list"},
        {press(18, 8), {}, "below it"},
        {press(25, 34), {kEnter}, "a key's name in the legend is that key, from its first cell"},
        {press(25, 42), {kEnter}, "to its last"},
        {press(25, 55), {kEsc}, "Esc's name"},
        {press(25, 43), {}, "between the names: nothing"},
        {press(25, 56), {}, "past the last name"},
        {press(1, 1), {}, "the title bar"},
        {wheel(PointerAction::wheelUp, 12, 4), {kUp}, "the wheel turned up over the list is Up"},
        {wheel(PointerAction::wheelDown, 17, 16), {kDown}, "turned down, Down, over any item"},
        {wheel(PointerAction::wheelDown, 12, 17), {}, "beside the list: nothing"},
        {wheel(PointerAction::wheelUp, 25, 34), {}, "nor over a key's name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a new frame, so the bar is on row 12 again whatever the case before asked
        // for.
        EXPECT_EQ(keysOfPointer(c.event, menuFrame(2)), c.keys);
    }
}

TEST(PointerKeys, WithoutAListOnlyTheLegendCounts) {
    Frame frame = menuFrame(0);
    frame.list.reset();
    EXPECT_EQ(keysOfPointer(press(12, 4), frame), Keys{}) << "where an item stood";
    EXPECT_EQ(keysOfPointer(wheel(PointerAction::wheelDown, 12, 4), frame), Keys{}) << "the wheel";
    EXPECT_EQ(keysOfPointer(press(25, 50), frame), Keys{kEsc}) << "a key's name";
    // The same press gave Esc a moment ago, so an empty result now shows that the key came from
    // the legend and not from the row.
    frame.legend.clear();
    EXPECT_EQ(keysOfPointer(press(25, 50), frame), Keys{}) << "a line that names no keys";
}

TEST(PointerKeys, OnAListOfOneItemAPressIsEnter) {
    Frame frame;
    // The one item covers columns 13 to 31 of row 7 and is selected, so no arrow can come before
    // the Enter.
    frame.list = ScreenList{{{7, 13, 19}}, 0};
    EXPECT_EQ(keysOfPointer(press(7, 20), frame), Keys{kEnter});
    EXPECT_EQ(keysOfPointer(press(8, 20), frame), Keys{});
}

}  // namespace
}  // namespace console
