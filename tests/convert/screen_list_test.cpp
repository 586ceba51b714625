// The list the converter tells the console it takes a choice from: its items' places and the
// selected one follow the bar, and the list is gone once the choice is made.
#include <functional>
#include <string>
#include <vector>

#include "tests/convert/convert_run.hpp"
#include "tests/support/pick_list_bar.hpp"

namespace convert::testing {
namespace {

using Place = console::ScreenList::Place;

// Whether the bar's colours stand on the selected item's cells and on no other item's.
void expectBarOnSelected(const ConvertRun& run) {
    // The list is read without a check, so a caller must first assert that the run has one, as
    // FollowsTheBar does.
    const console::ScreenList& list = *run.list();
    for (std::size_t item = 0; item < list.items.size(); ++item) {
        const Place& place = list.items[item];
        // The selected number counts from 0 within the items the list holds, so in a scrolled list
        // it is a row of the window, not the unit's place in its table.
        const bool selected = static_cast<int>(item) == list.selected;
        // The comparison works both ways: it fails for a selected cell without the bar's colours
        // and for another item's cell that has them. Place {10, 4, 13} covers columns 4 to 16.
        for (int column = place.column; column < place.column + place.width; ++column)
            EXPECT_EQ(run.attribute(place.row, column) == kBar, selected)
                << "row " << place.row << ", column " << column;
    }
}

TEST(ScreenList, FollowsTheBar) {
    struct Case {
        std::function<void(ConvertRun&)> keys;
        Place first;
        std::size_t items;
        int selected;
        const char* why;
    };
    // Nine Downs from item 0 must end on 7, and two Downs with five Ups on 0, so the bar never
    // wraps round. In the last case nine Downs reach the window's bottom row, 9, the tenth
    // scrolls, and the Up moves the bar to 8 inside the window; were the window to scroll back
    // instead, the bar would still be on 9.
    const Case cases[] = {
        {[](ConvertRun&) {}, {10, 4, 13}, 8, 0, "the main menu opens on its first item"},
        {[](ConvertRun& run) { run.press(keys::down, 3); }, {10, 4, 13}, 8, 3, "three Downs"},
        {[](ConvertRun& run) { run.press(keys::down, 9); }, {10, 4, 13}, 8, 7, "the bar stops on the last item"},
        {[](ConvertRun& run) { run.press(keys::down, 2).press(keys::up, 5); }, {10, 4, 13}, 8, 0,
         "and on the first"},
        {[](ConvertRun& run) { run.open(kTemperature).press(keys::down, 2); }, {10, 16, 12}, 4, 2,
         "the scale list"},
        {[](ConvertRun& run) { run.open(kTemperature).press(keys::esc).press(keys::down); }, {10, 4, 13}, 8, 1,
         "Esc goes back to the main menu's list"},
        {[](ConvertRun& run) { run.open(kArea).press(keys::down, 12); }, {7, 13, 19}, 10, 9,
         "a scrolled unit list: the window's ten rows, the bar on the last"},
        {[](ConvertRun& run) { run.open(kArea).press(keys::down, 10).press(keys::up); }, {7, 13, 19}, 10, 8,
         "and one back up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new run for each case keeps the bar and the menu of one case out of the next.
        ConvertRun run;
        c.keys(run);
        ASSERT_FALSE(run.run().ended());
        // An ASSERT leaves the whole test, so the lines below, which read the list, are not
        // reached without one.
        ASSERT_TRUE(run.list().has_value());
        EXPECT_EQ(run.list()->items.size(), c.items);
        // Only the first place is written out; the selected item's place is held against the
        // screen by the bar check below.
        EXPECT_EQ(run.list()->items.front(), c.first);
        EXPECT_EQ(run.list()->selected, c.selected);
        expectBarOnSelected(run);
    }
}

TEST(ScreenList, IsGoneOnceTheChoiceIsMade) {
    ConvertRun run;
    run.open(kTemperature).press(keys::enter);
    run.run();
    ASSERT_FALSE(run.ended());
    // Finding the entry's status line shows that the choice was taken, so the missing list cannot
    // come from a run stuck on some other screen.
    EXPECT_EQ(run.statusLine(), status::entry);
    EXPECT_FALSE(run.list().has_value()) << "the value entry takes no choice";
}

// The keys each status line names, as the words that name them and the keys they stand for:
// each where the line shows it, for as long as it does.
TEST(ScreenLegend, NamesTheKeysWhereTheLineShowsThem) {
    using Key = console::KeyCode;
    struct Named {
        std::string words;
        Key key;
    };
    const Key up = keys::up, down = keys::down, enter = keys::enter, esc = keys::esc, space = keys::space;
    struct Case {
        std::function<void(ConvertRun&)> keys;
        // In the order of the legend, left to right on the line, because the two are compared
        // entry by entry; empty where the legend must be empty too.
        std::vector<Named> named;
        const char* why;
    };
    const Case cases[] = {
        {[](ConvertRun&) {}, {{"↑", up}, {"↓", down}, {"◄─┘ start", enter}, {"<ESC> stop", esc}}, "the main menu"},
        {[](ConvertRun& run) { run.open(kDistance); },
         {{"↑", up}, {"↓", down}, {"◄─┘ uitvoeren", enter}, {"<ESC> vorig menu", esc}}, "a unit list"},
        {[](ConvertRun& run) { run.open(kDistance).press(keys::enter); }, {}, "the value entry names none"},
        {[](ConvertRun& run) { run.open(kDistance).press(keys::enter).type("1").press(keys::enter); },
         {{"<SPATIE> vervolg", space}}, "a page of results"},
        {[](ConvertRun& run) { run.open(kTemperature).press(keys::esc); },
         {{"↑", up}, {"↓", down}, {"◄─┘ start", enter}, {"<ESC> stop", esc}}, "back in the main menu"},
        {[](ConvertRun& run) { run.press(keys::esc); }, {}, "the credits, on a cleared screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConvertRun run;
        c.keys(run);
        ASSERT_FALSE(run.run().ended());
        // The sizes must agree before the loop, which uses one index for both.
        ASSERT_EQ(run.legend().size(), c.named.size());
        for (std::size_t at = 0; at < c.named.size(); ++at) {
            const console::LegendKey& shown = run.legend()[at];
            // The last column is included, hence the minus 1: "<ESC> stop" is 10 wide from column
            // 47 and ends in 56.
            EXPECT_EQ(run.text(shown.place.row, shown.place.column, shown.place.column + shown.place.width - 1),
                      c.named[at].words);
            EXPECT_EQ(shown.key, c.named[at].key) << c.named[at].words;
        }
    }
}

}  // namespace
}  // namespace convert::testing
