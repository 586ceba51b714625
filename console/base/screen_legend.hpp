#pragma once
// The keys a status line names, where it names them ("<ESC> stop" stands for Esc). The program
// says so itself, so that a click on a key's name can be that key without any backend reading
// the screen's words.

#include "console/base/key_code.hpp"
#include "console/base/screen_list.hpp"

namespace console {

struct LegendKey {
    ScreenList::Place place;  // the cells of the key's name and of what it does
    KeyCode key;
    friend bool operator==(const LegendKey&, const LegendKey&) = default;
};

}  // namespace console
