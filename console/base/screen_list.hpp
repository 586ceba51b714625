#pragma once
// The list a program takes a choice from, while it takes one: where each item it shows stands
// and which of them is selected. The program says so itself, so that a backend can tell the
// selection (in words, as a cursor, for a click) without knowing the program's colours.

#include <vector>

namespace console {

struct ScreenList {
    // One item's cells: a row and the columns from column on, 1-based.
    struct Place {
        int row = 1;
        int column = 1;
        int width = 0;
        friend bool operator==(const Place&, const Place&) = default;
    };
    std::vector<Place> items;  // the items on the screen, top to bottom
    int selected = 0;          // an index of items
    friend bool operator==(const ScreenList&, const ScreenList&) = default;
};

}  // namespace console
