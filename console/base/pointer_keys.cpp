#include "console/base/pointer_keys.hpp"

#include <cstdlib>
#include <iterator>

namespace console {

namespace {
constexpr KeyCode kUp{0, scan::kUp};
constexpr KeyCode kDown{0, scan::kDown};
constexpr KeyCode kEnter{13, 0};

bool holds(const ScreenList::Place& place, const PointerEvent& event) {
    return event.row == place.row && event.column >= place.column && event.column < place.column + place.width;
}

std::vector<KeyCode> pressed(const PointerEvent& event, const Frame& frame) {
    if (frame.list) {
        const std::vector<ScreenList::Place>& items = frame.list->items;
        for (auto item = items.begin(); item != items.end(); ++item) {
            if (!holds(*item, event)) continue;
            const int steps = static_cast<int>(std::distance(items.begin(), item)) - frame.list->selected;
            if (steps == 0) return {kEnter};
            return std::vector<KeyCode>(static_cast<std::size_t>(std::abs(steps)), steps < 0 ? kUp : kDown);
        }
    }
    for (const LegendKey& named : frame.legend)
        if (holds(named.place, event)) return {named.key};
    return {};
}
}  // namespace

std::vector<KeyCode> keysOfPointer(const PointerEvent& event, const Frame& frame) {
    switch (event.action) {
        case PointerAction::press: return pressed(event, frame);
        case PointerAction::wheelUp: return frame.list ? std::vector{kUp} : std::vector<KeyCode>{};
        case PointerAction::wheelDown: return frame.list ? std::vector{kDown} : std::vector<KeyCode>{};
    }
    return {};
}

}  // namespace console
