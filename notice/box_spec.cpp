#include "notice/box_spec.hpp"

#include "console/base/error.hpp"
#include "console/text/number_text.hpp"

namespace notice {

namespace {
// The two characters from a place counted from 1; what the text lacks reads as nothing.
std::string_view field(std::string_view text, std::size_t place) {
    if (place > text.size()) return {};
    return text.substr(place - 1, 2);
}

int number(std::string_view text, std::size_t place) {
    return console::wordArgument(console::textToNumber(field(text, place)));
}
}  // namespace

BoxSpec BoxSpec::read(std::string_view text) {
    BoxSpec box;
    box.left = number(text, 1);
    box.right = number(text, 4);
    box.top = number(text, 7);
    box.bottom = number(text, 10);
    box.foreground = number(text, 13);
    box.background = number(text, 16);
    box.shadow = !text.empty() && text.back() == 'S';
    return box;
}

}  // namespace notice
