/*
 * Reads the two settings from the environment, where an unset variable counts as empty text, and
 * chooses the cell to show the cursor in for a frame.
 */
#include "console/base/access_options.hpp"

#include <cstdlib>
#include <string_view>

namespace console {

namespace {
std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

AccessOptions accessOptionsFromEnvironment() {
    AccessOptions options;
    options.mouse = environment("KAM_MOUSE") != "off";
    options.screenReader = environment("KAM_SCREEN_READER") == "1";
    return options;
}

std::pair<int, int> cursorShown(const Frame& frame, const AccessOptions& options) {
    // A negative selection, or one past the last item, falls through to the program's own cursor.
    if (options.screenReader && frame.list && frame.list->selected >= 0 &&
        static_cast<std::size_t>(frame.list->selected) < frame.list->items.size()) {
        const ScreenList::Place& item = frame.list->items[static_cast<std::size_t>(frame.list->selected)];
        return {item.row, item.column};
    }
    return {frame.cursorRow, frame.cursorColumn};
}

}  // namespace console
