#include "convert/pick_lists.hpp"

#include <algorithm>
#include <string>

#include "console/machine/video_firmware.hpp"

namespace convert {

using console::Console;

namespace {

constexpr int kBarAttribute = 79;   // white on red
constexpr int kItemAttribute = 112; // black on light grey, the colours the items are printed in

// A list takes the last character of a key, so a typed capital H and P, the same bytes as
// the arrows' scan codes, move the bar too.
constexpr char kUp = console::scan::kUp;
constexpr char kDown = console::scan::kDown;
constexpr char kEnter = 13;
constexpr char kEsc = 27;

// Waits for a key a list acts on. Only the last character of an extended key counts, so the
// arrows arrive as their scan codes; every other key is dropped.
char readListKey(Console& console) {
    for (;;) {
        const std::string key = console.readKey();
        if (key.empty()) continue;
        const char last = key.back();
        if (last == kUp || last == kDown || last == kEnter || last == kEsc) return last;
    }
}

using unit_list::kFirstRow, unit_list::kWindowRows, unit_list::kBarColumn, unit_list::kBarWidth;
using unit_list::kLabelColumn, unit_list::kLastLabelColumn;

// Moves the label columns of the list one line through the video firmware's window scroll;
// the line that comes free is overwritten by a label at once.
void scrollLabels(Console& console, bool up) {
    namespace video = console::video;
    constexpr int kOneLine = 1, kFreedLineAttribute = 7;
    const int top = kFirstRow - 1, bottom = kFirstRow + kWindowRows - 2;  // counted from 0
    const int left = kLabelColumn - 1, right = kLastLabelColumn - 1;
    console.setRegister(video::kRegisterAX, ((up ? video::kScrollUp : video::kScrollDown) << 8) | kOneLine);
    console.setRegister(video::kRegisterBX, kFreedLineAttribute << 8);
    console.setRegister(video::kRegisterCX, (top << 8) | left);
    console.setRegister(video::kRegisterDX, (bottom << 8) | right);
    console.callInterrupt(video::kInterrupt);
}

// Tells the console which rows the list's items stand on and which item the bar is on, for as
// long as the list takes keys: the display learns the selection from this, not from the bar's
// colours. However the list is left (a choice, Esc, an error), the console forgets it.
class ListShown {
public:
    ListShown(Console& console, int top, int column, int rows, int width) : console_(console) {
        for (int row = top; row < top + rows; ++row) list_.items.push_back({row, column, width});
    }
    ~ListShown() { console_.leaveList(); }
    ListShown(const ListShown&) = delete;
    ListShown& operator=(const ListShown&) = delete;
    // The bar stands on the item on the list's row-th row, counted from 1.
    void select(int row) {
        list_.selected = row - 1;
        console_.showList(list_);
    }

private:
    Console& console_;
    console::ScreenList list_;
};

}  // namespace

void PickList(Console& console, ProgramState& state, int top, int column, int count, int width, int start) {
    int p = start;
    ListShown shown(console, top, column, count, width);
    auto setBar = [&](int attribute) {
        QATTR(console, top + p - 1, column, 1, width, attribute);
        if (attribute == kBarAttribute) shown.select(p);
    };
    setBar(kBarAttribute);
    for (;;) {
        switch (readListKey(console)) {
            case kEnter: state.Selection = p; return;
            case kEsc: state.Selection = 0; return;
            case kUp:
                setBar(kItemAttribute);
                if (--p == 0) p = 1;
                setBar(kBarAttribute);
                break;
            case kDown:
                setBar(kItemAttribute);
                if (++p > count) p = count;
                setBar(kBarAttribute);
                break;
        }
    }
}

void ScrollList(Console& console, ProgramState& state, int count) {
    int p = 1;  // the window row under the bar
    int t = 0;  // the units scrolled off above the window
    ListShown shown(console, kFirstRow, kBarColumn, std::min(count, kWindowRows), kBarWidth);
    auto setBar = [&](int attribute) {
        QATTR(console, p + kFirstRow - 1, kBarColumn, 1, kBarWidth, attribute);
        if (attribute == kBarAttribute) shown.select(p);
    };
    auto showLabel = [&](int row, int unit) {
        console.placeCursor(row, kLabelColumn);
        console.print(state.unitTables.UnitLabel(unit, state.Category));
    };
    setBar(kBarAttribute);
    for (;;) {
        switch (readListKey(console)) {
            case kEnter: state.Selection = t + p; return;
            case kEsc: state.Selection = 0; return;
            case kUp:
                // The bar comes off before a scroll, so its colours never move with the labels.
                setBar(kItemAttribute);
                --p;
                if (t + p == 0) {
                    p = 1;
                } else if (p == 0) {
                    --t;
                    p = 1;
                    scrollLabels(console, false);
                    showLabel(kFirstRow, t + 1);
                }
                setBar(kBarAttribute);
                break;
            case kDown:
                setBar(kItemAttribute);
                ++p;
                if (t + p > count) {
                    --p;
                } else if (p == kWindowRows + 1) {
                    ++t;
                    p = kWindowRows;
                    scrollLabels(console, true);
                    showLabel(kFirstRow + kWindowRows - 1, t + kWindowRows);
                }
                setBar(kBarAttribute);
                break;
        }
    }
}

}  // namespace convert
