#pragma once
// BoxSpec: a whole framed box described in one short text, its fields at fixed places:
//
//   "14,68,03,22,15,10,S"   left, right, top, bottom, foreground, background, style
//
// Each number is two characters wide and read as text to number, so "03" and "1," both do;
// the separators are not checked. The style is the text's last character, wherever that
// is: "S" asks for a shadow, anything else (a small "s" too) for none.

#include <string_view>

namespace notice {

struct BoxSpec {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int foreground = 0;
    int background = 0;
    bool shadow = false;

    static BoxSpec read(std::string_view text);
};

}  // namespace notice
