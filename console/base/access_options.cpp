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

void putCursorOnSelection(Frame& frame) {
    if (!frame.list) return;
    const ScreenList& list = *frame.list;
    if (list.selected < 0 || static_cast<std::size_t>(list.selected) >= list.items.size()) return;
    const ScreenList::Place& item = list.items[static_cast<std::size_t>(list.selected)];
    frame.cursorRow = item.row;
    frame.cursorColumn = item.column;
}

}  // namespace console
