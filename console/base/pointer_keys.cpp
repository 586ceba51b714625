/*
 * Turns a pointer event into key presses by hit-testing its cell against the list items and legend
 * places in the frame. A press tries the list first and the legend second, while the wheel looks
 * at the list alone. An empty result means the event stands for no key.
 */
#include "console/base/pointer_keys.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace console {

namespace {
constexpr KeyCode kUp{0, scan::kUp};
constexpr KeyCode kDown{0, scan::kDown};
constexpr KeyCode kEnter{13, 0};

bool holds(const ScreenList::Place& place, const PointerEvent& event) {
    // The right edge is exclusive: column 10 with width 5 holds columns 10 to 14, and width 0
    // holds nothing.
    return event.row == place.row && event.column >= place.column && event.column < place.column + place.width;
}

// The index of the list's item at the event's cell, or -1.
int itemAt(const PointerEvent& event, const Frame& frame) {
    if (!frame.list) return -1;
    const std::vector<ScreenList::Place>& items = frame.list->items;
    const auto item = std::find_if(items.begin(), items.end(), [&](const auto& place) { return holds(place, event); });
    return item == items.end() ? -1 : static_cast<int>(std::distance(items.begin(), item));
}

std::vector<KeyCode> pressed(const PointerEvent& event, const Frame& frame) {
    if (const int item = itemAt(event, frame); item >= 0) {
        // The sign gives the direction and the size the number of keys: with item 2 selected, a
        // press on item 5 gives three Downs, on item 0 two Ups.
        const int steps = item - frame.list->selected;
        if (steps == 0) return {kEnter};
        return std::vector<KeyCode>(static_cast<std::size_t>(std::abs(steps)), steps < 0 ? kUp : kDown);
    }
    for (const LegendKey& named : frame.legend)
        if (holds(named.place, event)) return {named.key};
    return {};
}
}  // namespace

std::vector<KeyCode> keysOfPointer(const PointerEvent& event, const Frame& frame) {
    switch (event.action) {
        case PointerAction::press: return pressed(event, frame);
        case PointerAction::wheelUp:
        case PointerAction::wheelDown:
            if (itemAt(event, frame) < 0) return {};
            return {event.action == PointerAction::wheelUp ? kUp : kDown};
    }
    return {};
}

}  // namespace console
